#include "xlsx_reader.h"

#include <QFile>
#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>

#include <zip.h>

#include <array>
#include <charconv>
#include <cmath>
#include <memory>

namespace Xlsx {

namespace {

constexpr qint64 MiB = 1024 * 1024;
// Below this a part is too small to hurt, whatever its compression ratio: real
// sheets of repeated cells compress far better than prose.
constexpr qint64 RatioFloor = 1 * MiB;
constexpr qint64 ChunkBytes = 256 * 1024;
constexpr int MaxColumns = 16384; // XFD, the last column any spreadsheet program has

[[noreturn]] void refuse(const QString &message)
{
    throw ReadError(message);
}

QString megabytes(qint64 bytes)
{
    return QString::number(bytes / MiB);
}

[[noreturn]] void refuseDamaged()
{
    refuse(QStringLiteral("الملف تالف ولا يمكن قراءته"));
}

[[noreturn]] void refuseMalformed(const QString &part)
{
    refuse(QStringLiteral("الملف تالف: بيانات الجزء %1 ليست XML صالحاً").arg(part));
}

// ---------------------------------------------------------------------------
// The package

struct ZipCloser {
    void operator()(zip_t *zip) const { zip_discard(zip); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

class Package {
public:
    Package(const QByteArray &bytes, const ReadLimits &limits) : m_limits(limits)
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
            zip_source_free(source);
            zip_error_fini(&error);
            refuse(QStringLiteral("الملف ليس ملف Excel بصيغة xlsx، أو أنه تالف أو غير مكتمل"));
        }
        zip_error_fini(&error);
        m_zip.reset(zip);
    }

    // The entry of a part name, or -1. Part names compare without case.
    zip_int64_t locate(const QString &name) const
    {
        if (name.isEmpty())
            return -1;
        const QByteArray utf8 = name.toUtf8();
        zip_int64_t index = zip_name_locate(m_zip.get(), utf8.constData(), 0);
        if (index < 0)
            index = zip_name_locate(m_zip.get(), utf8.constData(), ZIP_FL_NOCASE);
        return index;
    }

    bool has(const QString &name) const { return locate(name) >= 0; }

    const ReadLimits &limits() const { return m_limits; }
    zip_t *zip() const { return m_zip.get(); }

    // Everything inflated so far, over all parts.
    qint64 m_inflated = 0;

private:
    std::unique_ptr<zip_t, ZipCloser> m_zip;
    const ReadLimits &m_limits;
};

[[noreturn]] void refuseTooLarge(const ReadLimits &limits)
{
    refuse(QStringLiteral("الملف يحتوي على بيانات يتجاوز حجمها بعد فك الضغط الحد المسموح به (%1 ميجابايت)")
               .arg(megabytes(limits.maxPartBytes)));
}

[[noreturn]] void refuseBomb()
{
    refuse(QStringLiteral("نسبة ضغط بيانات الملف غير طبيعية، وقد يكون الملف ضاراً؛ لم تتم قراءته"));
}

// One XML part, inflated a chunk at a time into the stream reader: the part is
// never held whole, and a part whose real size passes the bounds (whatever its
// header declares) is stopped there.
class XmlPart {
public:
    XmlPart(Package &package, const QString &name) : m_package(package), m_name(name)
    {
        const zip_int64_t index = package.locate(name);
        if (index < 0)
            refuseDamaged();
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(package.zip(), zip_uint64_t(index), 0, &stat) != 0)
            refuseDamaged();
        const ReadLimits &limits = package.limits();
        if ((stat.valid & ZIP_STAT_COMP_SIZE) != 0)
            m_compressed = qint64(std::min<zip_uint64_t>(stat.comp_size, zip_uint64_t(INT64_MAX)));
        if ((stat.valid & ZIP_STAT_SIZE) != 0) {
            const zip_uint64_t declared = stat.size;
            if (declared > zip_uint64_t(limits.maxPartBytes))
                refuseTooLarge(limits);
            checkRatio(qint64(declared));
        }
        zip_file_t *file = zip_fopen_index(package.zip(), zip_uint64_t(index), 0);
        if (!file)
            refuse(QStringLiteral("الملف محمي أو مضغوط بطريقة غير مدعومة ولا يمكن قراءته"));
        m_file.reset(file);
        m_xml.setNamespaceProcessing(true);
    }

    const QString &name() const { return m_name; }
    QXmlStreamReader &xml() { return m_xml; }

