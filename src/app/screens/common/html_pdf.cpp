/*
 * Renders rich text to an A4 PDF held in memory and builds the markup for it. The heading, table
 * rows and tone colours are strings to be joined into one HTML text, which the renderer lays out
 * right to left and returns as bytes. Nothing is kept between calls.
 */
#include "html_pdf.h"

#include "utils/app_exception.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace HtmlPdf {

QByteArray render(const QString &html, const QString &title, const QString &fontFamily,
                  int pointSize)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the document and the writer before the buffer is read, as both
        // depend on it.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        writer.setResolution(300);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Qelvora"));

        QTextDocument doc;
        QFont font;
        if (!fontFamily.isEmpty())
            font.setFamily(fontFamily);
        font.setPointSize(pointSize);
        doc.setDefaultFont(font);
        QTextOption option = doc.defaultTextOption();
        // Applies to paragraphs that set no direction of their own.
        option.setTextDirection(Qt::RightToLeft);
        option.setAlignment(Qt::AlignRight);
        doc.setDefaultTextOption(option);
        doc.setHtml(html);
        // Laid out on the writer's pages, numbered.
        doc.print(&writer);
    }
    if (buffer.data().isEmpty())
        throw AppException(QStringLiteral("تعذر إنشاء ملف PDF"));
    return buffer.data();
}

QString heading(const QString &priestName, const QString &churchName, const QString &dateText)
{
    // Names are escaped, so a "<" or "&" in them prints as itself; the date goes in as given.
    return QStringLiteral("<p align=\"right\">") + priestName.toHtmlEscaped() +
           QStringLiteral("<br/>") + churchName.toHtmlEscaped() + QStringLiteral("<br/>") +
           // Embedded left to right: a bare date in right-to-left text shows its
           // parts in reverse order.
           QStringLiteral("التاريخ: \u202A") + dateText + QStringLiteral("\u202C");
}

QString row(QStringList cells, const QString &tag, const QString &attributes)
{
    // Reverses this function's own copy: A, B, C is written as C, B, A, which puts A rightmost.
    // Cells are inserted as markup, so plain text must be escaped beforehand.
    std::reverse(cells.begin(), cells.end());
    QString out = QStringLiteral("<tr>");
    for (const QString &cell : std::as_const(cells))
        out += QLatin1Char('<') + tag + attributes + QStringLiteral(" align=\"right\">") + cell +
               QStringLiteral("</") + tag + QLatin1Char('>');
    return out + QStringLiteral("</tr>");
}

QString headRow(const QStringList &cells)
{
    // The attributes follow the tag name directly, hence the leading space.
    return row(cells, QStringLiteral("th"), QStringLiteral(" bgcolor=\"#E3F2FD\""));
}

QString toneColour(Tone::Value tone)
{
    // Without a default label the compiler can report a tone added later; Neutral leaves the
    // switch for the blue below.
    switch (tone) {
    case Tone::Success:
        return QStringLiteral("#4CAF50");
    case Tone::Warning:
        return QStringLiteral("#FF9800");
    case Tone::Danger:
        return QStringLiteral("#F44336");
    case Tone::Muted:
        return QStringLiteral("#9E9E9E");
    case Tone::Neutral:
        break;
    }
    return QStringLiteral("#2196F3");
}

} // namespace HtmlPdf
