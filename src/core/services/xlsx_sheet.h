#pragma once

// The rows and cells of the worksheets.

#include "services/xlsx_package.h"

namespace Xlsx::detail {

struct SheetEntry {
    QString name;
    QString part;
};

// The worksheets' rows, `shared` the workbook's shared texts; every row and
// position held is taken from `cellBudget`. `scan`: the scanner reads the
// parts it can, else QXmlStreamReader reads them all.
QList<ReadSheet> readSheets(Package &package, const QList<SheetEntry> &entries,
                            const QList<QString> &shared, qint64 &cellBudget, bool scan);

} // namespace Xlsx::detail