    // The next token, feeding the reader as it runs dry. Malformed XML, a
    // document type (no part has one; entity tricks come through it) and a part
    // ending early are refused.
    QXmlStreamReader::TokenType next()
    {
        for (;;) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::Invalid) {
                if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed())
                    continue;
                refuseMalformed(m_name);
            }
            if (token == QXmlStreamReader::DTD)
                refuseMalformed(m_name);
            return token;
        }
    }

    // Passes over the current element and all it holds.
    void skipElement()
    {
        int depth = 1;
        while (depth > 0) {
            const auto token = next();
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            else if (token == QXmlStreamReader::EndElement)
                --depth;
            else if (token == QXmlStreamReader::EndDocument)
                refuseMalformed(m_name);
        }
    }

private:
    void checkRatio(qint64 inflated) const
    {
        const ReadLimits &limits = m_package.limits();
        if (inflated > RatioFloor && inflated / std::max<qint64>(m_compressed, 1) > limits.maxRatio)
            refuseBomb();
    }

    bool feed()
    {
        if (m_done)
            return false;
        const ReadLimits &limits = m_package.limits();
        m_chunk.resize(ChunkBytes);
        const zip_int64_t got = zip_fread(m_file.get(), m_chunk.data(), zip_uint64_t(ChunkBytes));
        if (got < 0)
            refuseDamaged();
        if (got == 0) {
            m_done = true;
            return false;
        }
        m_read += got;
        m_package.m_inflated += got;
        if (m_read > limits.maxPartBytes)
            refuseTooLarge(limits);
        checkRatio(m_read);
        m_chunk.resize(got);
        m_xml.addData(m_chunk);
        return true;
    }

    Package &m_package;
    QString m_name;
    std::unique_ptr<zip_file_t, ZipFileCloser> m_file;
    QXmlStreamReader m_xml;
    QByteArray m_chunk;
    qint64 m_compressed = 0;
    qint64 m_read = 0;
    bool m_done = false;
};

// ---------------------------------------------------------------------------
// Names, paths and relationships

bool isElement(QXmlStreamReader &xml, QStringView localName)
{
    return xml.name() == localName;
}

// An attribute by its local name, whatever its prefix; `qualified` asks for one
// in a namespace (the relationship id), unqualified otherwise.
QStringView attribute(const QXmlStreamAttributes &attributes, QStringView localName,
                      bool qualified = false)
{
    for (const QXmlStreamAttribute &a : attributes) {
        if (a.name() == localName && a.namespaceUri().isEmpty() != qualified)
            return a.value();
    }
    return {};
}

QString directoryOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship's target as a part name: absolute targets start at the package
// root, others at the source part's folder; "." and ".." are resolved.
QString resolve(const QString &sourcePart, QString target)
{
    if (target.contains(u'%'))
        target = QUrl::fromPercentEncoding(target.toUtf8());
    target.replace(u'\\', u'/');
    const QString joined = target.startsWith(u'/') ? target : directoryOf(sourcePart) + target;
    QStringList parts;
    for (const QString &segment : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u".")
            continue;
        if (segment == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(segment);
    }
    return parts.join(u'/');
}

QString relationshipsOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

struct Relationship {
    QString type; // the last segment of the type URI: "worksheet", "sharedStrings", …
    QString target;
};

// The relationships of a part by id (none when it has no relationships part).
QHash<QString, Relationship> readRelationships(Package &package, const QString &sourcePart)
{
    QHash<QString, Relationship> out;
    const QString name = relationshipsOf(sourcePart);
    if (!package.has(name))
        return out;
    XmlPart part(package, name);
    for (;;) {
        const auto token = part.next();
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token != QXmlStreamReader::StartElement || !isElement(part.xml(), u"Relationship"))
            continue;
        const QXmlStreamAttributes attributes = part.xml().attributes();
        if (attribute(attributes, u"TargetMode").compare(u"External", Qt::CaseInsensitive) == 0)
            continue;
        const QString type = attribute(attributes, u"Type").toString();
        out.insert(attribute(attributes, u"Id").toString(),
                   {type.mid(type.lastIndexOf(u'/') + 1),
                    resolve(sourcePart, attribute(attributes, u"Target").toString())});
    }
    return out;
}

// The workbook part: named by the package's office-document relationship, else
// by its content type, else the usual name.
QString findWorkbook(Package &package)
{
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
                const QString target = resolve(QString(), attribute(attributes, u"PartName").toString());
                if (package.has(target))
                    return target;
            }
        }
    }
    const QString usual = QStringLiteral("xl/workbook.xml");
    return package.has(usual) ? usual : QString();
}

[[noreturn]] void refuseNoWorkbook()
{
    refuse(QStringLiteral("الملف لا يحتوي على مصنف Excel"));
}

