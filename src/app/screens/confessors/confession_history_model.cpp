/*
 * Serves confessions to QML by role, as ready display texts, a status label and a tone, and hands
 * each new reading to the keyed base class to be worked into m_items.
 */
#include "confession_history_model.h"

#include "models/confession_labels.h"

QVariant ConfessionHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    const Confession &c = m_items.at(index.row());
    switch (role) {
    case IdRole:
        return c.idOrZero();
    case Qt::DisplayRole:
    case DateTextRole:
        return c.dateText();
    case TimeTextRole:
        return timeText(c.confessionTime);
    case StatusLabelRole:
        return ConfessionLabels::historyStatusLabel(c.status);
    case StatusToneRole:
        // The cast gives QML a plain number instead of an enum type.
        return int(ConfessionLabels::historyStatusTone(c.status));
    default:
        return {};
    }
}

QHash<int, QByteArray> ConfessionHistoryModel::roleNames() const
{
    return {{IdRole, "confessionId"},
            {DateTextRole, "dateText"},
            {TimeTextRole, "timeText"},
            {StatusLabelRole, "statusLabel"},
            {StatusToneRole, "statusTone"}};
}

QString ConfessionHistoryModel::timeText(const TimeOfDay &time)
{
    return QString::number(time.hour) + QLatin1Char(':') + twoDigits(time.minute);
}

void ConfessionHistoryModel::setItems(const QList<Confession> &items)
{
    // Rows are matched by id; one whose id stays but whose content differs under == counts as
    // changed.
    applyReading(
        m_items, items, [](const Confession &c) { return c.id; },
        [](const Confession &a, const Confession &b) { return !(a == b); }, Moves::StartOver);
}
