#pragma once

#include "screens/common/screen_state.h"

#include <QUrl>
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

public:
    // After this delay the figures and the register are read afresh.
    static constexpr int kRefreshDelayMs = 500;

    explicit DashboardScreenState(QObject *parent = nullptr);

    // Empty without a logged-in priest.
    QString priestName() const;
    QString churchName() const;
    // Today as year-month-day without leading zeros ("2025-3-7").
    QString todayText() const;

    // The plain decimal text of a snapshot's count; "0" when it is missing.
    Q_INVOKABLE static QString figure(const QVariantMap &snapshot, const QString &key);

    // The cards that lead to other screens, by name: "dailyTable" (today's
    // schedule), "confessors", "confessions", "followup", "settings",
    // "birthdays", "spiritualLaw".
    static QStringList cards();
    // Where a card leads: { url, properties } of its screen, or of the "no such
    // page" page while that screen is not part of the application.
    Q_INVOKABLE static QVariantMap destination(const QString &card);
    // Opens the card's destination on top of the dashboard (signal openScreen).
    Q_INVOKABLE void open(const QString &card);

    // The answer yes of the logout question: ends the session, then the login
    // screen alone.
    Q_INVOKABLE void logout();

signals:
    void priestChanged();
    void todayChanged();
    void openScreen(const QUrl &url, const QVariantMap &properties);
};
