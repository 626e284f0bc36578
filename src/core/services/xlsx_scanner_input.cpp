// The scanner's bytes: the chunks of the part, checked as UTF-8 and as the
// characters XML allows, and the declaration before the root.
#include "services/xlsx_scanner.h"

namespace Xlsx::detail {

// Drops what has been read, adds the next chunk; false at the part's end.
// The token being read starts at m_pos and is read again from there.
bool SheetScanner::more()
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
void SheetScanner::validate()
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
void SheetScanner::start()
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
void SheetScanner::declaration(QByteArrayView text)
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
qsizetype SheetScanner::find(const char *what, qsizetype from) const
{
    const qsizetype at =
        QByteArrayView(m_buf.constData(), m_valid).indexOf(QByteArrayView(what), from);
    return at;
}

// -1: not enough bytes yet; 0: no; 1: yes.
int SheetScanner::startsWith(qsizetype at, const char *literal) const
{
    for (qsizetype k = 0; literal[k] != '\0'; ++k) {
        if (at + k >= m_valid)
            return -1;
        if (bytes()[at + k] != literal[k])
            return 0;
    }
    return 1;
}

} // namespace Xlsx::detail
