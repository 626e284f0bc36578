#pragma once

#include "providers/watched_source.h"
#include "screens/common/screen_state.h"

#include <QVariantMap>

// The main screen: greets the logged-in priest, shows the live figures, leads to
// every working area and logs out. It holds no data of its own: the figures come
// from the statistics provider, the priest from AuthService.
class DashboardScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString priestName READ priestName NOTIFY priestChanged)
    Q_PROPERTY(QString churchName READ churchName NOTIFY priestChanged)
    Q_PROPERTY(QString todayText READ todayText NOTIFY todayChanged)
    // The statistics provider, watched while the dashboard exists: its stream
    // runs only then.
    Q_PROPERTY(Provider *figures READ figures CONSTANT)

public:
    explicit DashboardScreenState(QObject *parent = nullptr, const ScreenCollaborators &with = {});

    // Empty without a logged-in priest.
    QString priestName() const;
    QString churchName() const;
    // Today as year-month-day without leading zeros ("2025-3-7").
    QString todayText() const;
    Provider *figures() const { return m_figures.get(); }

    // The plain decimal text of a count of the snapshot; "0" while there is none.
    Q_INVOKABLE static QString figure(const QVariant &count);

    // The cards that lead to other screens, by name: "dailyTable" (today's
    // schedule), "confessors", "confessions", "followup", "settings",
    // "birthdays", "spiritualLaw", "statistics", "calendar".
    static QStringList cards();
    // The route a card opens; empty for a name that is no card.
    Q_INVOKABLE static QString cardRoute(const QString &card);
    // Opens the card's route on top of the dashboard.
    Q_INVOKABLE void open(const QString &card);

    // The answer yes of the logout question: ends the session, then the login
    // screen alone.
    Q_INVOKABLE void logout();

signals:
    void priestChanged();
    void todayChanged();

private:
    // After the first figures, with the window idle.
    static constexpr int kPrepareScreensMs = 1500;
    void prepareYearScreens();

    // The date is read again with every snapshot, so it turns at midnight.
    WatchedSource m_figures{this, [this] { emit todayChanged(); }};
};
