// One pass of the dashboard's figures (nine queries in one round trip to the
// database worker, as the live stream makes it every second) over a full register:
// 2,000 confessors and 100,000 confessions of the priest and as many of another
// priest in the same file. Measured with the indexes the file is opened with,
// and with them dropped, to show what they are worth; and the same statements
// run through SQLite alone, the floor of the pass.
//   bench_statistics --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "bench_services.h"
#include "models/statistics_snapshot.h"
#include "services/database_service.h"
#include "statistics_register.h"
#include "utils/clock.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>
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
}

// User and system time of the whole process (the worker included), in ms.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Drops every index of the file, or makes again those it dropped.
void useIndexes(bool on)
{
    static QStringList dropped; // their CREATE statements
    const auto conn = BenchRows::openServiceFile();
    if (on) {
        for (QString sql : std::as_const(dropped))
            conn->execute(sql.replace(QStringLiteral("CREATE INDEX "),
                                      QStringLiteral("CREATE INDEX IF NOT EXISTS ")));
        dropped.clear();
    } else {
        const Rows indexes = conn->query(QStringLiteral(
            "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
        for (const Row &index : indexes) {
            dropped.append(index.value(QStringLiteral("sql")).toString());
            conn->execute(QStringLiteral("DROP INDEX ") +
                          index.value(QStringLiteral("name")).toString());
        }
    }
    // The service's connection sees the schema change and plans its statements
    // afresh; it is not opened again, which would make the indexes again.
}

void BM_statisticsPass(benchmark::State &state)
{
    const bool indexes = state.range(0) != 0;
    useIndexes(indexes);
    state.SetLabel(indexes ? "with indexes" : "without indexes");
    auto &db = benchServices().database();
    const DateTime now = benchClock().now();
    const double cpuBefore = processCpuMs();
    for (auto _ : state) {
        const StatisticsSnapshot s = db.readDashboardStatistics(g_priest, now).result();
        benchmark::DoNotOptimize(s.totalConfessions);
    }
    // On a shared machine the wall time also holds the waits for a core.
    state.counters["process_cpu_ms"] =
        benchmark::Counter((processCpuMs() - cpuBefore) / double(state.iterations()));
    useIndexes(true);
}
// The same statements with the same values through SQLite's own interface on
// this thread, each prepared once and every row stepped through: the floor the
// pass is measured against.
void BM_sqliteAlone(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    const QByteArray path = DatabaseService::filePath().toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.SkipWithError("the file does not open");
        return;
    }
    sqlite3_exec(db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
    QList<sqlite3_stmt *> statements;
    for (const auto &st : DatabaseService::dashboardStatements(g_priest, benchClock().now())) {
        sqlite3_stmt *stmt = nullptr;
        const QByteArray sql = st.sql.toUtf8();
        sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt, nullptr);
        for (int i = 0; i < st.args.size(); ++i) {
            const QVariant &v = st.args.at(i);
            if (v.isNull())
                sqlite3_bind_null(stmt, i + 1);
            else if (v.typeId() == QMetaType::QString) {
                const QByteArray text = v.toString().toUtf8();
                sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()),
                                  SQLITE_TRANSIENT);
            } else
                sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        }
        statements.append(stmt);
    }
    const double cpuBefore = processCpuMs();
    for (auto _ : state) {
        qint64 sum = 0;
        for (sqlite3_stmt *stmt : std::as_const(statements)) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                sum += sqlite3_column_int64(stmt, 0);
            sqlite3_reset(stmt);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["process_cpu_ms"] =
        benchmark::Counter((processCpuMs() - cpuBefore) / double(state.iterations()));
    for (sqlite3_stmt *stmt : std::as_const(statements))
        sqlite3_finalize(stmt);
    sqlite3_close(db);
}
} // namespace

BENCHMARK(BM_statisticsPass)->ArgName("indexes")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sqliteAlone)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchmarkMain(argc, argv, setUp, [] { delete g_appData; });
}
