// The register of 10,000 confessors through a workbook: the export (build and
// write the file), the import of that file (read, records, insert; without the
// dialog's pauses) and each of its steps, the interface thread's longest pause
// while an import runs, and, with --memory, the import's peak memory above the
// process's own.
#include "bench_services.h"
#include "models/confessor.h"
#include "screens/confessors/upload_progress_dialog_state.h"
#include "services/confessor_spreadsheet.h"
#include "services/database_service.h"
#include "utils/date_time.h"

#include "bench_main.h"
#include "bench_rows.h"
#include "peak_memory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kConfessors = 10000;

struct Fixture {
    QTemporaryDir appData;
    QTemporaryDir files;
    qint64 priestId = 0;
    QList<Confessor> confessors;
    QString workbook; // the export of `confessors`
};

Fixture *g_fixture = nullptr;

// Every exported column filled, the way the form fills them.
Confessor makeConfessor(qint64 priestId, int i)
{
    Confessor c;
    c.priestId = priestId;
    c.fullName = QStringLiteral("مينا عادل %1").arg(i);
    c.age = 15 + i % 60;
    c.phone1 = QStringLiteral("010%1").arg(10000000 + i);
    if (i % 3 == 0)
        c.phone2 = QStringLiteral("011%1").arg(10000000 + i);
    if (i % 5 == 0)
        c.phone3 = QStringLiteral("012%1").arg(10000000 + i);
    c.whatsapp = c.phone1;
    c.address = QStringLiteral("%1 شارع شبرا").arg(i % 200);
    c.city = QStringLiteral("شبرا");
    c.governorate = QStringLiteral("القاهرة");
    static const QStringList statuses{"single", "married", "divorced", "widowed"};
    c.maritalStatus = statuses.at(i % 4);
    c.numberOfChildren = i % 5;
    c.occupation = QStringLiteral("مهندس");
    c.workplace = QStringLiteral("شركة %1").arg(i % 50);
    c.workAddress = QStringLiteral("وسط البلد");
    c.isDeacon = i % 7 == 0;
    c.joinedDate = c.createdAt = c.updatedAt = DateTime::fromLocal(QDate(2024, 1, 1));
    return c;
}

void prepare(Fixture &f)
{
    qputenv("APPDATA", f.appData.path().toUtf8());
    f.priestId = BenchRows::addPriest(*BenchRows::openServiceFile(), QStringLiteral("a@example.com"));
    f.confessors.reserve(kConfessors);
    for (int i = 0; i < kConfessors; ++i)
        f.confessors.append(makeConfessor(f.priestId, i));
    f.workbook = ConfessorSheet::exportPath(f.files.path(), 1);
    ConfessorSheet::writeExport(f.confessors, f.workbook);
}

void removeImported()
{
    BenchRows::openServiceFile()->execute(QStringLiteral("DELETE FROM confessors"));
}

// Read, build the records, store them: the import without its dialog.
ConfessorSheet::ImportTally importOnce(const QString &path, qint64 priestId)
{
    using namespace ConfessorSheet;
    ImportPlan plan = planImport(readWorkbook(path), priestId, benchClock().now());
    return benchServices().database()
        .importConfessors(std::move(plan.rows), priestId, {})
        .result();
}

void BM_exportRegister(benchmark::State &state)
{
    const QString path = ConfessorSheet::exportPath(g_fixture->files.path(), 2);
    for (auto _ : state)
        ConfessorSheet::writeExport(g_fixture->confessors, path);
    state.counters["bytes"] = double(QFileInfo(path).size());
}

void BM_importRegister(benchmark::State &state)
{
    int added = 0;
    for (auto _ : state) {
        added = importOnce(g_fixture->workbook, g_fixture->priestId).added;
        state.PauseTiming();
        removeImported();
        state.ResumeTiming();
    }
    if (added != kConfessors)
        state.SkipWithError("not every row was stored");
    state.counters["rows"] = added;
}

