#pragma once

#include "models/day_confession.h"
#include "screens/common/keyed_list_model.h"

#include <QQmlEngine>

// The confessions of one day as cards: the day's confessions with the texts and
// tones each card shows.
class DayConfessionsModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the day list")

public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        ConfessorNameRole,
        StatusLabelRole,
        StatusToneRole, // a Tone::Value, as an int
        StateLabelRole,
        StateToneRole,  // likewise
        DateTextRole,
        TimeTextRole,
        DurationTextRole,
    };

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const override { return int(m_rows.size()); }
    const QList<DayConfession> &rows() const { return m_rows; }
    // A new reading: kept confessions keep their cards, so a reading after a
    // change elsewhere does not move the view.
    void setRows(const QList<DayConfession> &rows);
    void clear() { setRows({}); }

    // What a card shows of a confession.
    static QString dateText(const DayConfession &row);
    static QString durationText(const DayConfession &row);

private:
    QList<DayConfession> m_rows;
};
