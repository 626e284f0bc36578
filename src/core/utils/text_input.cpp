#include "text_input.h"

#include <algorithm>

namespace TextInput {
namespace {
bool isLineBreak(char32_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

// The embeddings and overrides (U+202A to U+202E) and the isolates (U+2066 to
// U+2069): inside a name they would turn around the text drawn after it.
bool isDirectionControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Walks the text by code point (format characters beyond the BMP exist, e.g.
// the tag characters) and keeps what `keep` returns.
template <class F> QString mapCodePoints(const QString &text, F keep)
{
    QString out;
    out.reserve(text.size());
    const auto points = text.toUcs4();
    for (qsizetype i = 0; i < points.size(); ++i) {
        char32_t c = points.at(i);
        // "\r\n" is one break.
        if (c == u'\r' && i + 1 < points.size() && points.at(i + 1) == u'\n')
            continue;
        if (const std::optional<char32_t> kept = keep(c)) {
            const char32_t k = *kept;
            out.append(QString::fromUcs4(&k, 1));
        }
    }
    return out;
}
} // namespace

bool isBlank(const QString &text)
{
    const auto points = text.toUcs4();
    return std::all_of(points.cbegin(), points.cend(), [](char32_t c) {
        return QChar::isSpace(c) || QChar::category(c) == QChar::Other_Format ||
               QChar::category(c) == QChar::Other_Control;
    });
}

QString cleanLine(const QString &text)
{
    return mapCodePoints(text, [](char32_t c) -> std::optional<char32_t> {
        if (isLineBreak(c) || c == u'\t')
            return U' ';
        if (QChar::category(c) == QChar::Other_Control || isDirectionControl(c))
            return std::nullopt;
        return c;
    });
}

QString cleanLines(const QString &text)
{
    return mapCodePoints(text, [](char32_t c) -> std::optional<char32_t> {
        if (isLineBreak(c))
            return U'\n';
        if (c != u'\t' && QChar::category(c) == QChar::Other_Control)
            return std::nullopt;
        return c;
    });
}

QString tooLongMessage(const QString &label, int max)
{
    // "المهنة *": the mark of a required field is no part of its name.
    QString name = label.trimmed();
    if (name.endsWith(u'*'))
        name = name.chopped(1).trimmed();
    return QStringLiteral("«%1» لا يقبل أكثر من %2 حرف؛ اختصر النص")
        .arg(name, QString::number(max));
}

std::optional<QString> checkLength(const QString &text, int max, const QString &label)
{
    if (text.size() <= max)
        return std::nullopt;
    return tooLongMessage(label, max);
}

} // namespace TextInput
