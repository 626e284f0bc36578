#pragma once

#include "date_time.h"

// Where the current time comes from.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual DateTime now() const = 0;
};

// The application's one reading of the current time. Every rule that reads the
// time asks here, and here reads the source the run's services were made with
// (AppServices): the system's own unless a run brings another.
class Clock {
public:
    // The current local time.
    static DateTime now();
    // The system's current local time, whatever the source.
    static DateTime systemNow();
    // The source now() reads from; nullptr for the system's.
    static void use(const TimeSource *source);

    // Once, at start-up, before any thread runs: lets the C library keep the
    // system's time zone instead of looking it up again for every local time
    // (on Linux an unset TZ costs a file check per conversion, about twenty times
    // the conversion itself). Does nothing where TZ is set or not used.
    static void cacheSystemTimeZone();
};
