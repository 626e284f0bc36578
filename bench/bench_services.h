#pragma once

#include "pinned_clock.h"
#include "services/app_services.h"

// The clock of this benchmark program: what Clock reads from its first use on.
inline PinnedClock &benchClock()
{
    static PinnedClock pinned;
    static const bool read = (Clock::use(&pinned), true);
    Q_UNUSED(read);
    return pinned;
}

// The services of this benchmark program, made on first use.
inline AppServices &benchServices()
{
    static AppServices made(nullptr, &benchClock());
    return made;
}
