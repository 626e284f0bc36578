#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

// Workbooks written with libxlsxwriter (shared strings, no styles). A sheet is a
// name and its rows from the first; a cell is a text (the empty text included),
// a number (integer or real), or null for a cell left unwritten.
namespace Xlsx {

struct Sheet {
    QString name;
    QList<QVariantList> rows;
};

// The XLSX bytes of a workbook holding `sheets` in order. Throws AppException
// with libxlsxwriter's message when it refuses (a bad sheet name, a full disk).
// Safe on any thread.
QByteArray encode(const QList<Sheet> &sheets);

} // namespace Xlsx
