/*
 * Opens a workbook's zip archive from memory, streams its parts out in chunks under size and ratio
 * bounds, and follows relationships and content types to the workbook part. A Package looks
 * entries up by name, and a PartInput built on it checks the entry's header before opening it,
 * then counts the bytes that really come out. readRelationships() and findWorkbook() work on a
 * Package, reading XML parts and turning their targets into entry names. A breach of a bound or a
 * damaged archive ends in refuse(), which throws ReadError, so callers get no error codes to test.
 * The Package must outlive the PartInputs made from it.
 */
#include "services/xlsx_package.h"

#include "services/xlsx_xml.h"

#include <QUrl>

namespace Xlsx::detail {

namespace {

// Below this a part is too small to hurt, whatever its compression ratio: real
// sheets of repeated cells compress far better than prose.
constexpr qint64 RatioFloor = 1 * MiB;
// The bounds are tested after each chunk, so at most this much is inflated past a limit before the
// part is refused.
constexpr qint64 ChunkBytes = 256 * 1024;

[[noreturn]] void refuseTooLarge(const ReadLimits &limits)
{
    refuse(QStringLiteral("الملف يحتوي على بيانات يتجاوز حجمها بعد فك الضغط الحد المسموح به (%1 ميجابايت)")
               .arg(megabytes(limits.maxPartBytes)));
}

[[noreturn]] void refuseBomb()
{
    refuse(QStringLiteral("نسبة ضغط بيانات الملف غير طبيعية، وقد يكون الملف ضاراً؛ لم تتم قراءته"));
}

// Keeps the trailing slash so that a target can be appended directly: "xl/workbook.xml" gives
// "xl/", and a part at the root gives an empty string.
QString directoryOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship's target as a part name: absolute targets start at the package
// root, others at the source part's folder; "." and ".." are resolved.
QString resolve(const QString &sourcePart, QString target)
{
    // Decoded before the path is split, so an encoded slash or dot takes part in the resolution
    // below.
    if (target.contains(u'%'))
        target = QUrl::fromPercentEncoding(target.toUtf8());
    target.replace(u'\\', u'/');
    const QString joined = target.startsWith(u'/') ? target : directoryOf(sourcePart) + target;
    // From "xl/workbook.xml", the target "../docProps/app.xml" joins to "xl/../docProps/app.xml"
    // and resolves to "docProps/app.xml". Empty segments are dropped, so "/xl/a.xml" loses its
    // leading slash and has the form of a zip entry name.
    QStringList parts;
    for (const QString &segment : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u".")
            continue;
        if (segment == u"..") {
            // A ".." with nothing left to remove is ignored, so the result stays within the
            // package root.
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(segment);
    }
    return parts.join(u'/');
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty part name stands for the package
// itself and gives "_rels/.rels".
QString relationshipsOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

} // namespace

[[noreturn]] void refuse(const QString &message)
{
    throw ReadError(message);
}

// Whole megabytes, rounded down: the number is for messages, not for comparing sizes.
QString megabytes(qint64 bytes)
{
    return QString::number(bytes / MiB);
}

[[noreturn]] void refuseDamaged()
{
    refuse(QStringLiteral("الملف تالف ولا يمكن قراءته"));
}

// The archive reads straight from the caller's bytes without copying or owning them (the 0 passed
// to the source), and m_limits is a reference, so both arguments must outlive the Package.
Package::Package(const QByteArray &bytes, const ReadLimits &limits) : m_limits(limits)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()),
                                                    0, &error);
    if (!source) {
        zip_error_fini(&error);
        refuseDamaged();
    }
    zip_t *zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!zip) {
        // libzip takes the source over only when the open succeeds; after a failure it is still
        // ours to free.
        zip_source_free(source);
        zip_error_fini(&error);
        refuse(QStringLiteral("الملف ليس ملف Excel بصيغة xlsx، أو أنه تالف أو غير مكتمل"));
    }
    zip_error_fini(&error);
    m_zip.reset(zip);
}

// The exact name is tried first, so when two entries differ only in case the one spelled as asked
// wins; the second lookup ignores case.
zip_int64_t Package::locate(const QString &name) const
{
    if (name.isEmpty())
        return -1;
    const QByteArray utf8 = name.toUtf8();
    zip_int64_t index = zip_name_locate(m_zip.get(), utf8.constData(), 0);
    if (index < 0)
        index = zip_name_locate(m_zip.get(), utf8.constData(), ZIP_FL_NOCASE);
    return index;
}

qint64 Package::declaredSize(const QString &name) const
{
    const zip_int64_t index = locate(name);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (index < 0 || zip_stat_index(m_zip.get(), zip_uint64_t(index), 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0)
        return -1;
    // Capped so that a huge unsigned size cannot turn negative and be taken for the -1 of an
    // unknown size.
    return qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(INT64_MAX)));
}

