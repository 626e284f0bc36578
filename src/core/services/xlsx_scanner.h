#pragma once

// The scanner of the large parts, and the choice between it and
// QXmlStreamReader for a part.

#include "services/xlsx_xml.h"

#include <cstring>
#include <string>
#include <vector>

namespace Xlsx::detail {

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
    Token next();

    bool is(QLatin1StringView localName) const
    {
        return m_localLength == localName.size() &&
               std::memcmp(m_local, localName.data(), size_t(m_localLength)) == 0;
    }

    // An unqualified attribute of the current start element; the view lasts
    // until the next call.
    QStringView attribute(QLatin1StringView localName);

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

    // Reading and checking the bytes.
    bool more();
    void validate();
    void start();
    static void declaration(QByteArrayView text);
    qsizetype find(const char *what, qsizetype from) const;
    int startsWith(qsizetype at, const char *literal) const;

    // The tokens: the steps of next(), defined beside it and inlined into it.
    inline qsizetype name(qsizetype i, qsizetype &colon) const;
    inline Step markup(Token &token);
    inline Step instruction();
    inline Step startTag(Token &token);
    static inline bool same(const char *a, qsizetype aLength, const char *b, qsizetype bLength);
    inline bool declared(const char *prefix, qsizetype length) const;
    inline void open(qsizetype nameStart, qsizetype nameEnd, qsizetype colon);
    inline void closeElement();
    inline Step endTag(Token &token);
    inline Step entity(Token &token);
    inline Step text(Token &token);
    inline void setText(qsizetype from, qsizetype to);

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

} // namespace Xlsx::detail
