#pragma once

#include "date_time.h"

// Where the current time comes from.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual DateTime now() const = 0;
};

// The system's own time: what the application reads. Tests and benchmarks
// bring a clock they can set instead.
class SystemClock : public TimeSource {
public:
    DateTime now() const override;
};

class Clock {
public:
    // The system's current local time.
    static DateTime systemNow();

    // Once, at start-up, before any thread runs: lets the C library keep the
    // system's time zone instead of looking it up again for every local time
    // (on Linux an unset TZ costs a file check per conversion, about twenty times
    // the conversion itself). Does nothing where TZ is set or not used.
    static void cacheSystemTimeZone();
};
