/*
 * Translates marital-status codes to labels and back through one small table, scanned in order; a
 * text without a match is handed back unchanged in both directions.
 */
#include "marital_status.h"

#include <array>
#include <utility>

namespace MaritalStatus {
namespace {
const std::array<std::pair<QString, QString>, 4> &table()
{
    static const std::array<std::pair<QString, QString>, 4> entries{{
        {kSingle, QStringLiteral("أعزب")},
        {kMarried, QStringLiteral("متزوج")},
        {kDivorced, QStringLiteral("مطلق")},
        {kWidowed, QStringLiteral("أرمل")},
    }};
    return entries;
}
} // namespace

const QStringList &codes()
{
    // Kept separately from the table, so a new code must be added to both.
    static const QStringList list{kSingle, kMarried, kDivorced, kWidowed};
    return list;
}

QString label(const QString &code)
{
    for (const auto &[c, l] : table())
        if (c == code)
            return l;
    return code;
}

QString codeForLabel(const QString &text)
{
    // The comparison is exact: a label with a trailing space finds no code and is returned with
    // its space.
    for (const auto &[c, l] : table())
        if (l == text)
            return c;
    return text;
}

} // namespace MaritalStatus
