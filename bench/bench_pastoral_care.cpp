// The pastoral screens' costs: a change of tab on the follow-up list over a
// register of 2,000 (the filter over the list in memory and the cards' model it
// fills, on the interface thread), and today's birthdays among 10,000
// confessors (beside another priest's rows), one round trip to the worker.
#include "bench_services.h"
#include "models/confessor.h"
#include "screens/pastoral/followup_list_model.h"
#include "services/database_service.h"
#include "services/transaction.h"
#include "utils/clock.h"
#include "utils/date_time.h"

#include "bench_main.h"
#include "bench_rows.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdlib>

namespace {
constexpr int kFollowupRegister = 2000;
constexpr int kBirthdayRegister = 10000;
constexpr int kOtherPriest = 2000;

QTemporaryDir *g_appData = nullptr;
qint64 g_priestId = 0;
const DateTime kNow = DateTime::fromLocal(QDate(2025, 5, 20), QTime(12, 0));

// Birth dates spread over every day of the year (and some missing); last
// confessions spread over the last 120 days (and some never).
Confessor makeConfessor(qint64 priestId, int i)
{
    Confessor c;
    c.priestId = priestId;
    c.fullName = QStringLiteral("معترف %1").arg(i, 5, 10, QLatin1Char('0'));
    c.age = 15 + i % 60;
    c.phone1 = QStringLiteral("010%1").arg(10000000 + i);
    c.whatsapp = c.phone1;
    c.address = QStringLiteral("شبرا");
    c.maritalStatus = QStringLiteral("single");
    c.occupation = QStringLiteral("مهندس");
    c.joinedDate = DateTime::fromLocal(QDate(2015, 1, 1));
    if (i % 5 != 0)
        c.lastConfessionDate = kNow.addDays(-(i % 120));
    if (i % 8 != 7)
        c.birthDate = DateTime::fromLocal(QDate(1960 + i % 50, 1, 1).addDays(i % 366));
    c.createdAt = c.updatedAt = DateTime::fromLocal(QDate(2024, 1, 1), QTime(10, 0));
    return c;
}

void fill(qint64 priestId, int count)
{
    const auto conn = BenchRows::openServiceFile();
    Transaction tx(*conn);
    for (int i = 0; i < count; ++i)
        conn->insert(QStringLiteral("confessors"), makeConfessor(priestId, i).toRow());
    tx.commit();
}

void setUp()
{
    g_appData = new QTemporaryDir;
    qputenv("APPDATA", g_appData->path().toUtf8());
    const auto conn = BenchRows::openServiceFile();
    g_priestId = BenchRows::addPriest(*conn, QStringLiteral("a@example.com"));
    const qint64 other = BenchRows::addPriest(*conn, QStringLiteral("b@example.com"));
    fill(other, kOtherPriest / 2);
    fill(g_priestId, kBirthdayRegister);
    fill(other, kOtherPriest / 2);
    benchClock().setNow(kNow);
}

// One change of tab: the register filtered anew and handed to the cards' model.
void BM_followupTabChange(benchmark::State &state)
{
    QList<Confessor> all;
    for (int i = 0; i < kFollowupRegister; ++i)
        all.append(makeConfessor(g_priestId, i));
    FollowupListModel model;
    const FollowupListModel::Filter tabs[] = {
        FollowupListModel::All, FollowupListModel::NeverConfessed, FollowupListModel::Over60Days,
        FollowupListModel::Over40Days};
    // Each iteration is one change, the tabs taken in turn.
    int next = 0;
    for (auto _ : state) {
        model.setItems(FollowupListModel::select(all, tabs[next], benchClock().now()));
        benchmark::DoNotOptimize(model.count());
        next = (next + 1) % 4;
    }
}

// Today's birthdays of a priest with 10,000 confessors.
void BM_getTodayBirthdays(benchmark::State &state)
{
    auto &db = benchServices().database();
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<Confessor> list = db.getTodayBirthdays(g_priestId).result();
        found = list.size();
        benchmark::DoNotOptimize(list.constData());
    }
    state.counters["found"] = double(found);
}
} // namespace

BENCHMARK(BM_followupTabChange)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_getTodayBirthdays)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    return benchmarkMain(argc, argv, setUp, [] {
        delete g_appData;
    });
}
