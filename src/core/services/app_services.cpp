/*
 * Builds one run's services, falling back to its own system clock when given none.
 */
#include "app_services.h"

AppServices::AppServices(DatabaseWatch *watch, const TimeSource *clock)
    : m_clock(clock ? *clock : m_systemClock), m_database(m_changes, m_clock, watch),
      m_auth(m_database, m_secureStorage, m_clock)
{}

AppServices::~AppServices() = default;
