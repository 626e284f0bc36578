#include "dashboard_screen_state.h"

#include "config/app_routes.h"
#include "providers/providers.h"
#include "services/auth_service.h"
#include "utils/futures.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>

namespace {
// Card → the route it opens.
const QList<std::pair<QString, QString>> kCardRoutes = {
    {QStringLiteral("dailyTable"), AppRoutes::kDailyTable},
    {QStringLiteral("confessors"), AppRoutes::kConfessors},
    {QStringLiteral("confessions"), AppRoutes::kConfessionsOfDay},
    {QStringLiteral("followup"), AppRoutes::kFollowup},
    {QStringLiteral("settings"), AppRoutes::kSettings},
    {QStringLiteral("birthdays"), AppRoutes::kBirthdays},
    {QStringLiteral("spiritualLaw"), AppRoutes::kSpiritualLaw},
    {QStringLiteral("statistics"), AppRoutes::kStatistics},
    {QStringLiteral("calendar"), AppRoutes::kCalendar},
};
} // namespace

DashboardScreenState::DashboardScreenState(QObject *parent, const ScreenCollaborators &with)
    : ScreenState(parent, with)
{
    whenReady([this] {
        connect(&auth(), &AuthService::currentPriestChanged, this,
                &DashboardScreenState::priestChanged);
        connect(&auth(), &AuthService::currentPriestUpdated, this,
                &DashboardScreenState::priestChanged);
        m_figures.set(providers().statisticsProvider());
        QTimer::singleShot(kPrepareScreensMs, this, &DashboardScreenState::prepareYearScreens);
    });
}

void DashboardScreenState::prepareYearScreens()
{
    // The year's screens have the most parts of all: their types are loaded in
    // the background while the dashboard is idle and kept, so the first tap on
    // their cards shows them as fast as any later one.
    auto *engine = qmlEngine(this);
    if (!engine)
        return;
    for (const QString &route : {AppRoutes::kStatistics, AppRoutes::kCalendar})
        new QQmlComponent(engine, AppRoutes::generateRoute(route).url,
                          QQmlComponent::Asynchronous, this);
}

// The lapsed session's priest stays greeted while his password is asked.
static const std::optional<Priest> &shownPriest(const AuthService &auth)
{
    return auth.currentPriest() ? auth.currentPriest() : auth.lapsedPriest();
}

QString DashboardScreenState::priestName() const
{
    const auto &priest = shownPriest(auth());
    return priest ? priest->fullName : QString();
}

QString DashboardScreenState::churchName() const
{
    const auto &priest = shownPriest(auth());
    return priest ? priest->churchName : QString();
}

QString DashboardScreenState::todayText() const
{
    const DateTime today = now().toLocal();
    return QString::number(today.year()) + QLatin1Char('-') + QString::number(today.month()) +
           QLatin1Char('-') + QString::number(today.day());
}

QString DashboardScreenState::figure(const QVariant &count)
{
    return QString::number(count.isValid() && !count.isNull() ? count.toLongLong() : 0);
}

QStringList DashboardScreenState::cards()
{
    QStringList out;
    for (const auto &[card, route] : kCardRoutes)
        out.append(card);
    return out;
}

QString DashboardScreenState::cardRoute(const QString &card)
{
    for (const auto &[name, route] : kCardRoutes) {
        if (name == card)
            return route;
    }
    return {};
}

void DashboardScreenState::open(const QString &card)
{
    const QString route = cardRoute(card);
    if (!route.isEmpty())
        navigate(route);
}

void DashboardScreenState::logout()
{
    // Resumes only if the screen is still shown. The priest is forgotten either
    // way; a stored session that could not be removed is said so.
    guard(auth().logout())
        .then(this, [this] { navigate(AppRoutes::kLogin, {}, PushAndRemoveAll); })
        .onFailed(this, [this] {
            showError(failureText(std::current_exception(), {}));
            navigate(AppRoutes::kLogin, {}, PushAndRemoveAll);
        });
}
