#pragma once

#include "models/confession.h"
#include "screens/common/keyed_list_model.h"

#include <QQmlEngine>

// A confessor's confessions as the details show them, newest first. A reading
// that moves a row (an edit changed its date) starts the list over.
class ConfessionHistoryModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the confessor details")

public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        DateTextRole,
        TimeTextRole,
        StatusLabelRole,
        StatusToneRole, // a Tone::Value, as an int
    };

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const override { return int(m_items.size()); }
    const QList<Confession> &items() const { return m_items; }
    void setItems(const QList<Confession> &items);

    // The hour without padding and the minute with two digits ("9:05").
    static QString timeText(const TimeOfDay &time);

private:
    QList<Confession> m_items;
};
