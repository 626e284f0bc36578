#include "xlsx_writer.h"

#include "utils/app_exception.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUuid>

#include <xlsxwriter.h>
#include <zip.h>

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

// libxlsxwriter leaves out a cell whose text is empty, yet a cell holding the
// empty text is not the same as no cell (a reader tells them apart). Such cells
// are written as a stand-in text that nothing else holds, which is emptied in
// the shared strings once the workbook is closed.
QByteArray makeStandIn()
{
    return QByteArrayLiteral("qelvora-empty-") + QUuid::createUuid().toByteArray(QUuid::Id128);
}

void emptyStandIn(const QByteArray &path, const QByteArray &standIn)
{
    const auto fail = [] { throw AppException(QStringLiteral("تعذر إنشاء ملف Excel")); };
    int error = 0;
    zip_t *archive = zip_open(path.constData(), 0, &error);
    if (!archive)
        fail();
    const auto discard = [archive] { zip_discard(archive); };
    const zip_int64_t index = zip_name_locate(archive, "xl/sharedStrings.xml", 0);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (index < 0 || zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE)) {
        discard();
        fail();
    }
    QByteArray part(qsizetype(stat.size), Qt::Uninitialized);
    zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(index), 0);
    const bool read = file && zip_fread(file, part.data(), stat.size) == zip_int64_t(stat.size);
    if (file)
        zip_fclose(file);
    if (!read) {
        discard();
        fail();
    }
    part.replace(QByteArrayLiteral("<si><t>") + standIn + QByteArrayLiteral("</t></si>"),
                 QByteArrayLiteral("<si><t></t></si>"));
    // The buffer must outlive zip_close, which reads it.
    zip_source_t *source = zip_source_buffer(archive, part.constData(), zip_uint64_t(part.size()), 0);
    if (!source) {
        discard();
        fail();
    }
    if (zip_file_replace(archive, zip_uint64_t(index), source, 0) != 0) {
        zip_source_free(source);
        discard();
        fail();
    }
    // The part is compressed again: the fastest level, as the rest of the
    // workbook takes most of the time already.
    if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) != 0) {
        discard();
        fail();
    }
    if (zip_close(archive) != 0) {
        discard();
        fail();
    }
}

// The UTF-8 of each text cell, into one buffer reused from cell to cell (the
// library copies what it keeps).
struct CellText {
    QStringEncoder utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    QByteArray buffer;

    const char *encode(const QString &text)
    {
        buffer.resize(utf8.requiredSpace(text.size()) + 1);
        char *end = utf8.appendToBuffer(buffer.data(), text);
        *end = '\0';
        return buffer.constData();
    }
};

void writeCell(lxw_worksheet *sheet, int row, int column, const QVariant &cell,
               const QByteArray &standIn, bool &usedStandIn, CellText &scratch)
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
    default: {
        const QString text = cell.toString();
        if (text.isEmpty())
            usedStandIn = true;
        check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                     text.isEmpty() ? standIn.constData() : scratch.encode(text),
                                     nullptr));
    }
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

    const QByteArray standIn = makeStandIn();
    bool usedStandIn = false;
    CellText scratch;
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
                    writeCell(sheet, r, c, cells.at(c), standIn, usedStandIn, scratch);
            }
        }
    } catch (...) {
        workbook_close(book); // frees it; the half-written file goes with the folder
        throw;
    }
    check(workbook_close(book));
    if (usedStandIn)
        emptyStandIn(path, standIn);

    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("تعذر إنشاء ملف Excel: ") + file.errorString());
    return file.readAll();
}

} // namespace Xlsx
