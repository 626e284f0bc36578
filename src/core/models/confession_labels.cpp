/*
 * Turns a confession's status and spiritual-state codes into the texts and tones of the lists.
 * Day-list lookups go through a table built here from ConfessionCodes::statuses() plus three extra
 * rows, while the history functions ask ConfessionCodes::findStatus and so do not see those rows.
 * A status of kGood is therefore named and Neutral in the day list, whatever the history makes of
 * it.
 */
#include "confession_labels.h"

#include "confession.h"

namespace ConfessionLabels {
namespace {
const Entry *find(const QString &code)
{
    // The first match wins, so a row taken from ConfessionCodes goes before the three appended
    // ones. The returned pointer stays valid because the table is static and const.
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

QString statusLabel(const std::optional<QString> &status)
{
    if (!status)
        return QStringLiteral("عادي");
    // A present but unknown text is shown as stored, so only an absent status gets the default
    // word above.
    const Entry *e = find(*status);
    return e ? e->label : *status;
}

Tone::Value statusTone(const std::optional<QString> &status)
{
    const Entry *e = status ? find(*status) : nullptr;
    return e ? e->tone : Tone::Neutral;
}

QString spiritualStateLabel(const std::optional<QString> &state)
{
    return ConfessionCodes::spiritualStateListLabel(state);
}

Tone::Value spiritualStateTone(const std::optional<QString> &state)
{
    return ConfessionCodes::spiritualStateTone(state);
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
