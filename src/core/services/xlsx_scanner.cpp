// The scanner's tokens: elements and their names and namespaces, texts,
// references, CDATA, comments and processing instructions.
#include "services/xlsx_scanner.h"

namespace Xlsx::detail {

// Each turn of the loop hands the bytes at m_pos to one step. Ready returns its token, Skip goes
// round again, and NeedMore calls more() and retries the same construct from its start, so a step
// must leave m_pos and the element stack untouched until it has seen the whole construct. Input
// the scanner does not handle goes to fallBack(), which must not return: the code after such a
// call assumes the check held.
SheetScanner::Token SheetScanner::next()
{
    // The start tag left the element open, so it is closed here, one call later. The name set by
    // the start tag still serves, as nothing has been read in between.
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
            // Running out of data is a normal end only once the root has closed; with an element
            // still open, or no root at all, it leads to fallBack().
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
        // No data left in the middle of a construct means the part is cut short.
        if (step == Step::NeedMore && !more())
            fallBack();
    }
}

// The view points into one of two strings used in turn, so two attributes can be held and compared
// at once, but a third one found overwrites the first. Read them before calling next() again,
// since the stored attributes point into the buffer.
QStringView SheetScanner::attribute(QLatin1StringView localName)
{
    // Prefixed attributes are passed over: asking for "id" does not find "r:id".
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
        // Plain ASCII is copied into the string's existing room; only other text pays for UTF-8
        // decoding and a new string.
        if (ascii)
            out.append(QLatin1StringView(a.value, a.valueLength));
        else
            out = QString::fromUtf8(a.value, a.valueLength);
        return out;
    }
    return {};
}

// The steps of next(), each called from it alone (and name() from them), are
// inlined into it: called across a function boundary at every token, they made
// the scan of a large sheet a tenth slower.

// A name from `i`: letters, digits and ".-_", one colon at most, inside.
// Its end, -1 when the bytes run out, and none (fallBack) when it is no name.
inline qsizetype SheetScanner::name(qsizetype i, qsizetype &colon) const
{
    // For "x:row>" starting at 0, colon becomes 1 and the result is 5, the index of ">".
    colon = -1;
    const qsizetype first = i;
    for (; i < m_valid && isNameChar(bytes()[i]); ++i) {
        if (bytes()[i] == ':') {
            if (colon >= 0)
                fallBack();
            colon = i;
        }
    }
    // A name that touches the end of the data may continue in the next chunk, so it is not
    // accepted yet.
    if (i >= m_valid)
        return -1;
    // The test for a trailing colon comes before the one that looks at the byte after the colon,
    // which keeps that index inside the name.
    if (i == first || !isNameStart(bytes()[first]) || colon == i - 1 ||
        (colon >= 0 && !isNameStart(bytes()[colon + 1])))
        fallBack();
    return i;
}

// Chooses the step by the byte after "<", so it needs two bytes in hand. startsWith() has three
// outcomes here: negative when the data ends too early to tell, zero for no match, positive for a
// match.
[[gnu::always_inline]] inline SheetScanner::Step SheetScanner::markup(Token &token)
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
            // XML allows "--" in a comment only as part of its end, so the first one found must be
            // followed by ">"; "<!--a--b-->" goes to fallBack().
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
        // The content starts after the 9 characters of "<![CDATA[" and is passed on raw: "&amp;"
        // inside it stays five characters.
        setText(p + 9, end);
        m_pos = end + 3;
        token = QXmlStreamReader::Characters;
        return Step::Ready;
    }
    return startTag(token);
}

[[gnu::always_inline]] inline SheetScanner::Step SheetScanner::instruction()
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
    // Searching from the end of the name lets "<?a?>" close at once: the name ends at 3, "?>" is
    // found at 3, and m_pos becomes 5.
    const qsizetype close = find("?>", end);
    if (close < 0)
        return Step::NeedMore;
    m_pos = close + 2;
    return Step::Skip;
}

