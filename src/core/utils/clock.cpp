/*
 * Reads the time from a replaceable source held in one atomic pointer, or from the system clock
 * while that pointer is null.
 */
#include "clock.h"

#include <QFile>

#include <atomic>
#include <chrono>

namespace {
std::atomic<const TimeSource *> g_source{nullptr};
} // namespace

DateTime Clock::now()
{
    if (const TimeSource *source = g_source.load(std::memory_order_acquire))
        return source->now();
    return systemNow();
}

DateTime Clock::systemNow()
{
    using namespace std::chrono;
    const qint64 us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return DateTime::fromMicrosecondsSinceEpoch(us);
}

void Clock::use(const TimeSource *source)
{
    // The source is not owned and must outlive any now() that may load it; release pairs with the
    // acquire there.
    g_source.store(source, std::memory_order_release);
}

void Clock::cacheSystemTimeZone()
{
#if defined(Q_OS_LINUX)
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
#endif
}
