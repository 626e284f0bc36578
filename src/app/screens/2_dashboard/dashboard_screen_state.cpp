/*
 * Turns the logged-in priest, the clock and the providers into texts for the main screen, and card
 * names into pages to open. The constructor ties the change signals of AuthService and of the
 * statistics provider to this object's own signals, so names and date are worked out on each read
 * and not cached here. A card name goes through destination(), which picks an address with its
 * properties, and open() hands both to the view by a signal.
 */
#include "dashboard_screen_state.h"

#include "config/app_routes.h"
#include "providers/providers.h"
#include "services/auth_service.h"
#include "utils/clock.h"
#include "utils/futures.h"

#include <QFile>
#include <QTimer>

namespace {
// Card → the screen it opens. A screen whose file is not in the module yet opens
// the "no such page" page under its name; once the file lands, the card opens it.
const QList<std::pair<QString, QString>> kCardScreens = {
    {QStringLiteral("dailyTable"), QStringLiteral("DailyConfessionsTableScreen")},
    {QStringLiteral("confessors"), QStringLiteral("ConfessorsListScreen")},
    {QStringLiteral("confessions"), QStringLiteral("ConfessionsTodayScreen")},
    {QStringLiteral("followup"), QStringLiteral("FollowupScreen")},
    {QStringLiteral("settings"), QStringLiteral("SettingsScreen")},
    {QStringLiteral("birthdays"), QStringLiteral("BirthdaysScreen")},
    {QStringLiteral("spiritualLaw"), QStringLiteral("SpiritualLawScreen")},
};

QVariantMap asMap(const AppRoutes::Route &route)
{
    // open() reads these two keys back by name. A key renamed on one side only would give an empty
    // address there without any error.
    return {{QStringLiteral("url"), route.url}, {QStringLiteral("properties"), route.properties}};
}
} // namespace

DashboardScreenState::DashboardScreenState(QObject *parent) : ScreenState(parent)
{
    auto &providers = Providers::instance();
    connect(&AuthService::instance(), &AuthService::currentPriestChanged, this,
            &DashboardScreenState::priestChanged);
    // The date is read again with every snapshot, so it turns at midnight.
    connect(providers.statisticsProvider(), &Provider::changed, this,
            &DashboardScreenState::todayChanged);

    // Dropped with the state when the screen closes first.
    QTimer::singleShot(kRefreshDelayMs, this, [&providers] {
        // This runs after the constructor has returned. The captured reference stands for the
        // object that instance() gave, not for a local variable.
        providers.statisticsProvider()->refresh();
        providers.confessorsProvider()->refresh();
    });
}

QString DashboardScreenState::priestName() const
{
    const auto &priest = AuthService::instance().currentPriest();
    return priest ? priest->fullName : QString();
}

QString DashboardScreenState::churchName() const
{
    const auto &priest = AuthService::instance().currentPriest();
    return priest ? priest->churchName : QString();
}

QString DashboardScreenState::todayText() const
{
    // One reading of the clock serves all three parts; separate readings around midnight could mix
    // two days.
    const DateTime now = Clock::now().toLocal();
    return QString::number(now.year()) + QLatin1Char('-') + QString::number(now.month()) +
           QLatin1Char('-') + QString::number(now.day());
}

QString DashboardScreenState::figure(const QVariantMap &snapshot, const QString &key)
{
    // A value that is present but is no number also ends as "0", because toLongLong() returns 0
    // when it cannot convert.
    const QVariant v = snapshot.value(key);
    return QString::number(v.isValid() ? v.toLongLong() : 0);
}

QStringList DashboardScreenState::cards()
{
    QStringList out;
    for (const auto &[card, screen] : kCardScreens)
        out.append(card);
    return out;
}

QVariantMap DashboardScreenState::destination(const QString &card)
{
    for (const auto &[name, screen] : kCardScreens) {
        if (name != card)
            continue;
        const QString file = screen + QStringLiteral(".qml");
        // Looked up on each call. "settings" asks for SettingsScreen.qml among the resources;
        // without it, generateRoute() gets the bare name "SettingsScreen".
        if (QFile::exists(QStringLiteral(":/Qelvora/") + file))
            return asMap({AppRoutes::screenUrl(file), {}});
        return asMap(AppRoutes::generateRoute(screen));
    }
    // A name outside the table still yields a map with both keys, so open() needs no special case.
    return asMap(AppRoutes::generateRoute(card));
}

void DashboardScreenState::open(const QString &card)
{
    const QVariantMap d = destination(card);
    emit openScreen(d.value(QStringLiteral("url")).toUrl(),
                    d.value(QStringLiteral("properties")).toMap());
}

void DashboardScreenState::logout()
{
    // Resumes only if the screen is still shown.
    guard(AuthService::instance().logout()).then(this, [this] {
        emit navigate(QStringLiteral("/login"), ReplaceAll);
    });
}
