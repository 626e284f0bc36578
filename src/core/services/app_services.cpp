#include "app_services.h"

AppServices::AppServices() : m_database(m_changes), m_auth(m_database, m_secureStorage) {}

AppServices::~AppServices() = default;
