#include "confession_labels.h"

#include "confession.h"
#include "utils/row.h"

namespace ConfessionLabels {
namespace {
const QString kOtherColor = QStringLiteral("blue");

std::optional<QString> codeOf(const QVariant &value)
{
    if (Row::isNullValue(value))
        return std::nullopt;
    return value.toString();
}

const Entry *find(const QString &code)
{
    for (const Entry &e : statusTable())
        if (e.code == code)
            return &e;
    return nullptr;
}
} // namespace

const QList<Entry> &statusTable()
{
    static const QList<Entry> table = [] {
        QList<Entry> t;
        for (const ConfessionCodes::Entry &s : ConfessionCodes::statuses())
            t.append({s.code, s.listLabel, s.color});
        // Not statuses, yet named when found there; their colour is the default.
        t.append({ConfessionCodes::kGood, QStringLiteral("جيد"), kOtherColor});
        t.append({ConfessionCodes::kMedium, QStringLiteral("متوسط"), kOtherColor});
        t.append({ConfessionCodes::kDifficult, QStringLiteral("صعب"), kOtherColor});
        return t;
    }();
    return table;
}

QString statusLabel(const QVariant &status)
{
    const auto code = codeOf(status);
    if (!code)
        return QStringLiteral("عادي");
    const Entry *e = find(*code);
    return e ? e->label : *code;
}

QString statusColor(const QVariant &status)
{
    const auto code = codeOf(status);
    const Entry *e = code ? find(*code) : nullptr;
    return e ? e->color : kOtherColor;
}

QString spiritualStateLabel(const QVariant &state)
{
    return ConfessionCodes::spiritualStateListLabel(codeOf(state));
}

QString spiritualStateColor(const QVariant &state)
{
    return ConfessionCodes::spiritualStateColor(codeOf(state));
}

} // namespace ConfessionLabels