struct SheetEntry {
    QString name;
    QString part;
};

// The worksheets in the order the workbook lists them; chart sheets and the
// other kinds are left out.
QList<SheetEntry> readSheetList(Package &package, const QString &workbook,
                                const QHash<QString, Relationship> &relationships)
{
    QList<SheetEntry> out;
    XmlPart part(package, workbook);
    bool root = true;
    for (;;) {
        const auto token = part.next();
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (root) {
            if (!isElement(part.xml(), u"workbook"))
                refuseNoWorkbook();
            root = false;
            continue;
        }
        if (!isElement(part.xml(), u"sheet"))
            continue;
        const QXmlStreamAttributes attributes = part.xml().attributes();
        const auto found = relationships.constFind(attribute(attributes, u"id", true).toString());
        if (found == relationships.constEnd() || found->type != u"worksheet")
            continue;
        if (!package.has(found->target))
            refuseDamaged();
        out.append({attribute(attributes, u"name").toString(), found->target});
    }
    if (root)
        refuseNoWorkbook();
    return out;
}

// ---------------------------------------------------------------------------
// Cell texts

// Writers escape characters XML cannot hold as _xHHHH_ (and a literal "_x" as
// _x005F_x).
QString unescape(const QString &text)
{
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    const auto hex = [](QChar c) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return int(u - u'0');
        if (u >= u'a' && u <= u'f')
            return int(u - u'a' + 10);
        if (u >= u'A' && u <= u'F')
            return int(u - u'A' + 10);
        return -1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int code = 0;
            bool ok = true;
            for (int k = 2; k < 6 && ok; ++k) {
                const int d = hex(text[i + k]);
                ok = d >= 0;
                code = code * 16 + d;
            }
            if (ok) {
                out.append(QChar(char16_t(code)));
                i += 6;
                continue;
            }
        }
        out.append(text[i]);
    }
    return out;
}

QString cleanText(const QString &text)
{
    return unescape(text).trimmed();
}

// A number's shortest decimal text that reads back to the same value: 25, 25.5,
// 1012345678 (never 1.012345678E9), with an exponent only for the very large
// and the very small. Nothing for a text that is no number.
std::optional<QString> numberText(QStringView raw)
{
    raw = raw.trimmed();
    std::array<char, 64> in{};
    if (raw.isEmpty() || raw.size() >= qsizetype(in.size()))
        return std::nullopt;
    qsizetype n = 0;
    for (QChar c : raw) {
        if (c.unicode() > 127)
            return std::nullopt;
        in[size_t(n++)] = char(c.unicode());
    }
    const char *first = in.data();
    if (*first == '+')
        ++first;
    double value = 0;
    const auto parsed = std::from_chars(first, in.data() + n, value);
    if (parsed.ec != std::errc() || parsed.ptr != in.data() + n || !std::isfinite(value))
        return std::nullopt;
    if (value == 0)
        value = 0; // no "-0"
    const double magnitude = std::fabs(value);
    const auto format = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21)
                            ? std::chars_format::fixed
                            : std::chars_format::general;
    std::array<char, 400> out{};
    const auto written = std::to_chars(out.data(), out.data() + out.size(), value, format);
    if (written.ec != std::errc())
        return std::nullopt;
    return QString::fromLatin1(out.data(), written.ptr - out.data());
}

// The rich text of a string item (<si> or <is>): its <t> texts joined, runs
// included, phonetic guides (<rPh>) left out. The reader stands on the item's
// start; it is left on the item's end.
QString readRichText(XmlPart &part)
{
    QString text;
    int depth = 1;
    bool inText = false;
    while (depth > 0) {
        const auto token = part.next();
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (isElement(part.xml(), u"rPh") || isElement(part.xml(), u"phoneticPr")) {
                part.skipElement();
                break;
            }
            ++depth;
            inText = isElement(part.xml(), u"t");
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            inText = false;
            break;
        case QXmlStreamReader::Characters:
            if (inText)
                text += part.xml().text();
            break;
        case QXmlStreamReader::EndDocument:
            refuseMalformed(part.name());
        default:
            break;
        }
    }
    return text;
}

[[noreturn]] void refuseTooManyCells()
{
    refuse(QStringLiteral("الملف يحتوي على عدد من الخلايا يتجاوز الحد المسموح به"));
}

