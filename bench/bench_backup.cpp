// A backup of a full register (2,000 confessors, 100,000 confessions) taken while
// the interface thread goes on with its event loop: the time of the whole backup
// (copy, check, rename), and the longest the interface thread waited between two
// ticks of a 5 ms timer meanwhile, which shows that the copy runs on the worker.
//   bench_backup --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "bench_services.h"
#include "services/database_service.h"
#include "services/transaction.h"
#include "statistics_register.h"
#include "utils/clock.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {
QTemporaryDir *g_appData = nullptr;
QTemporaryDir *g_out = nullptr;

void setUp()
{
    g_appData = new QTemporaryDir;
    g_out = new QTemporaryDir;
    qputenv("APPDATA", g_appData->path().toUtf8());
    const DateTime today = DateTime::parse(QStringLiteral("2025-03-07T10:00:00"));
    const auto conn = BenchRows::openServiceFile();
    Transaction tx(*conn);
    const qint64 priest = BenchRows::addPriest(*conn, QStringLiteral("a@example.com"));
    StatisticsRegister::addRegister(*conn, priest, today);
    tx.commit();
    if (conn->scalar(QStringLiteral("SELECT count(*) FROM confessions")).toLongLong() !=
            StatisticsRegister::kConfessions ||
        conn->scalar(QStringLiteral("SELECT count(*) FROM confessors")).toLongLong() !=
            StatisticsRegister::kConfessors)
        std::abort();
}

void BM_backupOfAFullRegister(benchmark::State &state)
{
    auto &db = benchServices().database();
    const QString target = QDir(g_out->path()).filePath(QStringLiteral("backup.db"));
    db.database().waitForFinished();
    double worstGapMs = 0;
    qint64 size = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer sinceTick;
        double gap = 0;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            gap = std::max(gap, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        QFutureWatcher<QString> watcher;
        QObject::connect(&watcher, &QFutureWatcher<QString>::finished, &loop, &QEventLoop::quit);
        sinceTick.start();
        tick.start();
        watcher.setFuture(db.createBackup(target));
        loop.exec();
        tick.stop();
        gap = std::max(gap, sinceTick.nsecsElapsed() / 1e6);
        watcher.future().waitForFinished(); // rethrows a failure
        worstGapMs = std::max(worstGapMs, gap);
        size = QFileInfo(target).size();
    }
    state.counters["worst_ui_gap_ms"] = worstGapMs;
    state.counters["file_mb"] = double(size) / (1024 * 1024);
}
} // namespace

BENCHMARK(BM_backupOfAFullRegister)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return benchmarkMain(argc, argv, setUp, [] {
        delete g_out;
        delete g_appData;
    });
}
