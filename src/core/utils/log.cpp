/*
 * Puts each line and its observer call under one mutex, so that standard output and the observer
 * see the lines in the same order.
 */
#include "log.h"

#include <QMutex>

#include <cstdio>

namespace {
QMutex g_mutex;
std::function<void(const QString &)> g_observer;
} // namespace

void logLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    QMutexLocker lock(&g_mutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    // Runs while the non-recursive mutex is held, so an observer must not call logLine() or
    // setLogObserver().
    if (g_observer)
        g_observer(line);
}

void setLogObserver(std::function<void(const QString &)> observer)
{
    QMutexLocker lock(&g_mutex);
    g_observer = std::move(observer);
}
