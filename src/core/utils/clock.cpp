#include "clock.h"

#include <QFile>
#include <QMutex>

#include <chrono>

namespace {
QMutex g_mutex;
DateTime g_pinned;

DateTime systemNow()
{
    using namespace std::chrono;
    const qint64 us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return DateTime::fromMicrosecondsSinceEpoch(us);
}
} // namespace

DateTime Clock::now()
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_pinned.isNull())
            return g_pinned;
    }
    return systemNow();
}

void Clock::setNow(const DateTime &at)
{
    QMutexLocker lock(&g_mutex);
    g_pinned = at.toLocal();
}

void Clock::advanceSeconds(qint64 seconds)
{
    QMutexLocker lock(&g_mutex);
    if (g_pinned.isNull())
        g_pinned = systemNow();
    g_pinned = g_pinned.addSecs(seconds);
}

void Clock::reset()
{
    QMutexLocker lock(&g_mutex);
    g_pinned = DateTime();
}

void Clock::cacheSystemTimeZone()
{
#if defined(Q_OS_LINUX)
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
#endif
}

bool Clock::isPinned()
{
    QMutexLocker lock(&g_mutex);
    return !g_pinned.isNull();
}
