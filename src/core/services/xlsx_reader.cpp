#include "xlsx_reader.h"

#include "utils/bidi.h"

#include <QFile>
#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>

#include <zip.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Xlsx {

using namespace Qt::StringLiterals;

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
    refuse(QStringLiteral("الملف تالف: بيانات الجزء %1 ليست XML صالحاً").arg(Bidi::path(part)));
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

    // A part's uncompressed size as its header declares it; -1 when it does
    // not say. The reading refuses a part that turns out longer.
    qint64 declaredSize(const QString &name) const
    {
        const zip_int64_t index = locate(name);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (index < 0 || zip_stat_index(m_zip.get(), zip_uint64_t(index), 0, &stat) != 0 ||
            (stat.valid & ZIP_STAT_SIZE) == 0)
            return -1;
        return qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(INT64_MAX)));
    }

    const ReadLimits &limits() const { return m_limits; }
    zip_t *zip() const { return m_zip.get(); }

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

// The inflated bytes of one part, a chunk at a time: the part is never held
// whole, and a part whose real size passes the bounds (whatever its header
// declares) is stopped there.
class PartInput {
public:
    PartInput(Package &package, const QString &name) : m_package(package)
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
            m_declared = qint64(declared);
        }
        zip_file_t *file = zip_fopen_index(package.zip(), zip_uint64_t(index), 0);
        if (!file)
            refuse(QStringLiteral("الملف محمي أو مضغوط بطريقة غير مدعومة ولا يمكن قراءته"));
        m_file.reset(file);
    }

    // The next chunk, appended to `out`; false at the part's end.
    bool readInto(QByteArray &out)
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
        m_read += got;
        if (m_read > limits.maxPartBytes)
            refuseTooLarge(limits);
        // More than the header declared: the header lies, as a bomb's does.
        if (m_declared >= 0 && m_read > m_declared)
            refuseBomb();
        checkRatio(m_read);
        return true;
    }

private:
    void checkRatio(qint64 inflated) const
    {
        const ReadLimits &limits = m_package.limits();
        if (inflated > RatioFloor && inflated / std::max<qint64>(m_compressed, 1) > limits.maxRatio)
            refuseBomb();
    }

    Package &m_package;
    std::unique_ptr<zip_file_t, ZipFileCloser> m_file;
    qint64 m_compressed = 0;
    qint64 m_declared = -1;
    qint64 m_read = 0;
    bool m_done = false;
};

// One XML part through QXmlStreamReader, fed as it runs dry.
class XmlPart {
public:
    XmlPart(Package &package, const QString &name) : m_input(package, name), m_name(name)
    {
        m_xml.setNamespaceProcessing(true);
    }

    const QString &name() const { return m_name; }
    QXmlStreamReader &xml() { return m_xml; }

    // The next token. Malformed XML, a document type (no part has one; entity
    // tricks come through it) and a part ending early are refused.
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

    // The current element's local name.
    bool is(QLatin1StringView localName) const { return m_xml.name() == localName; }

    // An unqualified attribute of the current start element.
    QStringView attribute(QLatin1StringView localName)
    {
        m_attributes = m_xml.attributes();
        for (const QXmlStreamAttribute &a : std::as_const(m_attributes)) {
            if (a.name() == localName && a.namespaceUri().isEmpty())
                return a.value();
        }
        return {};
    }

    QStringView rawAttribute(QLatin1StringView localName) { return attribute(localName); }

    // The current text token, added to `out`.
    void appendText(QString &out) const { out += m_xml.text(); }

private:
    bool feed()
    {
        m_chunk.clear();
        if (!m_input.readInto(m_chunk))
            return false;
        m_xml.addData(m_chunk);
        return true;
    }

    PartInput m_input;
    QString m_name;
    QXmlStreamReader m_xml;
    QByteArray m_chunk;
    QXmlStreamAttributes m_attributes;
};

// Thrown when the scanner meets anything outside the plain XML it reads; the
// part is then read again through QXmlStreamReader, which gives the same cells
// or the same refusal.
struct ScanFallback {};

// A forward-only reader of the large parts (the worksheets, the shared texts),
// several times faster than QXmlStreamReader on them. It reads UTF-8 with
// elements, attributes, namespace prefixes, the five named entities, character
// references, CDATA, comments and processing instructions, and checks that
// what it reads is well formed. Anything else (another encoding, a document
// type, a carriage return, an entity in an attribute, a token over 1 MB, any
// fault) is left to QXmlStreamReader: it never has to judge a doubtful file.
class SheetScanner {
public:
    using Token = QXmlStreamReader::TokenType;

