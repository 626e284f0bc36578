// Reading the register of a priest with 10,000 confessors (beside another
// priest's rows): the whole list by name, records built, and name searches.
// Each call is one round trip to the database worker, as a screen makes it.
#include "bench_services.h"
#include "models/confessor.h"
#include "screens/confessors/confessor_list_model.h"
#include "services/database_service.h"
#include "services/transaction.h"
#include "utils/date_time.h"

#include "bench_main.h"
#include "bench_rows.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>
#include <optional>

namespace {
constexpr int kConfessors = 10000;
// These rows belong to another priest, so a query that ignored the priest would show up as a wrong
// count in setUp().
constexpr int kOtherPriestConfessors = 2000;

// appData is the temporary folder that APPDATA points to. Its destructor removes the folder, so
// the object has to outlive the use of the database.
struct Register {
    QTemporaryDir appData;
    qint64 priestId = 0;
};

Register *g_register = nullptr;

// Distinct three-part names (40 x 25 x 10 = 10,000), every field filled the way
// the form and the import fill it.
Confessor makeConfessor(qint64 priestId, int i)
{
    // The lists must keep 40, 25 and 10 entries: makeConfessor() indexes them with fixed moduli,
    // and QList::at() does no wrapping of its own.
    static const QStringList first =
        QStringLiteral("مينا بيشوي كيرلس مارك أبانوب بولا يوسف مرقس جرجس بطرس أنطونيوس شنودة "
                       "مايكل ديفيد فادي رامي هاني عماد سامح ماجد مريم مارينا كريستين ساره "
                       "ماريان إيريني دميانة فيرونيكا يوستينا مارثا نرمين هبة رانيا سالي "
                       "جاكلين نادين ليديا تريزا أغابي فيبي")
            .split(QLatin1Char(' '));
    static const QStringList second =
        QStringLiteral("عادل نبيل سمير فايز رمزي وجيه صبحي منير لطفي شوقي عزت فوزي رؤوف "
                       "ناجي حليم كمال جميل رفعت مجدي ممدوح وديع زكي عياد رزق حنا")
            .split(QLatin1Char(' '));
    static const QStringList third =
        QStringLiteral("إسكندر ميخائيل عبدالمسيح تادرس غالي بشارة سعد جاد الله مكاري")
            .split(QLatin1Char(' '));

    Confessor c;
    c.priestId = priestId;
    // The first name changes with each row, the second every 40 rows, the third every 1,000 (40 x
    // 25). For i = 1234 the indexes are 34, 30 % 25 = 5 and 1. From i = 10,000 on the names start
    // again from the first.
    c.fullName = first.at(i % 40) + QLatin1Char(' ') + second.at((i / 40) % 25) + QLatin1Char(' ') +
                 third.at((i / 1000) % 10);
    c.age = 15 + i % 60;
    // Adding i to an eight-digit base keeps the numbers equally long and different for each i.
    c.phone1 = QStringLiteral("010%1").arg(10000000 + i);
    if (i % 3 == 0)
        c.phone2 = QStringLiteral("011%1").arg(10000000 + i);
    c.whatsapp = c.phone1;
    c.address = QStringLiteral("%1 شارع شبرا").arg(i % 200);
    c.city = QStringLiteral("شبرا");
    c.governorate = QStringLiteral("القاهرة");
    static const QStringList statuses{"single", "married", "divorced", "widowed"};
    c.maritalStatus = statuses.at(i % 4);
    // Set where i % 4 is 1; the other rows keep a null string.
    c.wifeName = c.maritalStatus == QLatin1String("married") ? QStringLiteral("مريم") : QString();
    c.numberOfChildren = i % 5;
    c.occupation = QStringLiteral("مهندس");
    c.workplace = QStringLiteral("شركة");
    c.isDeacon = i % 7 == 0;
    c.joinedDate = DateTime::fromLocal(QDate(2015, 1, 1).addDays(i % 3000));
    if (i % 2 == 0)
        c.lastConfessionDate =
            DateTime::fromLocal(QDate(2025, 1, 1).addDays(i % 150), QTime(18, 30), 123456);
    // Leaves every fourth row without a birth date, the same rows that are given the status
    // "widowed".
    if (i % 4 != 3)
        c.birthDate = DateTime::fromLocal(QDate(1960, 1, 1).addDays(i % 18000));
    c.createdAt = DateTime::fromLocal(QDate(2024, 1, 1), QTime(10, 0), 250000 + i);
    c.updatedAt = c.createdAt;
    return c;
}

// Inserts confessors numbered offset to offset + count - 1. The records are built before the
// connection is opened, so the transaction spans just the inserts.
void fill(qint64 priestId, int count, int offset)
{
    QList<Row> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append(makeConfessor(priestId, offset + i).toRow());
    // One transaction on a connection of its own: set-up, not the code measured.
    const auto conn = BenchRows::openServiceFile();
    // Declared after conn, so it is destroyed first, while the connection still exists.
    Transaction tx(*conn);
    for (const Row &row : rows)
        conn->insert(QStringLiteral("confessors"), row);
    tx.commit();
}

void setUp()
{
    g_register = new Register;
    // Set before the services and the service file are first asked for, so that both work in the
    // temporary folder.
    qputenv("APPDATA", g_register->appData.path().toUtf8());
    auto &db = benchServices().database();
    const auto addPriest = [](const QString &email) {
        return BenchRows::addPriest(*BenchRows::openServiceFile(), email);
    };
    g_register->priestId = addPriest(QStringLiteral("a@example.com"));
    const qint64 other = addPriest(QStringLiteral("b@example.com"));
    // The other priest's rows go in as two halves, 1,000 before and 1,000 after the measured
    // 10,000, so the measured rows are not alone at either end of the table. The second half
    // starts at offset 10,000 and so repeats the names of the first.
    fill(other, kOtherPriestConfessors / 2, 0);
    fill(g_register->priestId, kConfessors, 0);
    fill(other, kOtherPriestConfessors / 2, kConfessors);
    // Stops the program if the register is not the expected size, since the timings would then
    // describe something else.
    if (db.getConfessorsByPriestId(g_register->priestId).result().size() != kConfessors)
        std::abort();
}

void BM_getConfessorsByPriestId(benchmark::State &state)
{
    auto &db = benchServices().database();
    qsizetype count = 0;
    for (auto _ : state) {
        // result() blocks until the worker has answered, so the time covers the whole round trip.
        QList<Confessor> list = db.getConfessorsByPriestId(g_register->priestId).result();
        count = list.size();
        benchmark::DoNotOptimize(list.constData());
        // Dropping the list is its holder's cost, not the reading's.
        state.PauseTiming();
        list = QList<Confessor>();
        state.ResumeTiming();
    }
    state.counters["confessors"] = double(count);
}

// A search as typed in the list: one call for one text.
void searchBenchmark(benchmark::State &state, const QString &query)
{
    auto &db = benchServices().database();
    qsizetype count = 0;
    for (auto _ : state) {
        QList<Confessor> found = db.searchConfessors(g_register->priestId, query).result();
        count = found.size();
        benchmark::DoNotOptimize(found.constData());
        state.PauseTiming();
        found = QList<Confessor>();
        state.ResumeTiming();
    }
    // The count of the last iteration, reported beside the time so that a search matching more or
    // fewer rows than expected is noticed.
    state.counters["found"] = double(count);
}

void BM_searchConfessors_name(benchmark::State &state)
{
    // Both names stand first in their lists, so they meet where i is a multiple of 1,000: ten of
    // the 10,000 names.
    searchBenchmark(state, QStringLiteral("مينا عادل")); // a first and second name
}

void BM_searchConfessors_firstName(benchmark::State &state)
{
    searchBenchmark(state, QStringLiteral("كيرلس")); // one name in forty
}

void BM_searchConfessors_oneLetter(benchmark::State &state)
{
    // The letter occurs in 5 of the 40 first names, 5 of the 25 second names and no third name, so
    // 10,000 - 35 x 20 x 10 = 3,000 names contain it.
    searchBenchmark(state, QStringLiteral("ف")); // the first keystroke
}

void BM_searchConfessors_noMatch(benchmark::State &state)
{
    searchBenchmark(state, QStringLiteral("xyz"));
}

// The interface thread's share of a keystroke: the shown cards become the new
// reading (the whole register narrowed to a one-letter search, and back).
void listModelBenchmark(benchmark::State &state, bool narrowing)
{
    auto &db = benchServices().database();
    // Both lists are read once, before the loop, so no query enters the timing.
    const QList<Confessor> all = db.getConfessorsByPriestId(g_register->priestId).result();
    const QList<Confessor> found =
        db.searchConfessors(g_register->priestId, QStringLiteral("ف")).result();
    std::optional<ConfessorListModel> model;
    for (auto _ : state) {
        state.PauseTiming();
        // Replaces the model of the previous iteration with an empty one, its destruction included
        // in the paused time. Without this, setItems() would start from what the last iteration
        // left.
        model.emplace();
        model->setItems(narrowing ? all : found);
        state.ResumeTiming();
        // The timed step: replacing the rows already in the model, not filling an empty one.
        model->setItems(narrowing ? found : all);
        benchmark::DoNotOptimize(model->count());
    }
    state.counters["shown"] = double(narrowing ? found.size() : all.size());
}

void BM_listModel_narrowToSearch(benchmark::State &state)
{
    listModelBenchmark(state, true);
}

void BM_listModel_widenToAll(benchmark::State &state)
{
    listModelBenchmark(state, false);
}
} // namespace

// The query runs on the worker, so this thread's CPU time would miss it: wall-clock time decides
// the iterations, and the CPU column counts the whole process.
BENCHMARK(BM_getConfessorsByPriestId)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_searchConfessors_name)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_searchConfessors_firstName)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_searchConfessors_oneLetter)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_searchConfessors_noMatch)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// setItems() is called on this thread, so the CPU time of the process is not asked for here.
BENCHMARK(BM_listModel_narrowToSearch)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_listModel_widenToAll)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    // benchmarkMain() closes the database before it calls this, so the folder is removed after the
    // file is let go. With unrecognized arguments it returns before setUp(), and nothing has been
    // allocated.
    return benchmarkMain(argc, argv, setUp, [] { delete g_register; });
}
