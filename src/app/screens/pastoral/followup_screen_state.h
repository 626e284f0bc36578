#pragma once

#include "followup_list_model.h"
#include "providers/list_status.h"
#include "providers/watched_source.h"
#include "screens/common/screen_state.h"

#include <QPointer>

class Provider;

// Who has stayed away: the logged-in priest's register narrowed by one of four
// tabs, with a WhatsApp reminder for each confessor.
//
// The screen watches the register's provider, which reads again by itself after
// a change to the register; each new reading and each change of tab filters the
// list in memory (nothing is read from the database for a tab).
class FollowupScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QStringList filterLabels READ filterLabels CONSTANT)
    Q_PROPERTY(FollowupListModel *confessors READ confessors CONSTANT)
    Q_PROPERTY(ListStatus::Value status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString error READ error NOTIFY statusChanged)

public:
    explicit FollowupScreenState(QObject *parent = nullptr, const ScreenCollaborators &with = {});

    int filter() const { return m_filter; }
    void setFilter(int filter);
    static QStringList filterLabels();
    FollowupListModel *confessors() { return &m_model; }
    ListStatus::Value status() const { return m_list.status(); }
    QString error() const { return m_list.error(); }

    // The reminder to book a confession, addressed to `fullName`.
    static QString reminderMessage(const QString &fullName);
    // The card's WhatsApp button.
    Q_INVOKABLE void openWhatsApp(const QString &fullName, const QString &whatsapp);

signals:
    void filterChanged();
    void statusChanged();

private:
    void watchSource();
    // `anotherList`: the filter changed, so the rows are laid out afresh.
    void follow(bool anotherList = false);

    int m_filter = FollowupListModel::All;
    FollowupListModel m_model;
    WatchedSource m_source{this, [this] { follow(); }};
    ListFollow m_list;
};
