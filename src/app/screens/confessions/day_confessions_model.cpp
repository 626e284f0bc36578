#include "day_confessions_model.h"

#include "models/confession_labels.h"

namespace {
bool sameIds(const Rows &a, const Rows &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).value(QStringLiteral("id")) != b.at(i).value(QStringLiteral("id")))
            return false;
    return true;
}
} // namespace

int DayConfessionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DayConfessionsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.value(QStringLiteral("id")).toLongLong();
    case Qt::DisplayRole:
    case ConfessorNameRole:
        return row.value(QStringLiteral("confessor_name")).toString();
    case StatusLabelRole:
        return ConfessionLabels::statusLabel(row.value(QStringLiteral("status")));
    case StatusToneRole:
        return int(ConfessionLabels::statusTone(row.value(QStringLiteral("status"))));
    case StateLabelRole:
        return ConfessionLabels::spiritualStateLabel(row.value(QStringLiteral("spiritual_state")));
    case StateToneRole:
        return int(ConfessionLabels::spiritualStateTone(row.value(QStringLiteral("spiritual_state"))));
    case DateTextRole:
        return dateText(row);
    case TimeTextRole:
        return row.value(QStringLiteral("confession_time")).toString();
    case DurationTextRole:
        return durationText(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> DayConfessionsModel::roleNames() const
{
    return {{IdRole, "confessionId"},          {ConfessorNameRole, "confessorName"},
            {StatusLabelRole, "statusLabel"},  {StatusToneRole, "statusTone"},
            {StateLabelRole, "stateLabel"},    {StateToneRole, "stateTone"},
            {DateTextRole, "dateText"},        {TimeTextRole, "timeText"},
            {DurationTextRole, "durationText"}};
}

void DayConfessionsModel::setRows(const Rows &rows)
{
    if (sameIds(m_rows, rows)) {
        m_rows = rows;
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    const int before = count();
    beginResetModel();
    m_rows = rows;
    endResetModel();
    if (before != count())
        emit countChanged();
}

QString DayConfessionsModel::dateText(const Row &row)
{
    const QVariant date = row.value(QStringLiteral("confession_date"));
    if (Row::isNullValue(date))
        return QStringLiteral("لا يوجد");
    return date.toString().left(10);
}

QString DayConfessionsModel::durationText(const Row &row)
{
    const QVariant duration = row.value(QStringLiteral("duration"));
    const QString minutes = Row::isNullValue(duration) ? QStringLiteral("0") : duration.toString();
    return minutes + QStringLiteral(" دقيقة");
}
