#pragma once

// Reads back a workbook a test made: the cells of one sheet as texts (shared
// and inline strings, numbers as written), by row and column from the first.
#include <QList>
#include <QString>
#include <QStringList>

namespace TestSupport {

struct XlsxContents {
    QStringList sheetNames;  // in workbook order
    QList<QStringList> rows; // of the first sheet; a missing cell is an empty text
};

// Throws AppException when the file is no readable workbook.
XlsxContents readXlsx(const QString &path);

} // namespace TestSupport
