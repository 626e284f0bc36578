#pragma once

#include "models/confession.h"

#include <QAbstractListModel>
#include <QQmlEngine>

// A confessor's confessions as the details show them, newest first. A new
// reading that only adds and removes rows (a booking, a delete) is applied as
// those insertions and removals, so the page keeps its place; anything else
// starts the list over.
class ConfessionHistoryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the confessor details")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        DateTextRole,
        TimeTextRole,
        StatusLabelRole,
        StatusToneRole, // a Tone::Value, as an int
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_items.size()); }
    const QList<Confession> &items() const { return m_items; }
    void setItems(const QList<Confession> &items);

    // The hour without padding and the minute with two digits ("9:05").
    static QString timeText(const TimeOfDay &time);

signals:
    void countChanged();

private:
    bool applyAsInsertsAndRemovals(const QList<Confession> &items);

    QList<Confession> m_items;
};