// Reads the whole tag before changing the element stack, so a tag split between chunks is simply
// read again, with m_attributes cleared first. For `<c r="A1"/>` at 0, the name is 1 to 2, the
// value starts at 6 with length 2, and m_pos ends at 11; next() returns StartElement, then
// EndElement.
[[gnu::always_inline]] inline SheetScanner::Step SheetScanner::startTag(Token &token)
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
        // White space before the end of the tag is allowed; the top of the loop handles the end
        // itself.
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
            // With references sent to fallBack(), a stored value is its literal text, and
            // attribute() has nothing to decode.
            if (bytes()[i] == '<' || bytes()[i] == '&')
                fallBack();
            ++i;
        }
        if (i >= m_valid)
            return Step::NeedMore;
        // These pointers hold because nothing refills the buffer before the tag is complete; if
        // more data is needed, the attributes are collected anew.
        const char *d = m_buf.constData();
        Attribute a;
        if (colon >= 0) {
            a.prefix = d + attributeStart;
            a.prefixLength = colon - attributeStart;
            a.name = d + colon + 1;
            a.nameLength = attributeEnd - colon - 1;
        } else {
            a.prefix = nullptr;
            // The -1 marks an attribute without a prefix; attribute() and open() test for it.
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

inline bool SheetScanner::same(const char *a, qsizetype aLength, const char *b, qsizetype bLength)
{
    return aLength == bLength && std::memcmp(a, b, size_t(aLength)) == 0;
}

// "xml" is bound by the XML standard itself and needs no declaration. The list holds only prefixes
// still in scope, because closeElement() drops the others.
inline bool SheetScanner::declared(const char *prefix, qsizetype length) const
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
[[gnu::always_inline]] inline void SheetScanner::open(qsizetype nameStart, qsizetype nameEnd,
                                                      qsizetype colon)
{
    const char *d = m_buf.constData();
    const int depth = m_depth + 1;
    // Compares each attribute with those before it. "id" beside "r:id" passes, since one has a
    // prefix and the other has none; "a:id" beside "b:id" does not. Default namespace declarations
    // have no prefix and are not recorded.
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
            // Copied into strings of their own, because a declaration lasts until its element
            // closes, long after the buffer may have moved on. The depth tells closeElement() when
            // to drop it.
            m_namespaces.push_back({depth, std::string(a.name, size_t(a.nameLength)),
                                    std::string(a.value, size_t(a.valueLength))});
        }
    }
    // A second pass, because a prefix may be used before its declaration within the same tag.
    for (const Attribute &a : m_attributes) {
        if (a.prefixLength >= 0 && !same(a.prefix, a.prefixLength, "xmlns", 5) &&
            !declared(a.prefix, a.prefixLength))
            fallBack();
    }
    if (colon >= 0 && !declared(d + nameStart, colon - nameStart))
        fallBack();
    // All open names lie end to end in m_names, with m_open holding where each starts. With
    // worksheet, sheetData and row open, m_names is "worksheetsheetDatarow" and m_open is 0, 9,
    // 18, so opening an element needs no string of its own.
    m_open.push_back(qsizetype(m_names.size()));
    m_names.append(d + nameStart, size_t(nameEnd - nameStart));
    m_depth = depth;
    m_local = colon >= 0 ? d + colon + 1 : d + nameStart;
    m_localLength = colon >= 0 ? nameEnd - colon - 1 : nameEnd - nameStart;
}

// Needs an open element. Namespaces are dropped while m_depth is still the closing element's
// depth, so the decrement has to come last; reaching 0 marks the root as closed.
[[gnu::always_inline]] inline void SheetScanner::closeElement()
{
    m_names.resize(size_t(m_open.back()));
    m_open.pop_back();
    while (!m_namespaces.empty() && m_namespaces.back().depth == m_depth)
        m_namespaces.pop_back();
    if (--m_depth == 0)
        m_rootClosed = true;
}

[[gnu::always_inline]] inline SheetScanner::Step SheetScanner::endTag(Token &token)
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
    // The depth test also guards m_open.back() below, which must not be called on an empty stack.
    if (bytes()[i] != '>' || m_depth == 0)
        fallBack();
    const char *d = m_buf.constData();
    // The innermost open name is the tail of m_names from this offset. The comparison includes the
    // prefix, so "</x:row>" does not close "<row>".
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

// A reference becomes a Characters token of its own: "a&lt;b" gives three. m_textLength of -1 says
// that the text is the single code point in m_entity rather than a run in the buffer.
[[gnu::always_inline]] inline SheetScanner::Step SheetScanner::entity(Token &token)
{
    if (m_depth == 0)
        fallBack();
    const qsizetype p = m_pos;
    qsizetype end = p + 1;
    // The search is bounded, so a stray "&" is given up after a few bytes instead of being scanned
    // to the next ";". The longest code point in plain hex form, "&#x10FFFF;", has its ";" at
    // offset 9.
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
        // Seven digits are enough for the highest code point in decimal, 1114111, and seven hex
        // digits still fit in 32 bits, so the sum below cannot overflow. Longer forms padded with
        // zeros go to fallBack().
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
            // For "&#x41;" this gives 4, then 4 * 16 + 1 = 65, the letter A.
            code = code * (hex ? 16 : 10) + char32_t(d);
        }
        // The characters XML 1.0 permits; zero, most control characters and the surrogates are
        // excluded.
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

// A run ends at "<", "&" or the end of the data at hand, so one cell's text may arrive as several
// Characters tokens, and whoever collects it has to join them.
[[gnu::always_inline]] inline SheetScanner::Step SheetScanner::text(Token &token)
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
    // White space between the declaration, comments and the root gives no token.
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

// Stores a pointer into the buffer, not a copy, so the text has to be used before next() is called
// again. The ASCII check stops at the first byte of 0x80 or above; an empty run counts as ASCII.
[[gnu::always_inline]] inline void SheetScanner::setText(qsizetype from, qsizetype to)
{
    m_text = m_buf.constData() + from;
    m_textLength = to - from;
    m_textAscii = true;
    for (qsizetype k = 0; k < m_textLength && m_textAscii; ++k)
        m_textAscii = uchar(m_text[k]) < 0x80;
}

} // namespace Xlsx::detail