// Judges the part by its header before opening it, so a declared size over the bounds is refused
// without inflating anything. A missing declared size is no error: m_declared stays -1 and
// readInto() relies on its own count.
PartInput::PartInput(Package &package, const QString &name) : m_package(package)
{
    const zip_int64_t index = package.locate(name);
    if (index < 0)
        refuseDamaged();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(package.zip(), zip_uint64_t(index), 0, &stat) != 0)
        refuseDamaged();
    const ReadLimits &limits = package.limits();
    // Must be set before checkRatio() runs below. If the archive does not give it, it stays 0 and
    // the ratio is taken against one byte.
    if ((stat.valid & ZIP_STAT_COMP_SIZE) != 0)
        m_compressed = qint64(std::min<zip_uint64_t>(stat.comp_size, zip_uint64_t(INT64_MAX)));
    if ((stat.valid & ZIP_STAT_SIZE) != 0) {
        const zip_uint64_t declared = stat.size;
        if (declared > zip_uint64_t(limits.maxPartBytes))
            refuseTooLarge(limits);
        checkRatio(qint64(declared));
        m_declared = qint64(declared);
    }
    zip_file_t *file = zip_fopen_index(package.zip(), zip_uint64_t(index), 0);
    if (!file)
        refuse(QStringLiteral("الملف محمي أو مضغوط بطريقة غير مدعومة ولا يمكن قراءته"));
    m_file.reset(file);
}

// Grows `out` by a full chunk, reads into the new space, then cuts it back to what arrived, so
// earlier content is kept. After the end, further calls return false and leave `out` alone.
bool PartInput::readInto(QByteArray &out)
{
    if (m_done)
        return false;
    const ReadLimits &limits = m_package.limits();
    const qsizetype start = out.size();
    out.resize(start + ChunkBytes);
    const zip_int64_t got = zip_fread(m_file.get(), out.data() + start, zip_uint64_t(ChunkBytes));
    if (got < 0)
        refuseDamaged();
    out.resize(start + qsizetype(std::max<zip_int64_t>(got, 0)));
    if (got == 0) {
        m_done = true;
        return false;
    }
    // The bounds are applied again to the running count, since the constructor could judge only
    // what the header said.
    m_read += got;
    if (m_read > limits.maxPartBytes)
        refuseTooLarge(limits);
    // More than the header declared: the header lies, as a bomb's does.
    if (m_declared >= 0 && m_read > m_declared)
        refuseBomb();
    checkRatio(m_read);
    return true;
}

// The division is whole: with maxRatio 1000 and 2000 compressed bytes, 2,001,999 inflated bytes
// give 1000 and pass, while 2,002,000 give 1001 and are refused.
void PartInput::checkRatio(qint64 inflated) const
{
    const ReadLimits &limits = m_package.limits();
    if (inflated > RatioFloor && inflated / std::max<qint64>(m_compressed, 1) > limits.maxRatio)
        refuseBomb();
}

// The relationships of a part by id (none when it has no relationships part).
QHash<QString, Relationship> readRelationships(Package &package, const QString &sourcePart)
{
    QHash<QString, Relationship> out;
    const QString name = relationshipsOf(sourcePart);
    if (!package.has(name))
        return out;
    XmlPart part(package, name);
    forEachStartElement(part, [&] {
        if (!isElement(part.xml(), u"Relationship"))
            return;
        const QXmlStreamAttributes attributes = part.xml().attributes();
        // An external target is an address outside the package, not a part name, so it must not be
        // resolved as one.
        if (attribute(attributes, u"TargetMode").compare(u"External", Qt::CaseInsensitive) == 0)
            return;
        // Keeps what follows the last slash; a type without a slash is kept whole, as
        // lastIndexOf() gives -1. If an id is repeated, the later entry replaces the earlier.
        const QString type = attribute(attributes, u"Type").toString();
        out.insert(attribute(attributes, u"Id").toString(),
                   {type.mid(type.lastIndexOf(u'/') + 1),
                    resolve(sourcePart, attribute(attributes, u"Target").toString())});
    });
    return out;
}

// The workbook part: named by the package's office-document relationship, else
// by its content type, else the usual name.
QString findWorkbook(Package &package)
{
    // The empty source part selects the package's own relationships, whose targets resolve from
    // the root. A target that names no entry is passed over, and the search goes on to the content
    // types.
    for (const Relationship &r : readRelationships(package, QString())) {
        if (r.type == u"officeDocument" && package.has(r.target))
            return r.target;
    }
    const QString types = QStringLiteral("[Content_Types].xml");
    if (package.has(types)) {
        XmlPart part(package, types);
        for (;;) {
            const auto token = part.next();
            if (token == QXmlStreamReader::EndDocument)
                break;
            if (token != QXmlStreamReader::StartElement || !isElement(part.xml(), u"Override"))
                continue;
            const QXmlStreamAttributes attributes = part.xml().attributes();
            const QStringView type = attribute(attributes, u"ContentType");
            if (type.contains(u".sheet.main+xml") || type.contains(u".template.main+xml") ||
                type.contains(u"ms-excel.sheet.macroEnabled.main+xml")) {
                // Removes the leading slash that part names carry here, so that has() can match a
                // zip entry.
                const QString target = resolve(QString(), attribute(attributes, u"PartName").toString());
                if (package.has(target))
                    return target;
            }
        }
    }
    const QString usual = QStringLiteral("xl/workbook.xml");
    // An empty result means that no workbook part was found; the caller has to test for it.
    return package.has(usual) ? usual : QString();
}

} // namespace Xlsx::detail
