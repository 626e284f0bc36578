#pragma once

// The figures bench/window.sh compares between a bare window and Qelvora's, taken
// the same way in both programs and printed as "name value" lines: the time from
// the process's start to the window's first frame, the resident memory after that
// frame, with the dashboard settled and with the register list settled, and the
// process's idle share of one core in between. Linux only (/proc/self).
#include "peak_memory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>

namespace WindowFigures {

// User and system time of every thread of the process (interface, rendering,
// database worker), in seconds.
inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Milliseconds since the kernel started the process, so the dynamic loading
// before main() counts too; -1 when /proc cannot tell. The start is in clock
// ticks (10 ms) since boot.
inline double msSinceProcessStart()
{
    QFile statFile(QStringLiteral("/proc/self/stat"));
    if (!statFile.open(QIODevice::ReadOnly))
        return -1;
    // The command name may hold spaces; the fields after it are plain numbers.
    const QByteArray stat = statFile.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // starttime is field 22 of the whole line, the 20th after the name.
    bool ok = false;
    const qulonglong startTicks = fields.value(19).toULongLong(&ok);
    timespec now{};
    if (!ok || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const double nowMs = now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1e3 / double(sysconf(_SC_CLK_TCK));
}

inline void printLine(const char *name, double value, int decimals)
{
    std::printf("%s %.*f\n", name, decimals, value);
    std::fflush(stdout);
}

inline void printRss(const char *name)
{
    printLine(name, double(PeakMemory::statusKb("VmRSS")), 0);
}

// Which scene-graph renderer drew the window: the figures depend on it.
inline void printRenderer(QQuickWindow *window)
{
    const auto api = window->rendererInterface()->graphicsApi();
    const char *name = api == QSGRendererInterface::Software ? "software"
                       : api == QSGRendererInterface::OpenGL ? "opengl"
                                                             : "other";
    std::printf("renderer %s\n", name);
    std::fflush(stdout);
}

// What a program measured tells the schedule below.
struct Hooks {
    // Runs once the first frame has been measured.
    std::function<void()> started = [] {};
    // True when the window shows what the dashboard's figures are meant to be
    // taken over; otherwise the run ends with an error.
    std::function<bool()> dashboardShown = [] { return true; };
    // Opens the register list and calls `shown` once it shows.
    std::function<void(std::function<void()> shown)> openRegister =
        [](const std::function<void()> &shown) { shown(); };
    // True when the window still shows the whole register list.
    std::function<bool()> registerShown = [] { return true; };
};

// How long a screen is left to settle (first snapshots, opening refresh) before
// its memory is read.
constexpr int kSettleMs = 5000;

// From the first frame on: memory then, memory after the dashboard has
// settled, the idle share over `idleSeconds`, then the register list opened and
// settled and its memory; then the application quits (exit code 1 on a failed
// check). Call before the event loop runs.
inline void run(QQuickWindow *window, int idleSeconds, Hooks hooks)
{
    auto *app = QCoreApplication::instance();
    // The render thread may swap the frame: the time is read there, at once.
    auto firstFrameSeen = std::make_shared<std::atomic_bool>(false);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [app, window, firstFrameSeen, idleSeconds, hooks] {
            if (firstFrameSeen->exchange(true))
                return;
            const double firstFrameMs = msSinceProcessStart();
            QMetaObject::invokeMethod(
                app,
                [=] {
                    printLine("first_frame_ms", firstFrameMs, 1);
                    printRenderer(window);
                    printRss("rss_start_kb");
                    hooks.started();
                    const auto fail = [](const char *what) {
                        std::printf("error %s\n", what);
                        std::fflush(stdout);
                        QCoreApplication::exit(1);
                    };
                    QTimer::singleShot(kSettleMs, app, [app, idleSeconds, hooks, fail] {
                        if (!hooks.dashboardShown())
                            return fail("the dashboard was not showing the register");
                        printRss("rss_dashboard_kb");
                        const double cpuAtStart = cpuSeconds();
                        auto wall = std::make_shared<QElapsedTimer>();
                        wall->start();
                        QTimer::singleShot(
                            idleSeconds * 1000, app, [app, hooks, fail, cpuAtStart, wall] {
                                const double cpu = cpuSeconds() - cpuAtStart;
                                const double elapsed = wall->nsecsElapsed() / 1e9;
                                if (!hooks.dashboardShown())
                                    return fail("the dashboard was not showing the register");
                                printLine("idle_percent", 100.0 * cpu / elapsed, 3);
                                hooks.openRegister([app, hooks, fail] {
                                    QTimer::singleShot(kSettleMs, app, [hooks, fail] {
                                        if (!hooks.registerShown())
                                            return fail("the register list was not showing");
                                        printRss("rss_register_kb");
                                        QCoreApplication::exit(0);
                                    });
                                });
                            });
                    });
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

} // namespace WindowFigures
