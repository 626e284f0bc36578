#include "providers.h"

#include "models/priest.h"
#include "services/auth_service.h"
#include "services/database_service.h"

Providers::Providers(DatabaseService &database, AuthService &auth, QObject *parent,
                     int dayCheckMs)
    : QObject(parent), m_db(database), m_auth(auth), m_dayCheckMs(dayCheckMs)
{
    // Released before the resets below: they read for the new priest at once.
    connect(&auth, &AuthService::currentPriestChanged, this, [this] { setHeld(false); });
    connect(&auth, &AuthService::sessionLapsed, this, [this] { setHeld(true); });
    connect(&auth, &AuthService::sessionResumed, this, [this] { setHeld(false); });

    // -- confessor providers: set-up --
    setUpConfessorProviders();
    // -- confession providers: set-up --
    setUpConfessionProviders();
    // -- statistics providers: set-up --
    setUpStatisticsProviders();
    // -- birthday providers: set-up --
    setUpBirthdayProviders();
    // -- year providers: set-up --
    setUpYearProviders();
}

Providers::~Providers() = default;

DateTime Providers::now() const
{
    return m_db.clock().now();
}

void Providers::setHeld(bool held)
{
    // These pointers are used unchecked, so the set-up steps must have filled them first.
    for (Provider *p :
         {m_confessors, m_statistics, m_todayBirthdays, m_yearStatistics, m_driftingConfessors})
        p->setHeld(held);
    // A family also remembers the flag, so an entry made during a lapse starts held.
    m_confessorFamily.setHeld(held);
    m_searchConfessorsFamily.setHeld(held);
    m_confessorConfessionsFamily.setHeld(held);
    m_dayConfessionsFamily.setHeld(held);
    m_calendarMonthFamily.setHeld(held);
}
