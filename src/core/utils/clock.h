#pragma once

#include "date_time.h"

// The application's one source of the current time. Every rule that reads the
// time asks here, so tests can pin it.
class Clock {
public:
    // The current local time (or the pinned one).
    static DateTime now();

    // Pins the clock: now() returns `at` until it is moved or released.
    static void setNow(const DateTime &at);
    // Moves a pinned clock forward (or backward with a negative value).
    static void advanceSeconds(qint64 seconds);
    // Back to the system clock.
    static void reset();
    static bool isPinned();

    // Once, at start-up, before any thread runs: lets the C library keep the
    // system's time zone instead of looking it up again for every local time
    // (on Linux an unset TZ costs a file check per conversion, about twenty times
    // the conversion itself). Does nothing where TZ is set or not used.
    static void cacheSystemTimeZone();
};
