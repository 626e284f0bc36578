#pragma once

#include "services/auth_service.h"
#include "services/data_changes.h"
#include "services/database_service.h"
#include "services/secure_storage_service.h"
#include "utils/clock.h"

// The services of one run, made once and in the order they lean on each other:
// the clock, the change announcer and the secure store, the database that
// announces its writes, the authentication over both. Whoever starts a run (the
// application, a test program, a benchmark) makes one and hands its services
// on; nothing fetches them from anywhere else.
class AppServices {
public:
    // `watch`, when given, sees the database worker's statements (diagnosis,
    // tests); `clock`, when given, is the time the run reads instead of the
    // system's. Both must outlive the services.
    explicit AppServices(DatabaseWatch *watch = nullptr, const TimeSource *clock = nullptr);
    ~AppServices();
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    const TimeSource &clock() const { return m_clock; }
    DataChanges &changes() { return m_changes; }
    SecureStorageService &secureStorage() { return m_secureStorage; }
    DatabaseService &database() { return m_database; }
    AuthService &auth() { return m_auth; }

private:
    SystemClock m_systemClock;
    const TimeSource &m_clock;
    DataChanges m_changes;
    SecureStorageService m_secureStorage;
    DatabaseService m_database;
    AuthService m_auth;
};
