#pragma once

#include "utils/row.h"

#include <QAbstractListModel>
#include <QQmlEngine>

// The confessions of one day as cards: each row map of the day's query with the
// texts and tones its card shows.
class DayConfessionsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the day list")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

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

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const Rows &rows() const { return m_rows; }
    // A new reading. The same confessions in the same order keep their cards
    // (only their texts are redrawn), so a reading after a change elsewhere does
    // not move the view.
    void setRows(const Rows &rows);
    void clear() { setRows({}); }

    // What a card shows of a row.
    static QString dateText(const Row &row);
    static QString durationText(const Row &row);

signals:
    void countChanged();

private:
    Rows m_rows;
};
