#pragma once

#include "models/confessor.h"
#include "screens/common/keyed_list_model.h"
#include "utils/date_time.h"

#include <QQmlEngine>

#include <optional>

// The follow-up list: which confessors a filter keeps, how long each has stayed
// away, and the cards that show them.
class FollowupListModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the follow-up screen")

public:
    // The tabs, in their order.
    enum Filter { All = 0, NeverConfessed = 1, Over60Days = 2, Over40Days = 3 };
    Q_ENUM(Filter)

    // A card's colour: green for the recent and those never confessed, orange
    // past 40 days, red past 60.
    enum Standing { Recent, Away40, Away60 };
    Q_ENUM(Standing)

    struct Entry {
        qint64 id = 0;
        QString fullName;
        QString whatsapp;
        std::optional<qint64> days; // whole days since the last confession
    };

    enum Roles {
        IdRole = Qt::UserRole + 1,
        FullNameRole,
        InitialRole,
        WhatsappRole,
        NeverConfessedRole,
        DaysRole,
        StandingRole,
    };

    using KeyedListModel::KeyedListModel;

    // Elapsed 24-hour periods since `last` at `now`, truncated toward zero (a
    // date in the future gives zero or less).
    static qint64 daysAway(const DateTime &last, const DateTime &now);
    static Standing standingOf(const std::optional<qint64> &days);
    static bool keeps(Filter filter, const std::optional<qint64> &days);
    // The confessors `filter` keeps at `now`, in the register's order.
    static QList<Entry> select(const QList<Confessor> &all, Filter filter, const DateTime &now);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const override { return int(m_items.size()); }
    const QList<Entry> &items() const { return m_items; }
    // A new reading of the list shown: kept rows stay in place.
    void setItems(const QList<Entry> &items);
    // Another filter's list.
    void replaceItems(const QList<Entry> &items) { replaceList(m_items, items); }

private:
    QList<Entry> m_items;
};