QList<QString> readSharedStrings(Package &package, const QString &name, qint64 &cellBudget)
{
    QList<QString> out;
    if (name.isEmpty() || !package.has(name))
        return out;
    XmlPart part(package, name);
    for (;;) {
        const auto token = part.next();
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (isElement(part.xml(), u"sst")) {
            const qint64 count =
                attribute(part.xml().attributes(), u"uniqueCount").toLongLong();
            if (count > 0)
                out.reserve(qsizetype(std::min(count, cellBudget)));
        } else if (isElement(part.xml(), u"si")) {
            if (--cellBudget < 0)
                refuseTooManyCells();
            out.append(cleanText(readRichText(part)));
        }
    }
    return out;
}

// "BC12" → 54 (the column, from 0); -1 when it names none.
int columnOf(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size(); ++i) {
        char16_t c = reference[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c - u'A' + 1);
        if (column > MaxColumns)
            return -1;
    }
    return i == 0 ? -1 : column - 1;
}

enum class CellType { Number, Shared, Inline, Text, Boolean, Error };

CellType cellType(QStringView t)
{
    if (t.isEmpty() || t == u"n")
        return CellType::Number;
    if (t == u"s")
        return CellType::Shared;
    if (t == u"inlineStr")
        return CellType::Inline;
    if (t == u"b")
        return CellType::Boolean;
    if (t == u"e")
        return CellType::Error;
    return CellType::Text; // "str" (a formula's text), "d" (an ISO date)
}

class SheetReader {
public:
    SheetReader(Package &package, const QList<QString> &shared, qint64 &cellBudget)
        : m_package(package), m_shared(shared), m_cellBudget(cellBudget)
    {
    }