    SheetScanner(Package &package, const QString &name) : m_input(package, name), m_name(name) {}

    const QString &name() const { return m_name; }

    Token next()
    {
        if (m_pendingEnd) { // the end of <x/>
            m_pendingEnd = false;
            closeElement();
            return QXmlStreamReader::EndElement;
        }
        if (!m_started)
            start();
        for (;;) {
            if (m_pos >= m_valid) {
                // As QXmlStreamReader does, what follows the root is read only
                // as far as the data at hand goes: the rest of the part is not
                // inflated (nor its checksum checked).
                if (m_rootClosed && m_valid == m_buf.size() && !m_ended) {
                    m_ended = true;
                    return QXmlStreamReader::EndDocument;
                }
                if (!more()) {
                    if (m_rootClosed && !m_ended) {
                        m_ended = true;
                        return QXmlStreamReader::EndDocument;
                    }
                    fallBack();
                }
                continue;
            }
            Token token = QXmlStreamReader::NoToken;
            const char c = bytes()[m_pos];
            const Step step = c == '<' ? markup(token) : c == '&' ? entity(token) : text(token);
            if (step == Step::Ready)
                return token;
            if (step == Step::NeedMore && !more())
                fallBack();
        }
    }

    bool is(QLatin1StringView localName) const
    {
        return m_localLength == localName.size() &&
               std::memcmp(m_local, localName.data(), size_t(m_localLength)) == 0;
    }

    // An unqualified attribute of the current start element; the view lasts
    // until the next call.
    QStringView attribute(QLatin1StringView localName)
    {
        for (const Attribute &a : m_attributes) {
            if (a.prefixLength >= 0 || a.nameLength != localName.size() ||
                std::memcmp(a.name, localName.data(), size_t(a.nameLength)) != 0)
                continue;
            QString &out = m_attributeText[m_turn ^= 1];
            out.truncate(0); // keeps its room
            bool ascii = true;
            for (qsizetype i = 0; i < a.valueLength; ++i) {
                const uchar b = uchar(a.value[i]);
                if (b < 0x20)
                    fallBack(); // white space the stream reader would normalise
                ascii = ascii && b < 0x80;
            }
            if (ascii)
                out.append(QLatin1StringView(a.value, a.valueLength));
            else
                out = QString::fromUtf8(a.value, a.valueLength);
            return out;
        }
        return {};
    }

    // The same as bytes, for attributes only compared with ASCII or read for
    // ASCII letters: a UTF-8 byte matches no ASCII character, as the character
    // it belongs to would not.
    QLatin1StringView rawAttribute(QLatin1StringView localName) const
    {
        for (const Attribute &a : m_attributes) {
            if (a.prefixLength < 0 && a.nameLength == localName.size() &&
                std::memcmp(a.name, localName.data(), size_t(a.nameLength)) == 0)
                return QLatin1StringView(a.value, a.valueLength);
        }
        return {};
    }

    void appendText(QString &out) const
    {
        if (m_textLength < 0) { // a character reference
            if (m_entity > 0xFFFF) {
                out.append(QChar(QChar::highSurrogate(m_entity)));
                out.append(QChar(QChar::lowSurrogate(m_entity)));
            } else {
                out.append(QChar(char16_t(m_entity)));
            }
        } else if (m_textAscii) {
            out.append(QLatin1StringView(m_text, m_textLength));
        } else {
            out.append(QString::fromUtf8(m_text, m_textLength));
        }
    }

private:
    enum class Step { NeedMore, Skip, Ready };
    static constexpr qsizetype MaxToken = 1024 * 1024;

    struct Attribute {
        const char *name; // the local name
        qsizetype nameLength;
        const char *prefix;
        qsizetype prefixLength; // -1 without a prefix
        const char *value;
        qsizetype valueLength;
    };
    struct Namespace {
        int depth;
        std::string prefix;
        std::string uri;
    };

    [[noreturn]] static void fallBack() { throw ScanFallback{}; }

