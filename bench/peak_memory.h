#pragma once

// The peak memory of a stretch of work, above what the process held before it
// (Linux: /proc/self; elsewhere the peak since the process began).
#include <QByteArray>
#include <QFile>

#include <sys/resource.h>

namespace PeakMemory {

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"), or -1.
inline long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Starts the peak again from the memory now in use (Linux: "5" to
// clear_refs resets VmHWM); false where that cannot be done.
inline bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

inline long maxRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Measures `work`: the peak above the memory in use when it began, and that
// memory, in kB. `reset` tells whether the peak could be started again; when it
// could not, only a peak above an earlier, higher one shows.
struct Measure {
    long aboveKb = 0;
    long beforeKb = 0;
    bool reset = false;
};

template <class Work> Measure measure(Work work)
{
    Measure m;
    m.reset = resetPeak();
    m.beforeKb = m.reset ? statusKb("VmRSS") : maxRssKb();
    work();
    const long after = m.reset ? statusKb("VmHWM") : maxRssKb();
    m.aboveKb = after - m.beforeKb;
    return m;
}

} // namespace PeakMemory
