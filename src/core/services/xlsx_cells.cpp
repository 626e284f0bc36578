#include "services/xlsx_cells.h"

#include <array>
#include <charconv>
#include <cmath>

namespace Xlsx::detail {

namespace {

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

} // namespace

[[noreturn]] void refuseTooManyCells()
{
    refuse(QStringLiteral("الملف يحتوي على عدد من الخلايا يتجاوز الحد المسموح به"));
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

} // namespace Xlsx::detail
