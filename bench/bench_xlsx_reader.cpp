// Reading a workbook of 10,000 confessors × 15 columns (written by our own
// export's writer, texts as the export writes them), and how long the reader
// takes to refuse each hostile workbook.
#include "services/xlsx_reader.h"
#include "services/xlsx_writer.h"

#include <QFile>

#include <benchmark/benchmark.h>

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

void BM_RefuseHostile(benchmark::State &state, const char *name)
{
    QFile file(QStringLiteral(QELVORA_XLSX_FIXTURES "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("fixture missing");
        return;
    }
    const QByteArray bytes = file.readAll();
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

} // namespace

BENCHMARK_MAIN();
