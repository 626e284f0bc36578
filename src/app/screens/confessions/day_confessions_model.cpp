/*
 * Serves a day's confessions to QML by role, working out labels, tones and texts from the stored
 * row at each read instead of keeping them. A new reading goes to the keyed base class with two
 * functions: one gives a row's identity, the other tells whether its card would look different.
 */
#include "day_confessions_model.h"

#include "models/confession_labels.h"

namespace {
// Compares the fields that data() turns into roles; the id is left out because it is the key. A
// field shown by a new role belongs here too, or a change in it alone would not count as a
// difference.
bool showsDifferently(const DayConfession &a, const DayConfession &b)
{
    return a.confessorName != b.confessorName || a.date != b.date || a.time != b.time ||
           a.duration != b.duration || a.status != b.status ||
           a.spiritualState != b.spiritualState;
}
} // namespace

QVariant DayConfessionsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const DayConfession &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case Qt::DisplayRole:
    case ConfessorNameRole:
        return row.confessorName;
    case StatusLabelRole:
        return ConfessionLabels::statusLabel(row.status);
    case StatusToneRole:
        return int(ConfessionLabels::statusTone(row.status));
    case StateLabelRole:
        return ConfessionLabels::spiritualStateLabel(row.spiritualState);
    case StateToneRole:
        return int(ConfessionLabels::spiritualStateTone(row.spiritualState));
    case DateTextRole:
        return dateText(row);
    case TimeTextRole:
        return row.time;
    case DurationTextRole:
        return durationText(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> DayConfessionsModel::roleNames() const
{
    // Qt::DisplayRole is answered in data() but gets no name here, so QML reaches the name as
    // confessorName.
    return {{IdRole, "confessionId"},          {ConfessorNameRole, "confessorName"},
            {StatusLabelRole, "statusLabel"},  {StatusToneRole, "statusTone"},
            {StateLabelRole, "stateLabel"},    {StateToneRole, "stateTone"},
            {DateTextRole, "dateText"},        {TimeTextRole, "timeText"},
            {DurationTextRole, "durationText"}};
}

void DayConfessionsModel::setRows(const QList<DayConfession> &rows)
{
    applyReading(
        m_rows, rows, [](const DayConfession &c) { return std::optional<qint64>(c.id); },
        showsDifferently);
}

QString DayConfessionsModel::dateText(const DayConfession &row)
{
    return row.date.value_or(QStringLiteral("لا يوجد"));
}

QString DayConfessionsModel::durationText(const DayConfession &row)
{
    // The stored text is shown unparsed: "20" reads "20 دقيقة", and an absent duration reads "0
    // دقيقة".
    return row.duration.value_or(QStringLiteral("0")) + QStringLiteral(" دقيقة");
}