    const char *bytes() const { return m_buf.constData(); }

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }
    static bool isNameStart(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }
    static bool isNameChar(char c)
    {
        return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
    }

    // Drops what has been read, adds the next chunk; false at the part's end.
    // The token being read starts at m_pos and is read again from there.
    bool more()
    {
        if (m_pos > 0) {
            m_buf.remove(0, m_pos);
            m_valid -= m_pos;
            m_pos = 0;
        }
        if (m_buf.size() > MaxToken)
            fallBack();
        bool read = false;
        try {
            read = m_input.readInto(m_buf);
        } catch (const ReadError &) {
            // A damaged or oversized part: QXmlStreamReader may have refused
            // what came before it already, or stopped before reading this far.
            fallBack();
        }
        if (!read) {
            if (m_valid != m_buf.size())
                fallBack(); // a character cut off
            return false;
        }
        validate();
        return true;
    }

    // Checks the bytes past m_valid: UTF-8, and only characters XML allows
    // (no carriage return either: line ends would need normalising). A
    // sequence cut by the chunk's end waits for the next chunk.
    void validate()
    {
        const auto *d = reinterpret_cast<const uchar *>(m_buf.constData());
        const qsizetype n = m_buf.size();
        qsizetype i = m_valid;
        while (i < n) {
            const uchar c = d[i];
            if (c >= 0x20 && c < 0x80) {
                ++i;
                continue;
            }
            if (c == '\t' || c == '\n') {
                ++i;
                continue;
            }
            int length = 0;
            char32_t code = 0;
            if ((c & 0xE0) == 0xC0) {
                length = 2;
                code = c & 0x1F;
            } else if ((c & 0xF0) == 0xE0) {
                length = 3;
                code = c & 0x0F;
            } else if ((c & 0xF8) == 0xF0) {
                length = 4;
                code = c & 0x07;
            } else {
                fallBack();
            }
            if (i + length > n)
                break;
            for (int k = 1; k < length; ++k) {
                const uchar b = d[i + k];
                if ((b & 0xC0) != 0x80)
                    fallBack();
                code = (code << 6) | (b & 0x3F);
            }
            if ((length == 2 && code < 0x80) || (length == 3 && code < 0x800) ||
                (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
                (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
                fallBack();
            i += length;
        }
        m_valid = i;
    }

    // A byte order mark and the XML declaration, only in their plain form.
    void start()
    {
        m_started = true;
        while (m_valid < 3 && more()) {
        }
        if (m_valid >= 3 && std::memcmp(m_buf.constData(), "\xEF\xBB\xBF", 3) == 0)
            m_pos = 3;
        if (m_valid - m_pos < 6 || std::memcmp(m_buf.constData() + m_pos, "<?xml", 5) != 0 ||
            !isSpace(bytes()[m_pos + 5]))
            return; // no declaration
        qsizetype end = -1;
        while ((end = find("?>", m_pos)) < 0) {
            if (!more())
                fallBack();
        }
        declaration(QByteArrayView(m_buf.constData() + m_pos + 5, end - m_pos - 5));
        m_pos = end + 2;
    }

    // version="1.0", then optionally encoding="UTF-8", then standalone="yes"/"no".
    static void declaration(QByteArrayView text)
    {
        qsizetype i = 0;
        const auto pseudo = [&](const char *name, bool required,
                                std::initializer_list<const char *> values) {
            const qsizetype before = i;
            qsizetype k = i;
            while (k < text.size() && isSpace(text[k]))
                ++k;
            const qsizetype nameLength = qsizetype(std::strlen(name));
            if (k == i || !text.sliced(k).startsWith(QByteArrayView(name, nameLength))) {
                if (required)
                    fallBack();
                i = before;
                return;
            }
            k += nameLength;
            while (k < text.size() && isSpace(text[k]))
                ++k;
            if (k >= text.size() || text[k] != '=')
                fallBack();
            ++k;
            while (k < text.size() && isSpace(text[k]))
                ++k;
            if (k >= text.size() || (text[k] != '"' && text[k] != '\''))
                fallBack();
            const char quote = text[k++];
            const qsizetype close = text.indexOf(quote, k);
            if (close < 0)
                fallBack();
            const QByteArrayView value = text.sliced(k, close - k);
            bool known = false;
            for (const char *v : values)
                known = known || value.compare(QByteArrayView(v), Qt::CaseInsensitive) == 0;
            if (!known)
                fallBack();
            i = close + 1;
        };
        pseudo("version", true, {"1.0"});
        pseudo("encoding", false, {"UTF-8"});
        pseudo("standalone", false, {"yes", "no"});
        while (i < text.size() && isSpace(text[i]))
            ++i;
        if (i != text.size())
            fallBack();
    }

    // The first `what` from `from` in what has been checked, or -1.
    qsizetype find(const char *what, qsizetype from) const
    {
        const qsizetype at =
            QByteArrayView(m_buf.constData(), m_valid).indexOf(QByteArrayView(what), from);
        return at;
    }

    // -1: not enough bytes yet; 0: no; 1: yes.
    int startsWith(qsizetype at, const char *literal) const
    {
        for (qsizetype k = 0; literal[k] != '\0'; ++k) {
            if (at + k >= m_valid)
                return -1;
            if (bytes()[at + k] != literal[k])
                return 0;
        }
        return 1;
    }

    // A name from `i`: letters, digits and ".-_", one colon at most, inside.
    // Its end, -1 when the bytes run out, and none (fallBack) when it is no name.
    qsizetype name(qsizetype i, qsizetype &colon) const
    {
        colon = -1;
        const qsizetype first = i;
        for (; i < m_valid && isNameChar(bytes()[i]); ++i) {
            if (bytes()[i] == ':') {
                if (colon >= 0)
                    fallBack();
                colon = i;
            }
        }
        if (i >= m_valid)
            return -1;
        if (i == first || !isNameStart(bytes()[first]) || colon == i - 1 ||
            (colon >= 0 && !isNameStart(bytes()[colon + 1])))
            fallBack();
        return i;
    }

    Step markup(Token &token)
    {
        const qsizetype p = m_pos;
        if (p + 1 >= m_valid)
            return Step::NeedMore;
        const char c = bytes()[p + 1];
        if (c == '/')
            return endTag(token);
        if (c == '?')
            return instruction();
        if (c == '!') {
            const int comment = startsWith(p, "<!--");
            if (comment < 0)
                return Step::NeedMore;
            if (comment > 0) {
                const qsizetype dashes = find("--", p + 4);
                if (dashes < 0 || dashes + 2 >= m_valid)
                    return Step::NeedMore;
                if (bytes()[dashes + 2] != '>')
                    fallBack();
                m_pos = dashes + 3;
                return Step::Skip;
            }
            const int cdata = startsWith(p, "<![CDATA[");
            if (cdata < 0)
                return Step::NeedMore;
            if (cdata == 0 || m_depth == 0)
                fallBack(); // a document type, or CDATA outside the root
            const qsizetype end = find("]]>", p + 9);
            if (end < 0)
                return Step::NeedMore;
            setText(p + 9, end);
            m_pos = end + 3;
            token = QXmlStreamReader::Characters;
            return Step::Ready;
        }
        return startTag(token);
    }

    Step instruction()
    {
        qsizetype colon = -1;
        const qsizetype end = name(m_pos + 2, colon);
        if (end < 0)
            return Step::NeedMore;
        const QByteArrayView target(m_buf.constData() + m_pos + 2, end - m_pos - 2);
        if (target.compare(QByteArrayView("xml"), Qt::CaseInsensitive) == 0 || colon >= 0)
            fallBack(); // a declaration out of place
        if (bytes()[end] != '?' && !isSpace(bytes()[end]))
            fallBack();
        const qsizetype close = find("?>", end);
        if (close < 0)
            return Step::NeedMore;
        m_pos = close + 2;
        return Step::Skip;
    }

    Step startTag(Token &token)
    {
        qsizetype colon = -1;
        qsizetype i = name(m_pos + 1, colon);
        if (i < 0)
            return Step::NeedMore;
        const qsizetype nameStart = m_pos + 1;
        const qsizetype nameEnd = i;
        const qsizetype elementColon = colon;
        m_attributes.clear();
        bool selfClosing = false;
        for (;;) {
            if (i >= m_valid)
                return Step::NeedMore;
            if (bytes()[i] == '>') {
                ++i;
                break;
            }
            if (bytes()[i] == '/') {
                if (i + 1 >= m_valid)
                    return Step::NeedMore;
                if (bytes()[i + 1] != '>')
                    fallBack();
                i += 2;
                selfClosing = true;
                break;
            }
            if (!isSpace(bytes()[i]))
                fallBack();
            while (i < m_valid && isSpace(bytes()[i]))
                ++i;
            if (i >= m_valid)
                return Step::NeedMore;
            if (bytes()[i] == '>' || bytes()[i] == '/')
                continue;
            const qsizetype attributeStart = i;
            i = name(i, colon);
            if (i < 0)
                return Step::NeedMore;
            const qsizetype attributeEnd = i;
            while (i < m_valid && isSpace(bytes()[i]))
                ++i;
            if (i >= m_valid)
                return Step::NeedMore;
            if (bytes()[i++] != '=')
                fallBack();
            while (i < m_valid && isSpace(bytes()[i]))
                ++i;
            if (i >= m_valid)
                return Step::NeedMore;
            const char quote = bytes()[i];
            if (quote != '"' && quote != '\'')
                fallBack();
            const qsizetype valueStart = ++i;
            while (i < m_valid && bytes()[i] != quote) {
                if (bytes()[i] == '<' || bytes()[i] == '&')
                    fallBack();
                ++i;
            }
            if (i >= m_valid)
                return Step::NeedMore;
            const char *d = m_buf.constData();
            Attribute a;
            if (colon >= 0) {
                a.prefix = d + attributeStart;
                a.prefixLength = colon - attributeStart;
                a.name = d + colon + 1;
                a.nameLength = attributeEnd - colon - 1;
            } else {
                a.prefix = nullptr;
                a.prefixLength = -1;
                a.name = d + attributeStart;
                a.nameLength = attributeEnd - attributeStart;
            }
            a.value = d + valueStart;
            a.valueLength = i - valueStart;
            m_attributes.push_back(a);
            ++i; // the closing quote
            if (i >= m_valid)
                return Step::NeedMore;
            if (!isSpace(bytes()[i]) && bytes()[i] != '>' && bytes()[i] != '/')
                fallBack();
        }
        if (m_rootClosed)
            fallBack(); // a second root
        open(nameStart, nameEnd, elementColon);
        m_pos = i;
        m_pendingEnd = selfClosing;
        token = QXmlStreamReader::StartElement;
        return Step::Ready;
    }

    static bool same(const char *a, qsizetype aLength, const char *b, qsizetype bLength)
    {
        return aLength == bLength && std::memcmp(a, b, size_t(aLength)) == 0;
    }

    bool declared(const char *prefix, qsizetype length) const
    {
        if (same(prefix, length, "xml", 3))
            return true;
        for (const Namespace &ns : m_namespaces) {
            if (same(prefix, length, ns.prefix.data(), qsizetype(ns.prefix.size())))
                return true;
        }
        return false;
    }

    // Takes the start tag just read: its namespace declarations, the checks
    // on its names, and its place on the stack of open elements.
    void open(qsizetype nameStart, qsizetype nameEnd, qsizetype colon)
    {
        const char *d = m_buf.constData();
        const int depth = m_depth + 1;
        for (size_t k = 0; k < m_attributes.size(); ++k) {
            const Attribute &a = m_attributes[k];
            for (size_t j = 0; j < k; ++j) {
                const Attribute &b = m_attributes[j];
                // The same name twice, or the same local name under two prefixes
                // (maybe of the same namespace): left to the stream reader.
                if (same(a.name, a.nameLength, b.name, b.nameLength) &&
                    (a.prefixLength >= 0) == (b.prefixLength >= 0))
                    fallBack();
            }
            if (a.prefixLength >= 0 && same(a.prefix, a.prefixLength, "xmlns", 5)) {
                if (same(a.name, a.nameLength, "xml", 3) || same(a.name, a.nameLength, "xmlns", 5) ||
                    a.valueLength == 0)
                    fallBack();
                m_namespaces.push_back({depth, std::string(a.name, size_t(a.nameLength)),
                                        std::string(a.value, size_t(a.valueLength))});
            }
        }
        for (const Attribute &a : m_attributes) {
            if (a.prefixLength >= 0 && !same(a.prefix, a.prefixLength, "xmlns", 5) &&
                !declared(a.prefix, a.prefixLength))
                fallBack();
        }
        if (colon >= 0 && !declared(d + nameStart, colon - nameStart))
            fallBack();
        m_open.push_back(qsizetype(m_names.size()));
        m_names.append(d + nameStart, size_t(nameEnd - nameStart));
        m_depth = depth;
        m_local = colon >= 0 ? d + colon + 1 : d + nameStart;
        m_localLength = colon >= 0 ? nameEnd - colon - 1 : nameEnd - nameStart;
    }

    void closeElement()
    {
        m_names.resize(size_t(m_open.back()));
        m_open.pop_back();
        while (!m_namespaces.empty() && m_namespaces.back().depth == m_depth)
            m_namespaces.pop_back();
        if (--m_depth == 0)
            m_rootClosed = true;
    }

    Step endTag(Token &token)
    {
        qsizetype colon = -1;
        const qsizetype nameStart = m_pos + 2;
        qsizetype i = name(nameStart, colon);
        if (i < 0)
            return Step::NeedMore;
        const qsizetype nameEnd = i;
        while (i < m_valid && isSpace(bytes()[i]))
            ++i;
        if (i >= m_valid)
            return Step::NeedMore;
        if (bytes()[i] != '>' || m_depth == 0)
            fallBack();
        const char *d = m_buf.constData();
        const qsizetype open = m_open.back();
        if (!same(d + nameStart, nameEnd - nameStart, m_names.data() + open,
                  qsizetype(m_names.size()) - open))
            fallBack(); // not the element that is open
        m_local = colon >= 0 ? d + colon + 1 : d + nameStart;
        m_localLength = colon >= 0 ? nameEnd - colon - 1 : nameEnd - nameStart;
        closeElement();
        m_pos = i + 1;
        token = QXmlStreamReader::EndElement;
        return Step::Ready;
    }

    Step entity(Token &token)
    {
        if (m_depth == 0)
            fallBack();
        const qsizetype p = m_pos;
        qsizetype end = p + 1;
        while (end < m_valid && end - p <= 12 && bytes()[end] != ';')
            ++end;
        if (end >= m_valid)
            return Step::NeedMore;
        if (bytes()[end] != ';')
            fallBack();
        const QByteArrayView body(m_buf.constData() + p + 1, end - p - 1);
        char32_t code = 0;
        if (body == "lt")
            code = '<';
        else if (body == "gt")
            code = '>';
        else if (body == "amp")
            code = '&';
        else if (body == "quot")
            code = '"';
        else if (body == "apos")
            code = '\'';
        else if (body.size() >= 2 && body[0] == '#') {
            const bool hex = body[1] == 'x';
            const QByteArrayView digits = body.sliced(hex ? 2 : 1);
            if (digits.isEmpty() || digits.size() > 7)
                fallBack();
            for (const char c : digits) {
                int d = -1;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                if (d < 0)
                    fallBack();
                code = code * (hex ? 16 : 10) + char32_t(d);
            }
            const bool allowed = code == 0x9 || code == 0xA || code == 0xD ||
                                 (code >= 0x20 && code <= 0xD7FF) ||
                                 (code >= 0xE000 && code <= 0xFFFD) ||
                                 (code >= 0x10000 && code <= 0x10FFFF);
            if (!allowed)
                fallBack();
        } else {
            fallBack();
        }
        m_entity = code;
        m_textLength = -1;
        m_pos = end + 1;
        token = QXmlStreamReader::Characters;
        return Step::Ready;
    }

    Step text(Token &token)
    {
        const qsizetype p = m_pos;
        qsizetype i = p;
        bool bracket = false;
        while (i < m_valid) {
            const char c = bytes()[i];
            if (c == '<' || c == '&')
                break;
            bracket = bracket || c == ']';
            ++i;
        }
        if (bracket) {
            // "]]>" may not stand in text; a run cut after a ']' waits for more.
            if (i >= m_valid && bytes()[i - 1] == ']')
                return Step::NeedMore;
            if (QByteArrayView(m_buf.constData() + p, i - p).contains("]]>"))
                fallBack();
        }
        if (m_depth == 0) {
            for (qsizetype k = p; k < i; ++k) {
                if (!isSpace(bytes()[k]))
                    fallBack(); // text outside the root
            }
            m_pos = i;
            return Step::Skip;
        }
        setText(p, i);
        m_pos = i;
        token = QXmlStreamReader::Characters;
        return Step::Ready;
    }

    void setText(qsizetype from, qsizetype to)
    {
        m_text = m_buf.constData() + from;
        m_textLength = to - from;
        m_textAscii = true;
        for (qsizetype k = 0; k < m_textLength && m_textAscii; ++k)
            m_textAscii = uchar(m_text[k]) < 0x80;
    }

    PartInput m_input;
    QString m_name;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    qsizetype m_valid = 0; // the bytes checked by validate()
    bool m_started = false;
    bool m_rootClosed = false;
    bool m_ended = false;
    bool m_pendingEnd = false;
    int m_depth = 0;
    std::string m_names; // the open elements' qualified names, one after another
    std::vector<qsizetype> m_open;
    std::vector<Namespace> m_namespaces;
    std::vector<Attribute> m_attributes;
    QString m_attributeText[2];
    int m_turn = 0;
    const char *m_local = nullptr;
    qsizetype m_localLength = 0;
    const char *m_text = nullptr;
    qsizetype m_textLength = 0;
    bool m_textAscii = true;
    char32_t m_entity = 0;
};

// Passes over the current element and all it holds.
template <class Part>
void skipElement(Part &part)
{
    int depth = 1;
    while (depth > 0) {
        const auto token = part.next();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
        else if (token == QXmlStreamReader::EndDocument)
            refuseMalformed(part.name());
    }
}

// Reads a large part with the scanner, or through QXmlStreamReader when the
// scanner leaves it (or when asked to). The cell budget starts again as it was.
template <class Read>
auto readPart(Package &package, const QString &name, qint64 &cellBudget, bool scan, Read read)
{
    if (scan) {
        const qint64 budget = cellBudget;
        try {
            SheetScanner part(package, name);
            return read(part);
        } catch (const ScanFallback &) {
            cellBudget = budget;
        }
    }
    XmlPart part(package, name);
    return read(part);
}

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

// Never a null QString: an empty text is a value.
QString cleanText(const QString &text)
{
    QString out = unescape(text).trimmed();
    return out.isNull() ? QStringLiteral("") : out;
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
template <class Part>
QString readRichText(Part &part)
{
    QString text;
    int depth = 1;
    bool inText = false;
    while (depth > 0) {
        const auto token = part.next();
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (part.is("rPh"_L1) || part.is("phoneticPr"_L1)) {
                skipElement(part);
                break;
            }
            ++depth;
            inText = part.is("t"_L1);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            inText = false;
            break;
        case QXmlStreamReader::Characters:
            if (inText)
                part.appendText(text);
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

QList<QString> readSharedStrings(Package &package, const QString &name, qint64 &cellBudget,
                                 bool scan)
{
    if (name.isEmpty() || !package.has(name))
        return {};
    return readPart(package, name, cellBudget, scan, [&cellBudget](auto &part) {
        QList<QString> out;
        for (;;) {
            const auto token = part.next();
            if (token == QXmlStreamReader::EndDocument)
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (part.is("sst"_L1)) {
                const qint64 count = part.attribute("uniqueCount"_L1).toLongLong();
                if (count > 0)
                    out.reserve(qsizetype(std::min(count, cellBudget)));
            } else if (part.is("si"_L1)) {
                if (--cellBudget < 0)
                    refuseTooManyCells();
                out.append(cleanText(readRichText(part)));
            }
        }
        return out;
    });
}

// A whole number as QStringView::toLongLong reads it. Plain digits, what
// nearly every row number and shared-string index is, are read here directly:
// the general reader costs more than the rest of a cell.
qint64 wholeNumber(QStringView text, bool *ok)
{
    if (text.isEmpty() || text.size() > 18)
        return text.toLongLong(ok);
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return text.toLongLong(ok);
        value = value * 10 + (c.unicode() - u'0');
    }
    *ok = true;
    return value;
}

// "BC12" → 54 (the column, from 0); -1 when it names none.
template <class View>
int columnOf(View reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size(); ++i) {
        char16_t c = char16_t(reference[i].unicode());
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

template <class View>
CellType cellType(View t)
{
    if (t.isEmpty() || t == "n"_L1)
        return CellType::Number;
    if (t == "s"_L1)
        return CellType::Shared;
    if (t == "inlineStr"_L1)
        return CellType::Inline;
    if (t == "b"_L1)
        return CellType::Boolean;
    if (t == "e"_L1)
        return CellType::Error;
    return CellType::Text; // "str" (a formula's text), "d" (an ISO date)
}

class SheetReader {
public:
    SheetReader(Package &package, const QList<QString> &shared, qint64 &cellBudget, bool scan)
        : m_package(package), m_shared(shared), m_cellBudget(cellBudget), m_scan(scan)
    {
    }

    ReadSheet read(const SheetEntry &entry)
    {
        const qint64 declared = m_package.declaredSize(entry.part);
        if (declared < 0 || declared >= m_package.limits().countRowsThreshold()) {
            qint64 untouched = m_cellBudget;
            readPart(m_package, entry.part, untouched, m_scan, [&](auto &part) {
                countRows(part, entry.name);
                return 0;
            });
        }
        return readPart(m_package, entry.part, m_cellBudget, m_scan,
                        [&](auto &part) { return read(part, entry.name); });
    }

private:
    // Calls onRow(part, position) on each <row> of the sheet's data, its
    // position (from 0) the "r" it names or the one after the row before. A
    // position past the bound refuses the sheet.
    template <class Part, class OnRow>
    void forEachRow(Part &part, const QString &sheetName, OnRow onRow)
    {
        qint64 rowIndex = -1;
        bool inData = false;
        for (;;) {
            const auto token = part.next();
            if (token == QXmlStreamReader::EndDocument)
                break;
            if (token == QXmlStreamReader::EndElement && part.is("sheetData"_L1)) {
                inData = false;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (!inData) {
                inData = part.is("sheetData"_L1);
                continue;
            }
            if (!part.is("row"_L1)) {
                skipElement(part);
                continue;
            }
            const QStringView r = part.attribute("r"_L1);
            bool ok = false;
            const qint64 number = r.isEmpty() ? 0 : wholeNumber(r, &ok);
            rowIndex = ok && number > 0 ? number - 1 : rowIndex + 1;
            if (rowIndex >= m_package.limits().maxRows)
                refuse(QStringLiteral("الورقة «%1» تحتوي على أكثر من %2 صف، وهو الحد الأقصى المسموح به")
                           .arg(Bidi::isolate(sheetName))
                           .arg(m_package.limits().maxRows));
            onRow(part, rowIndex);
        }
    }

    // The first pass over a large sheet: its rows are counted, none is kept.
    template <class Part>
    void countRows(Part &part, const QString &sheetName)
    {
        forEachRow(part, sheetName, [](Part &p, qint64) { skipElement(p); });
    }

    template <class Part>
    ReadSheet read(Part &part, const QString &sheetName)
    {
        ReadSheet sheet;
        sheet.name = sheetName;
        qint64 lastUsed = -1;
        forEachRow(part, sheetName, [&](Part &p, qint64 rowIndex) {
            if (!readRow(p))
                return;
            if (sheet.rows.size() <= rowIndex) {
                m_cellBudget -= rowIndex + 1 - sheet.rows.size();
                if (m_cellBudget < 0)
                    refuseTooManyCells();
                sheet.rows.resize(qsizetype(rowIndex + 1));
            }
            // A copy of its own size: m_row keeps the room of the widest row
            // so far, which every narrow row after a wide one would hold too.
            sheet.rows[qsizetype(rowIndex)] = QList<CellText>(m_row.cbegin(), m_row.cend());
            lastUsed = std::max(lastUsed, rowIndex);
        });
        sheet.rows.resize(qsizetype(lastUsed + 1));
        return sheet;
    }

    // Reads one <row> into m_row; false when it holds no value at all.
    template <class Part>
    bool readRow(Part &part)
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
            if (!part.is("c"_L1)) {
                skipElement(part);
                continue;
            }
            const auto reference = part.rawAttribute("r"_L1);
            column = reference.isEmpty() ? column + 1 : columnOf(reference);
            const CellType type = cellType(part.rawAttribute("t"_L1));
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
    template <class Part>
    CellText readCell(Part &part, CellType type)
    {
        CellText out;
        bool haveValue = false;
        m_text.truncate(0); // keeps its room
        int depth = 1;
        while (depth > 0) {
            const auto token = part.next();
            if (token == QXmlStreamReader::StartElement) {
                if (part.is("v"_L1)) {
                    haveValue = true;
                    m_text.truncate(0);
                    readText(part);
                } else if (part.is("is"_L1)) {
                    out = cleanText(readRichText(part));
                } else {
                    skipElement(part); // the formula, extensions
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
            const qint64 index = wholeNumber(QStringView(m_text).trimmed(), &ok);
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
    template <class Part>
    void readText(Part &part)
    {
        for (;;) {
            const auto token = part.next();
            if (token == QXmlStreamReader::Characters)
                part.appendText(m_text);
            else if (token == QXmlStreamReader::EndElement)
                return;
            else if (token == QXmlStreamReader::StartElement)
                skipElement(part);
            else if (token == QXmlStreamReader::EndDocument)
                refuseMalformed(part.name());
        }
    }

    Package &m_package;
    const QList<QString> &m_shared;
    qint64 &m_cellBudget;
    bool m_scan;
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
    const QList<QString> shared = readSharedStrings(package, sharedName, cellBudget, scan);

    QList<ReadSheet> sheets;
    sheets.reserve(entries.size());
    SheetReader reader(package, shared, cellBudget, scan);
    for (const SheetEntry &entry : entries)
        sheets.append(reader.read(entry));
    return sheets;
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
    const QByteArray bytes = file.read(limits.maxArchiveBytes + 1);
    if (file.error() != QFileDevice::NoError)
        refuse(QStringLiteral("تعذر قراءة الملف: %1").arg(file.errorString()));
    return readBytes(bytes, limits);
}

} // namespace Xlsx