    ReadSheet read(const SheetEntry &entry)
    {
        ReadSheet sheet;
        sheet.name = entry.name;
        XmlPart part(m_package, entry.part);
        qint64 rowIndex = -1;
        qint64 lastUsed = -1;
        bool inData = false;
        for (;;) {
            const auto token = part.next();
            if (token == QXmlStreamReader::EndDocument)
                break;
            if (token == QXmlStreamReader::EndElement && isElement(part.xml(), u"sheetData")) {
                inData = false;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (!inData) {
                inData = isElement(part.xml(), u"sheetData");
                continue;
            }
            if (!isElement(part.xml(), u"row")) {
                part.skipElement();
                continue;
            }
            const QStringView r = attribute(part.xml().attributes(), u"r");
            bool ok = false;
            const qint64 number = r.isEmpty() ? 0 : r.toLongLong(&ok);
            rowIndex = ok && number > 0 ? number - 1 : rowIndex + 1;
            if (rowIndex >= m_package.limits().maxRows)
                refuse(QStringLiteral("الورقة «%1» تحتوي على أكثر من %2 صف، وهو الحد الأقصى المسموح به")
                           .arg(entry.name)
                           .arg(m_package.limits().maxRows));
            if (readRow(part)) {
                if (sheet.rows.size() <= rowIndex) {
                    m_cellBudget -= rowIndex + 1 - sheet.rows.size();
                    if (m_cellBudget < 0)
                        refuseTooManyCells();
                    sheet.rows.resize(qsizetype(rowIndex + 1));
                }
                sheet.rows[qsizetype(rowIndex)] = m_row;
                lastUsed = std::max(lastUsed, rowIndex);
            }
        }
        sheet.rows.resize(qsizetype(lastUsed + 1));
        return sheet;
    }

private:
    // Reads one <row> into m_row; false when it holds no value at all.
    bool readRow(XmlPart &part)
    {
        m_row.clear();
        m_row.reserve(m_width);
        int column = -1;
        int lastUsed = -1;
        for (;;) {
            const auto token = part.next();
            if (token == QXmlStreamReader::EndElement)
                break; // </row>
            if (token == QXmlStreamReader::EndDocument)
                refuseMalformed(part.name());
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (!isElement(part.xml(), u"c")) {
                part.skipElement();
                continue;
            }
            const QXmlStreamAttributes attributes = part.xml().attributes();
            const QStringView reference = attribute(attributes, u"r");
            column = reference.isEmpty() ? column + 1 : columnOf(reference);
            const CellType type = cellType(attribute(attributes, u"t"));
            CellText value = readCell(part, type);
            if (column < 0 || column >= MaxColumns) {
                column = std::max(column, 0); // a cell no sheet can hold is dropped
                continue;
            }
            if (!value)
                continue;
            if (m_row.size() <= column) {
                m_cellBudget -= column + 1 - m_row.size();
                if (m_cellBudget < 0)
                    refuseTooManyCells();
                m_row.resize(column + 1);
            }
            m_row[column] = std::move(value);
            lastUsed = std::max(lastUsed, column);
        }
        m_width = std::max<qsizetype>(m_width, m_row.size());
        return lastUsed >= 0;
    }

    // The value of the <c> the reader stands on; the reader is left on its end.
    CellText readCell(XmlPart &part, CellType type)
    {
        CellText out;
        bool haveValue = false;
        m_text.clear();
        int depth = 1;
        while (depth > 0) {
            const auto token = part.next();
            if (token == QXmlStreamReader::StartElement) {
                if (isElement(part.xml(), u"v")) {
                    haveValue = true;
                    m_text.clear();
                    readText(part);
                } else if (isElement(part.xml(), u"is")) {
                    out = cleanText(readRichText(part));
                } else {
                    part.skipElement(); // the formula, extensions
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token == QXmlStreamReader::EndDocument) {
                refuseMalformed(part.name());
            }
        }
        if (type == CellType::Inline)
            return out;
        if (!haveValue)
            return std::nullopt;
        switch (type) {
        case CellType::Number:
            return numberText(m_text);
        case CellType::Shared: {
            bool ok = false;
            const qint64 index = QStringView(m_text).trimmed().toLongLong(&ok);
            if (!ok || index < 0 || index >= m_shared.size())
                return std::nullopt;
            return m_shared[qsizetype(index)];
        }
        case CellType::Boolean: {
            const QStringView v = QStringView(m_text).trimmed();
            if (v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0)
                return QStringLiteral("TRUE");
            if (v == u"0" || v.compare(u"false", Qt::CaseInsensitive) == 0)
                return QStringLiteral("FALSE");
            return std::nullopt;
        }
        case CellType::Text:
            return cleanText(m_text);
        case CellType::Error:
        case CellType::Inline:
            break;
        }
        return std::nullopt;
    }

    // The text of the element the reader stands on, into m_text.
    void readText(XmlPart &part)
    {
        for (;;) {
            const auto token = part.next();
            if (token == QXmlStreamReader::Characters)
                m_text += part.xml().text();
            else if (token == QXmlStreamReader::EndElement)
                return;
            else if (token == QXmlStreamReader::StartElement)
                part.skipElement();
            else if (token == QXmlStreamReader::EndDocument)
                refuseMalformed(part.name());
        }
    }

    Package &m_package;
    const QList<QString> &m_shared;
    qint64 &m_cellBudget;
    QList<CellText> m_row;
    qsizetype m_width = 0;
    QString m_text;
};

// Old binary workbooks (and encrypted new ones, which are stored the same way)
// are OLE2 compound files.
bool isCompoundFile(const QByteArray &bytes)
{
    static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    return bytes.startsWith(QByteArray::fromRawData(signature, 8));
}

// An encrypted workbook keeps its key data in a stream named "EncryptionInfo";
// stream names are stored in UTF-16.
bool isEncrypted(const QByteArray &bytes)
{
    const QString name = QStringLiteral("EncryptionInfo");
    const QByteArray utf16(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
    return bytes.contains(utf16);
}

} // namespace

QList<ReadSheet> readBytes(const QByteArray &bytes, const ReadLimits &limits)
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
    const QString workbook = findWorkbook(package);
    if (workbook.isEmpty())
        refuseNoWorkbook();
    const QHash<QString, Relationship> relationships = readRelationships(package, workbook);
    const QList<SheetEntry> entries = readSheetList(package, workbook, relationships);

    qint64 cellBudget = limits.maxCells;
    QString sharedName;
    for (const Relationship &r : relationships) {
        if (r.type == u"sharedStrings") {
            sharedName = r.target;
            break;
        }
    }
    const QList<QString> shared = readSharedStrings(package, sharedName, cellBudget);

    QList<ReadSheet> sheets;
    sheets.reserve(entries.size());
    SheetReader reader(package, shared, cellBudget);
    for (const SheetEntry &entry : entries)
        sheets.append(reader.read(entry));
    return sheets;
}

QList<ReadSheet> readFile(const QString &path, const ReadLimits &limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("تعذر فتح الملف: %1").arg(file.errorString()));
    if (file.size() > limits.maxArchiveBytes)
        refuse(QStringLiteral("حجم الملف يتجاوز الحد المسموح به (%1 ميجابايت)")
                   .arg(megabytes(limits.maxArchiveBytes)));
    const QByteArray bytes = file.read(limits.maxArchiveBytes + 1);
    if (file.error() != QFileDevice::NoError)
        refuse(QStringLiteral("تعذر قراءة الملف: %1").arg(file.errorString()));
    return readBytes(bytes, limits);
}

} // namespace Xlsx
