#pragma once

// The common main() of the benchmark programs: the process set up as the
// application sets itself up, the data laid down once, the benchmarks run, the
// data removed.
#include "bench_services.h"
#include "services/database_service.h"
#include "utils/clock.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <functional>

inline int benchmarkMain(int argc, char **argv, const std::function<void()> &setUp,
                         const std::function<void()> &tearDown)
{
    // As at the application's start: the system zone is looked up once, not for
    // every local time (which would measure the C library instead of this code).
    Clock::cacheSystemTimeZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reopenBenchDatabase();
    tearDown();
    return 0;
}
