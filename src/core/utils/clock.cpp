/*
 * Reads the system clock in microseconds as a local DateTime, and on Linux can pin TZ for the
 * process.
 */
#include "clock.h"

#include <QFile>

#include <chrono>

DateTime SystemClock::now() const
{
    return Clock::systemNow();
}

DateTime Clock::systemNow()
{
    using namespace std::chrono;
    const qint64 us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return DateTime::fromMicrosecondsSinceEpoch(us);
}

void Clock::cacheSystemTimeZone()
{
#if defined(Q_OS_LINUX)
    // A TZ set but empty counts as unset here and is replaced too; without the file, TZ stays as
    // it was.
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
#endif
}
