/*
 * Reads the sheet names and the first sheet's cell texts from an xlsx file, so that tests can
 * check a written workbook. The needed zip parts are loaded into memory and the archive is closed
 * before the cells are parsed. Shared strings come first, because cells refer to them by index.
 * Values stay as stored text, with no conversion of numbers or dates.
 */
#include "xlsx_read.h"

#include "utils/app_exception.h"

#include <QByteArray>
#include <QFile>
#include <QXmlStreamReader>

#include <zip.h>

namespace TestSupport {

namespace {
QByteArray readPart(zip_t *archive, const char *name)
{
    zip_stat_t st;
    // A part that is not found gives empty bytes instead of an error, since a workbook may lack
    // shared strings. The caller decides which parts are required.
    if (zip_stat(archive, name, 0, &st) != 0)
        return {};
    zip_file_t *file = zip_fopen(archive, name, 0);
    if (!file)
        throw AppException(QStringLiteral("cannot open part ") + QString::fromUtf8(name));
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(file, bytes.data(), st.size);
    zip_fclose(file);
    if (got != zip_int64_t(st.size))
        throw AppException(QStringLiteral("short part ") + QString::fromUtf8(name));
    return bytes;
}

// "C12" -> column 2 (from 0).
int columnOf(const QString &ref)
{
    int column = 0;
    for (const QChar ch : ref) {
        if (!ch.isLetter())
            break;
        // Letters are base-26 digits from A=1 to Z=26. "AA1" gives 1, then 1*26+1 = 27, and so
        // index 26.
        column = column * 26 + (ch.toLatin1() - 'A' + 1);
    }
    return column - 1;
}
} // namespace

XlsxContents readXlsx(const QString &path)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        throw AppException(QStringLiteral("not a zip: ") + path);
    XlsxContents out;
    QStringList shared;
    QByteArray workbook, sheet;
    try {
        workbook = readPart(archive, "xl/workbook.xml");
        sheet = readPart(archive, "xl/worksheets/sheet1.xml");
        const QByteArray strings = readPart(archive, "xl/sharedStrings.xml");
        zip_close(archive);
        // Cleared so that the handler below does not close the archive a second time if parsing
        // throws.
        archive = nullptr;

        QXmlStreamReader sst(strings);
        QString current;
        bool inItem = false;
        while (!sst.atEnd()) {
            sst.readNext();
            if (sst.isStartElement() && sst.name() == u"si") {
                inItem = true;
                current.clear();
            } else if (sst.isStartElement() && sst.name() == u"t" && inItem) {
                // Rich text splits one item into several t elements. Joining them keeps one entry
                // per si, so the indexes used by cells stay right.
                current += sst.readElementText();
            } else if (sst.isEndElement() && sst.name() == u"si") {
                shared.append(current);
                inItem = false;
            }
        }
    } catch (...) {
        if (archive)
            zip_close(archive);
        throw;
    }
    if (workbook.isEmpty() || sheet.isEmpty())
        throw AppException(QStringLiteral("no workbook or first sheet in ") + path);

    QXmlStreamReader book(workbook);
    while (!book.atEnd()) {
        book.readNext();
        if (book.isStartElement() && book.name() == u"sheet")
            out.sheetNames.append(book.attributes().value(QStringLiteral("name")).toString());
    }

    QXmlStreamReader cells(sheet);
    QString ref, type;
    while (!cells.atEnd()) {
        cells.readNext();
        if (cells.isStartElement() && cells.name() == u"row") {
            const int r = cells.attributes().value(QStringLiteral("r")).toInt() - 1;
            // Sheets may leave out empty rows. If the first row present is r="3", r is 2 and two
            // blank rows are added before it.
            while (out.rows.size() <= r)
                out.rows.append(QStringList());
        } else if (cells.isStartElement() && cells.name() == u"c") {
            ref = cells.attributes().value(QStringLiteral("r")).toString();
            type = cells.attributes().value(QStringLiteral("t")).toString();
        } else if (cells.isStartElement() && (cells.name() == u"v" || cells.name() == u"t")) {
            QString text = cells.readElementText();
            // Type "s" means the value is an index into the shared strings; an index out of range
            // gives an empty text.
            if (type == u"s")
                text = shared.value(text.toInt());
            QStringList &row = out.rows.last();
            const int c = columnOf(ref);
            // Skipped cells are padded too: "C12" in an empty row grows it to three texts and
            // fills the last.
            while (row.size() <= c)
                row.append(QString());
            row[c] = text;
        }
    }
    // The loop also ends on malformed XML, so only this check tells a broken sheet from a finished
    // one.
    if (cells.hasError())
        throw AppException(QStringLiteral("bad sheet XML: ") + cells.errorString());
    return out;
}

} // namespace TestSupport
