#pragma once

#include "models/confessor.h"
#include "screens/common/keyed_list_model.h"

#include <QQmlEngine>

// The confessors shown as cards.
class ConfessorListModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the confessors list")

public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        FullNameRole,
        InitialRole,
        AgeTextRole,
        Phone1Role,
        MaritalStatusLabelRole,
        IsDeaconRole,
    };

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const override { return int(m_items.size()); }
    const QList<Confessor> &items() const { return m_items; }

    void setItems(const QList<Confessor> &items);

    // The pickers' one search rule: the confessors of `all` whose name holds
    // `text` (letter case aside) or whose first phone holds it as typed, in their
    // order; all of them while nothing but spaces is typed.
    static QList<Confessor> search(const QList<Confessor> &all, const QString &text);

    // What a card shows.
    static QString initialOf(const QString &fullName);
    static QString ageText(qint64 age);

private:
    QList<Confessor> m_items;
};