// The whole import as the list runs it, dialog included; a timer on the
// interface thread measures its longest wait between two turns of the loop.
void BM_interfaceDuringImport(benchmark::State &state)
{
    double worstMs = 0;
    for (auto _ : state) {
        UploadProgressDialogState dialog(g_fixture->workbook, benchServices().database(),
                                         g_fixture->priestId);
        QEventLoop loop;
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        QObject::connect(&dialog, &UploadProgressDialogState::finished, &loop, &QEventLoop::quit);
        sinceTick.start();
        tick.start();
        dialog.start();
        // The longest gap of this run, including the dialog's own handling.
        longest = std::max(longest, sinceTick.nsecsElapsed());
        sinceTick.restart();
        loop.exec();
        tick.stop();
        worstMs = std::max(worstMs, double(longest) / 1e6);
        state.PauseTiming();
        removeImported();
        state.ResumeTiming();
    }
    state.counters["longest_gap_ms"] = worstMs;
}

BENCHMARK(BM_exportRegister)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
// CPU time of every thread: the rows are stored on the database thread.
BENCHMARK(BM_importRegister)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The import's three steps on their own, to see where its time goes: reading
// the workbook, building the records, storing them. What a step starts from
// is made before its clock runs.
enum ImportStep { ReadStep, PlanStep, StoreStep };

void BM_importStep(benchmark::State &state)
{
    using namespace ConfessorSheet;
    const auto step = ImportStep(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QList<Xlsx::ReadSheet> book;
        if (step != ReadStep)
            book = readWorkbook(g_fixture->workbook);
        ImportPlan plan;
        if (step == StoreStep)
            plan = planImport(book, g_fixture->priestId, benchClock().now());
        state.ResumeTiming();
        switch (step) {
        case ReadStep:
            benchmark::DoNotOptimize(readWorkbook(g_fixture->workbook));
            break;
        case PlanStep:
            benchmark::DoNotOptimize(planImport(book, g_fixture->priestId, benchClock().now()));
            break;
        case StoreStep:
            benchServices().database()
                .importConfessors(std::move(plan.rows), g_fixture->priestId, {})
                .result();
            break;
        }
        state.PauseTiming();
        removeImported();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_importStep)
    ->ArgName("step") // 0 read, 1 records, 2 store
    ->DenseRange(ReadStep, StoreStep)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_interfaceDuringImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// In a process of its own, so that building the fixture does not set the peak:
// the database open and a priest stored first (the application's own), then one
// import of `path`. Storing the priest (its key derivation) peaks higher than
// the import, so the peak is started again just before it where the system
// allows; otherwise only a peak above that earlier one shows.
int measureImportMemory(const QString &path)
{
    QTemporaryDir appData;
    qputenv("APPDATA", appData.path().toUtf8());
    const qint64 priestId =
        BenchRows::addPriest(*BenchRows::openServiceFile(), QStringLiteral("m@example.com"));
    int added = 0;
    const PeakMemory::Measure m =
        PeakMemory::measure([&] { added = importOnce(path, priestId).added; });
    std::printf("import of %d rows: peak memory %.1f MB above the process's own (%.1f MB)%s\n",
                added, double(m.aboveKb) / 1024.0, double(m.beforeKb) / 1024.0,
                m.reset ? "" : " (peak not reset: an earlier, higher peak may hide it)");
    reopenBenchDatabase();
    return added == kConfessors ? 0 : 1;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--memory-of") == 0) {
        Clock::cacheSystemTimeZone();
        QCoreApplication app(argc, argv);
        return measureImportMemory(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 2 && std::strcmp(argv[1], "--memory") == 0) {
        Clock::cacheSystemTimeZone();
        QCoreApplication app(argc, argv);
        Fixture fixture;
        prepare(fixture);
        reopenBenchDatabase();
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--memory-of"), fixture.workbook});
        child.waitForFinished(-1);
        return child.exitCode();
    }
    return benchmarkMain(
        argc, argv,
        [] {
            g_fixture = new Fixture;
            prepare(*g_fixture);
        },
        [] {
            delete g_fixture;
            g_fixture = nullptr;
        });
}
