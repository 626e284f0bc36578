#pragma once

#include "pinned_clock.h"
#include "services/app_services.h"

// The clock of this benchmark program: its services are made with it, and it
// runs with the system's time until pinned.
inline PinnedClock &benchClock()
{
    static PinnedClock pinned;
    return pinned;
}

// The services of this benchmark program, made on first use.
inline AppServices &benchServices()
{
    static AppServices made(nullptr, &benchClock());
    return made;
}

// Closes the database file and makes the program's database service anew in
// place (everything made with the services keeps referring to it): the next
// statement opens the file of the APPDATA of the moment.
inline void reopenBenchDatabase()
{
    AppServices &all = benchServices();
    DatabaseService *service = &all.database();
    service->~DatabaseService();
    new (service) DatabaseService(all.changes(), all.clock());
}
