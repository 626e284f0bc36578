/*
 * Takes a workbook from a file or from memory, refuses what cannot be an xlsx file, and hands the
 * rest to readWorkbookSheets(). readFile() loads the bytes and goes through readBytes(), and both
 * byte entry points end in readWorkbook(), differing only in the `scan` flag. Failures found here
 * are thrown as ReadError through refuse().
 */
#include "services/xlsx_reader.h"

#include "services/xlsx_package.h"
#include "services/xlsx_workbook.h"

#include <QFile>

namespace Xlsx {

using namespace detail;

namespace {

// Old binary workbooks (and encrypted new ones, which are stored the same way)
// are OLE2 compound files.
bool isCompoundFile(const QByteArray &bytes)
{
    // The length is given as 8 because the literal also carries a terminating zero.
    static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    return bytes.startsWith(QByteArray::fromRawData(signature, 8));
}

// An encrypted workbook keeps its key data in a stream named "EncryptionInfo";
// stream names are stored in UTF-16.
bool isEncrypted(const QByteArray &bytes)
{
    // The bytes are searched as a whole, without parsing the compound file's directory; size() * 2
    // leaves out the terminator.
    const QString name = QStringLiteral("EncryptionInfo");
    const QByteArray utf16(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
    return bytes.contains(utf16);
}

// The cheap checks come first, and the compound file test must precede Package, which would
// otherwise refuse such a file with the general "not xlsx" message.
QList<ReadSheet> readWorkbook(const QByteArray &bytes, const ReadLimits &limits, bool scan)
{
    if (bytes.isEmpty())
        refuse(QStringLiteral("الملف فارغ"));
    if (bytes.size() > limits.maxArchiveBytes)
        refuse(QStringLiteral("حجم الملف يتجاوز الحد المسموح به (%1 ميجابايت)")
                   .arg(megabytes(limits.maxArchiveBytes)));
    if (isCompoundFile(bytes)) {
        if (isEncrypted(bytes))
            refuse(QStringLiteral("الملف محمي بكلمة مرور (مشفر) ولا يمكن قراءته. أزل كلمة المرور "
                                  "واحفظ الملف من جديد بصيغة xlsx ثم أعد المحاولة"));
        refuse(QStringLiteral("صيغة Excel القديمة (Excel 97-2003، ملفات xls) غير مدعومة. افتح الملف "
                              "في برنامج الجداول واحفظه بصيغة xlsx ثم أعد المحاولة"));
    }

    Package package(bytes, limits);
    return readWorkbookSheets(package, scan);
}

} // namespace

QList<ReadSheet> readBytes(const QByteArray &bytes, const ReadLimits &limits)
{
    return readWorkbook(bytes, limits, true);
}

QList<ReadSheet> readBytesThroughStreamReader(const QByteArray &bytes, const ReadLimits &limits)
{
    return readWorkbook(bytes, limits, false);
}

QList<ReadSheet> readFile(const QString &path, const ReadLimits &limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("تعذر فتح الملف: %1").arg(file.errorString()));
    if (file.size() > limits.maxArchiveBytes)
        refuse(QStringLiteral("حجم الملف يتجاوز الحد المسموح به (%1 ميجابايت)")
                   .arg(megabytes(limits.maxArchiveBytes)));
    // One byte over the limit is enough: if the file grew after the size check, readWorkbook()
    // sees an oversized array and refuses it, without the whole file having been loaded.
    const QByteArray bytes = file.read(limits.maxArchiveBytes + 1);
    if (file.error() != QFileDevice::NoError)
        refuse(QStringLiteral("تعذر قراءة الملف: %1").arg(file.errorString()));
    return readBytes(bytes, limits);
}

} // namespace Xlsx
