#pragma once

#include "models/confessor.h"

#include <QAbstractListModel>
#include <QQmlEngine>
#include <QSet>

// The confessors shown as cards. A new reading is applied as the smallest set of
// removals, insertions, moves and row changes that turns the shown list into it,
// so the view keeps its place and only the cards that changed are redrawn.
class ConfessorListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the confessors list")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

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

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_items.size()); }
    const QList<Confessor> &items() const { return m_items; }

    void setItems(const QList<Confessor> &items);

    // What a card shows.
    static QString initialOf(const QString &fullName);
    static QString ageText(qint64 age);

signals:
    void countChanged();

private:
    void applyReading(const QList<Confessor> &items);
    bool needsManySteps(const QList<Confessor> &items, const QSet<qint64> &incoming) const;
    void resetTo(const QList<Confessor> &items);
    void takeRecords(const QList<Confessor> &items);
    static bool sameIds(const QList<Confessor> &a, const QList<Confessor> &b);

    QList<Confessor> m_items;
};
