#include "confession_labels.h"

#include "confession.h"
#include "utils/row.h"

namespace ConfessionLabels {
namespace {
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
            t.append({s.code, s.listLabel, s.tone});
        // Not statuses, yet named when found there; their tone is the default.
        t.append({ConfessionCodes::kGood, QStringLiteral("جيد"), Tone::Neutral});
        t.append({ConfessionCodes::kMedium, QStringLiteral("متوسط"), Tone::Neutral});
        t.append({ConfessionCodes::kDifficult, QStringLiteral("صعب"), Tone::Neutral});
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

Tone::Value statusTone(const QVariant &status)
{
    const auto code = codeOf(status);
    const Entry *e = code ? find(*code) : nullptr;
    return e ? e->tone : Tone::Neutral;
}

QString spiritualStateLabel(const QVariant &state)
{
    return ConfessionCodes::spiritualStateListLabel(codeOf(state));
}

Tone::Value spiritualStateTone(const QVariant &state)
{
    return ConfessionCodes::spiritualStateTone(codeOf(state));
}

QString historyStatusLabel(const QString &status)
{
    const ConfessionCodes::Entry *e = ConfessionCodes::findStatus(status);
    return e ? e->listLabel : status;
}

Tone::Value historyStatusTone(const QString &status)
{
    const ConfessionCodes::Entry *e = ConfessionCodes::findStatus(status);
    return e ? e->tone : Tone::Muted;
}

} // namespace ConfessionLabels
