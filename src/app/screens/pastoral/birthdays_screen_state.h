#pragma once

#include "models/confessor.h"
#include "providers/list_status.h"
#include "providers/watched_source.h"
#include "screens/common/keyed_list_model.h"
#include "screens/common/screen_state.h"

#include <QPointer>

class Provider;

// Today's birthdays as cards.
class BirthdayListModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the birthdays screen")

public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        FullNameRole,
        InitialRole,
        BirthdayRole, // day/month without leading zeros
        Phone1Role,
        WhatsappRole,
    };

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const override { return int(m_items.size()); }
    const QList<Confessor> &items() const { return m_items; }
    void setItems(const QList<Confessor> &items);

    // "15/3" for the 15th of March; empty without a birth date.
    static QString dayAndMonth(const std::optional<DateTime> &birthDate);

private:
    QList<Confessor> m_items;
};

// The confessors whose birthday is today, with a WhatsApp greeting for each. The
// list follows todayBirthdaysProvider, which reads again after a change to the
// register and once the local date has moved on.
class BirthdaysScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(BirthdayListModel *confessors READ confessors CONSTANT)
    Q_PROPERTY(ListStatus::Value status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString error READ error NOTIFY statusChanged)

public:
    explicit BirthdaysScreenState(QObject *parent = nullptr, const ScreenCollaborators &with = {});

    BirthdayListModel *confessors() { return &m_model; }
    ListStatus::Value status() const { return m_list.status(); }
    QString error() const { return m_list.error(); }

    // The birthday greeting addressed to `fullName`.
    static QString greetingMessage(const QString &fullName);
    // The card's WhatsApp button.
    Q_INVOKABLE void openBirthdayWhatsApp(const QString &fullName, const QString &whatsapp);

signals:
    void statusChanged();

private:
    void watchSource();
    void follow();

    BirthdayListModel m_model;
    WatchedSource m_source{this, [this] { follow(); }};
    ListFollow m_list;
};
