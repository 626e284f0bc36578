// Reading a workbook of 10,000 confessors × 15 columns (written by our own
// export's writer, texts as the export writes them), and how long the reader
// takes to refuse each hostile workbook. With --memory, each refusal runs in a
// process of its own and reports the memory it took above the process's own;
// one of 50 MB or more fails the run.
#include "services/xlsx_reader.h"
#include "services/xlsx_writer.h"

#include "peak_memory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <limits>

namespace {

QByteArray registerWorkbook()
{
    static const QByteArray bytes = [] {
        QList<QVariantList> rows;
        rows.reserve(10'001);
        QVariantList header;
        for (int c = 0; c < 15; ++c)
            header.append(QStringLiteral("عمود %1").arg(c));
        rows.append(header);
        for (int i = 0; i < 10'000; ++i) {
            rows.append({QStringLiteral("مينا جرجس عبد المسيح %1").arg(i), QString::number(20 + i % 60),
                         QStringLiteral("010%1").arg(10'000'000 + i), QStringLiteral("012%1").arg(20'000'000 + i),
                         QString(), QStringLiteral("010%1").arg(10'000'000 + i),
                         QStringLiteral("%1 شارع الكنيسة").arg(i % 300), QStringLiteral("القاهرة"),
                         QStringLiteral("القاهرة"), QStringLiteral("متزوج"), QString::number(i % 5),
                         QStringLiteral("مهندس"), QStringLiteral("شركة %1").arg(i % 100),
                         QStringLiteral("%1 شارع النيل").arg(i % 200), i % 7 == 0 ? QStringLiteral("نعم") : QStringLiteral("لا")});
        }
        return Xlsx::encode({{QStringLiteral("Sheet1"), {}}, {QStringLiteral("Confessors"), rows}});
    }();
    return bytes;
}

void BM_ReadRegister(benchmark::State &state)
{
    const QByteArray bytes = registerWorkbook();
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<Xlsx::ReadSheet> sheets = Xlsx::readBytes(bytes);
        rows = sheets[1].rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.counters["file_kb"] = double(bytes.size()) / 1024;
}
BENCHMARK(BM_ReadRegister)->Unit(benchmark::kMillisecond);

// The same read with no sheet counted first, whatever its size: what the count
// of a large sheet's rows adds to a read it does not refuse.
void BM_ReadRegisterWithoutRowCount(benchmark::State &state)
{
    const QByteArray bytes = registerWorkbook();
    Xlsx::ReadLimits limits;
    limits.countRowsFirstBytes = std::numeric_limits<qint64>::max();
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<Xlsx::ReadSheet> sheets = Xlsx::readBytes(bytes, limits);
        rows = sheets[1].rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ReadRegisterWithoutRowCount)->Unit(benchmark::kMillisecond);

// The same workbook with every part through QXmlStreamReader: what the
// scanner of the large parts saves.
void BM_ReadRegisterThroughStreamReader(benchmark::State &state)
{
    const QByteArray bytes = registerWorkbook();
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<Xlsx::ReadSheet> sheets = Xlsx::readBytesThroughStreamReader(bytes);
        rows = sheets[1].rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ReadRegisterThroughStreamReader)->Unit(benchmark::kMillisecond);

// A sheet of one row more than the reader takes, every row written out (one
// number each, all different, so that it packs like real data).
QByteArray tooManyRealRows()
{
    static const QByteArray bytes = [] {
        QList<QVariantList> rows;
        const qint64 count = Xlsx::ReadLimits{}.maxRows + 1;
        rows.reserve(count);
        for (qint64 i = 0; i < count; ++i)
            rows.append(QVariantList{i * 7919 % 1000003});
        return Xlsx::encode({{QStringLiteral("Rows"), rows}});
    }();
    return bytes;
}

// The hostile workbooks of the tests, by file name, and the generated one.
const char *const kGenerated = "too_many_real_rows (generated)";
const char *const kHostile[] = {"bomb_ratio.xlsx", "bomb_hidden.xlsx", "bomb_declared.xlsx",
                                "too_many_rows.xlsx", "entities.xlsx", "malformed.xlsx",
                                "truncated.xlsx", kGenerated};

QByteArray hostileBytes(const char *name)
{
    if (std::strcmp(name, kGenerated) == 0)
        return tooManyRealRows();
    QFile file(QStringLiteral(QELVORA_XLSX_FIXTURES "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void BM_RefuseHostile(benchmark::State &state, const char *name)
{
    const QByteArray bytes = hostileBytes(name);
    if (bytes.isEmpty()) {
        state.SkipWithError("fixture missing");
        return;
    }
    for (auto _ : state) {
        try {
            Xlsx::readBytes(bytes);
            state.SkipWithError("read without error");
            return;
        } catch (const Xlsx::ReadError &) {
        }
    }
}
BENCHMARK_CAPTURE(BM_RefuseHostile, bomb_ratio, "bomb_ratio.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RefuseHostile, bomb_hidden, "bomb_hidden.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RefuseHostile, bomb_declared, "bomb_declared.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RefuseHostile, too_many_rows, "too_many_rows.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RefuseHostile, entities, "entities.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RefuseHostile, too_many_real_rows, kGenerated)->Unit(benchmark::kMillisecond);

constexpr long kRefusalLimitKb = 50 * 1024;

// In a process of its own: the workbook's bytes at hand, then one read of them,
// which must be refused; its peak memory above the process's own.
int measureRefusal(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = file.readAll();
    file.close();
    bool refused = false;
    const PeakMemory::Measure m = PeakMemory::measure([&] {
        try {
            Xlsx::readBytes(bytes);
        } catch (const Xlsx::ReadError &) {
            refused = true;
        }
    });
    const bool fits = m.aboveKb < kRefusalLimitKb;
    std::printf("%-36s %s, peak memory %.1f MB above the process's own (%.1f MB)%s%s\n",
                qPrintable(QFileInfo(path).fileName()), refused ? "refused" : "READ",
                double(m.aboveKb) / 1024.0, double(m.beforeKb) / 1024.0,
                m.reset ? "" : " (peak not reset: an earlier, higher peak may hide it)",
                fits ? "" : "  <- 50 MB or more");
    std::fflush(stdout);
    return refused && fits ? 0 : 1;
}

int measureAll()
{
    QTemporaryDir scratch;
    int status = 0;
    for (const char *name : kHostile) {
        QString path = QStringLiteral(QELVORA_XLSX_FIXTURES "/") + QString::fromLatin1(name);
        if (std::strcmp(name, kGenerated) == 0) {
            path = scratch.filePath(QStringLiteral("too_many_real_rows.xlsx"));
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(tooManyRealRows()) < 0)
                return 2;
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory-of"), path});
        child.waitForFinished(-1);
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            status = 1;
    }
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--memory-of") == 0) {
        QCoreApplication app(argc, argv);
        return measureRefusal(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 2 && std::strcmp(argv[1], "--memory") == 0) {
        QCoreApplication app(argc, argv);
        return measureAll();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
