/*
 * Takes off the sign and the base prefix, then builds the value digit by digit with a range check
 * ahead of each step, so that no signed overflow can happen.
 */
#include "number_parsing.h"

std::optional<qint64> parseInteger(const QString &text)
{
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i + 1 < s.size() && s[i] == QLatin1Char('0') &&
        (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // A bare sign, a bare "0x" and an empty text all end here: without a digit there is no number.
    if (i >= s.size())
        return std::nullopt;

    // Accumulate as a negative value so that the minimum of 64 bits fits.
    qint64 value = 0;
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        // Division rounds towards zero, so this bound is exact. With value -922337203685477580 in
        // base 10, digit 8 gives exactly kMin and passes; digit 9 raises the bound to
        // -922337203685477579 and is refused.
        if (value < (kMin + digit) / base)
            return std::nullopt;
        value = value * base - digit;
    }
    if (negative)
        return value;
    // Positive 2^63 has no 64-bit form, and negating kMin would overflow.
    if (value == kMin)
        return std::nullopt;
    return -value;
}
