#pragma once

#include "models/tone.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The printouts: rich text laid right to left on A4 pages and written as a PDF.
namespace HtmlPdf {

// `html` on A4 portrait pages with 10 mm margins at 300 dpi, in `fontFamily`
// (empty: the default font) at `pointSize`; a long text runs on to further
// pages. `title` is the document's title. Throws AppException when nothing was
// written. Safe on any thread.
QByteArray render(const QString &html, const QString &title, const QString &fontFamily,
                  int pointSize);

// The printouts' opening: the priest, his church and the day, each on its own
// line of an open right-aligned paragraph that the caller closes.
QString heading(const QString &priestName, const QString &churchName, const QString &dateText);

// A table row. Rich-text tables run left to right whatever their direction: the
// cells are given in reverse so that the first comes first from the right.
// `attributes` go into every cell's tag after its name.
QString row(QStringList cells, const QString &tag = QStringLiteral("td"),
            const QString &attributes = {});
// A table's heading row, on the pale blue ground.
QString headRow(const QStringList &cells);

// The colour of a tone in print: Theme's colour of it on the screens.
QString toneColour(Tone::Value tone);

} // namespace HtmlPdf
