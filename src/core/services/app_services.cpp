#include "app_services.h"

AppServices::AppServices(DatabaseWatch *watch)
    : m_database(m_changes, watch), m_auth(m_database, m_secureStorage)
{}

AppServices::~AppServices() = default;
