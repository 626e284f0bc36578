/*
 * Builds the run's services and keeps the given clock in use until their destruction.
 */
#include "app_services.h"

AppServices::AppServices(DatabaseWatch *watch, const TimeSource *clock)
    : m_database(m_changes, watch), m_auth(m_database, m_secureStorage)
{
    Clock::use(clock);
}

AppServices::~AppServices()
{
    Clock::use(nullptr);
}
