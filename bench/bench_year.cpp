// The priest's year over a full register (2,000 confessors and 100,000
// confessions of the priest and as many of another priest in one file): the
// twelve months' counts, one calendar month, and the drifting list, each one
// round trip to the database worker as its provider makes it. In this register
// each confessor's completed confessions lie 150 days apart and the latest is
// at most 150 days old, so nobody drifts: the list measures the assessment of
// all 2,000, which is its whole cost (sorting the few listed is not).
//   bench_year --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "bench_services.h"
#include "models/year_statistics.h"
#include "services/database_service.h"
#include "statistics_register.h"
#include "utils/clock.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <sys/resource.h>

namespace {
QTemporaryDir *g_appData = nullptr;
qint64 g_priest = 0;

void setUp()
{
    g_appData = new QTemporaryDir;
    qputenv("APPDATA", g_appData->path().toUtf8());
    benchClock().setNow(DateTime::parse(QStringLiteral("2025-03-07T10:00:00")));
    g_priest = StatisticsRegister::fill(benchClock().now());

    // The readings see the register: 40 a day, from April 2024 to today.
    auto &db = benchServices().database();
    const YearStatistics year = db.getYearStatistics(g_priest, benchClock().now()).result();
    const CalendarMonth february =
        db.getCalendarMonth(g_priest, 2025, 2, benchClock().now()).result();
    if (year.months.size() != 12 || year.months.first().total() != 30 * 40 ||
        february.total() != 28 * 40)
        std::abort();
}

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Runs `read` once per iteration and adds the process's CPU time per reading
// (the worker's included): on a shared machine the wall time also holds the
// waits for a core.
template <class Read> void measure(benchmark::State &state, Read read)
{
    const double cpuBefore = processCpuMs();
    for (auto _ : state)
        read();
    state.counters["process_cpu_ms"] =
        benchmark::Counter((processCpuMs() - cpuBefore) / double(state.iterations()));
}

void BM_yearStatistics(benchmark::State &state)
{
    auto &db = benchServices().database();
    const DateTime now = benchClock().now();
    measure(state, [&] {
        const YearStatistics y = db.getYearStatistics(g_priest, now).result();
        benchmark::DoNotOptimize(y.months.size());
    });
}

void BM_calendarMonth(benchmark::State &state)
{
    auto &db = benchServices().database();
    const DateTime now = benchClock().now();
    measure(state, [&] {
        const CalendarMonth m = db.getCalendarMonth(g_priest, 2025, 1, now).result();
        benchmark::DoNotOptimize(m.days.size());
    });
}

void BM_driftingConfessors(benchmark::State &state)
{
    auto &db = benchServices().database();
    const DateTime now = benchClock().now();
    measure(state, [&] {
        const DriftingConfessors list = db.getDriftingConfessors(g_priest, now).result();
        benchmark::DoNotOptimize(list.confessors.size());
    });
}
} // namespace

BENCHMARK(BM_yearStatistics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calendarMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_driftingConfessors)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchmarkMain(argc, argv, setUp, [] { delete g_appData; });
}
