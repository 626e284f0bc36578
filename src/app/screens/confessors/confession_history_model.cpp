#include "confession_history_model.h"

#include "models/confession_labels.h"

#include <QSet>

int ConfessionHistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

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
    const int before = count();
    if (!applyAsInsertsAndRemovals(items)) {
        beginResetModel();
        m_items = items;
        endResetModel();
    }
    if (before != count())
        emit countChanged();
}

bool ConfessionHistoryModel::applyAsInsertsAndRemovals(const QList<Confession> &items)
{
    // Rows are matched by id: every row needs one, once.
    QSet<qint64> incoming;
    incoming.reserve(items.size());
    for (const Confession &c : items) {
        if (!c.id || incoming.contains(*c.id))
            return false;
        incoming.insert(*c.id);
    }
    QSet<qint64> shown;
    shown.reserve(m_items.size());
    for (const Confession &c : std::as_const(m_items)) {
        if (!c.id)
            return false;
        shown.insert(*c.id);
    }
    // The rows on both sides must keep their order.
    QList<qint64> keptBefore, keptAfter;
    for (const Confession &c : std::as_const(m_items)) {
        if (incoming.contains(*c.id))
            keptBefore.append(*c.id);
    }
    for (const Confession &c : items) {
        if (shown.contains(*c.id))
            keptAfter.append(*c.id);
    }
    if (keptBefore != keptAfter)
        return false;

    // Runs of rows gone, from the end so that earlier rows keep their place.
    for (int last = int(m_items.size()) - 1; last >= 0;) {
        if (incoming.contains(*m_items.at(last).id)) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !incoming.contains(*m_items.at(first - 1).id))
            --first;
        beginRemoveRows({}, first, last);
        m_items.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }
    // Runs of new rows, in place.
    for (int i = 0; i < items.size(); ++i) {
        if (shown.contains(*items.at(i).id))
            continue;
        int end = i + 1;
        while (end < items.size() && !shown.contains(*items.at(end).id))
            ++end;
        beginInsertRows({}, i, end - 1);
        m_items.insert(i, end - i, Confession());
        for (int k = i; k < end; ++k)
            m_items[k] = items.at(k);
        endInsertRows();
        i = end - 1;
    }
    // The kept rows take their new values; only those that changed are redrawn.
    for (int i = 0; i < items.size(); ++i) {
        if (m_items.at(i) == items.at(i))
            continue;
        m_items[i] = items.at(i);
        emit dataChanged(index(i), index(i));
    }
    return true;
}
