#include "xlsx_writer.h"

#include "utils/app_exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace Xlsx {

namespace {
[[noreturn]] void refuse(lxw_error error)
{
    throw AppException(QStringLiteral("تعذر إنشاء ملف Excel: ") +
                       QString::fromUtf8(lxw_strerror(error)));
}

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        refuse(error);
}

void writeCell(lxw_worksheet *sheet, int row, int column, const QVariant &cell)
{
    if (cell.isNull() || !cell.isValid())
        return;
    switch (cell.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        check(worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), cell.toDouble(),
                                     nullptr));
        return;
    default:
        check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                     cell.toString().toUtf8().constData(), nullptr));
    }
}
} // namespace

QByteArray encode(const QList<Sheet> &sheets)
{
    // libxlsxwriter writes only to a named file: it goes into a folder only this
    // user can read, together with the library's own temporary files.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw AppException(QStringLiteral("تعذر إنشاء ملف Excel: ") + dir.errorString());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("workbook.xlsx")));
    const QByteArray tmp = QFile::encodeName(QDir::toNativeSeparators(dir.path()));

    lxw_workbook_options options{};
    options.tmpdir = const_cast<char *>(tmp.constData());
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    if (!book)
        throw AppException(QStringLiteral("تعذر إنشاء ملف Excel"));

    try {
        for (const Sheet &s : sheets) {
            const QByteArray name = s.name.toUtf8();
            check(workbook_validate_sheet_name(book, name.constData()));
            lxw_worksheet *sheet = workbook_add_worksheet(book, name.constData());
            if (!sheet)
                throw AppException(QStringLiteral("تعذر إنشاء ملف Excel"));
            for (int r = 0; r < s.rows.size(); ++r) {
                const QVariantList &cells = s.rows.at(r);
                for (int c = 0; c < cells.size(); ++c)
                    writeCell(sheet, r, c, cells.at(c));
            }
        }
    } catch (...) {
        workbook_close(book); // frees it; the half-written file goes with the folder
        throw;
    }
    check(workbook_close(book));

    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("تعذر إنشاء ملف Excel: ") + file.errorString());
    return file.readAll();
}

} // namespace Xlsx
