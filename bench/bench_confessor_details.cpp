// A confessor's details with a full register: 100,000 confessions of the priest
// over 2,000 confessors, the one shown with 300 of them. What the history costs
// from the request to the rows in the model the page shows: the query on the
// database worker, the records, and the model on the interface thread.
#include "bench_services.h"
#include "models/confession.h"
#include "screens/confessors/confession_history_model.h"
#include "services/database_service.h"
#include "services/transaction.h"
#include "utils/date_time.h"

#include "bench_main.h"
#include "bench_rows.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdlib>

namespace {
constexpr int kConfessions = 100000;
constexpr int kConfessors = 2000;
constexpr int kHistory = 300;
const QDate kFirstDay(2015, 1, 1);

struct Register {
    QTemporaryDir appData;
    qint64 priestId = 0;
    qint64 confessorId = 0; // the one with 300 confessions
};

Register *g_register = nullptr;

Confession confessionOf(qint64 confessor, qint64 priest, int i)
{
    static const QStringList statuses{QStringLiteral("completed"), QStringLiteral("missed"),
                                      QStringLiteral("pending")};
    Confession c;
    c.confessorId = confessor;
    c.priestId = priest;
    c.confessionDate = DateTime::fromLocal(kFirstDay.addDays(i / 40));
    const int slot = i % 40;
    c.confessionTime = {8 + slot / 4, (slot % 4) * 15};
    if (i % 5 != 0)
        c.duration = 15;
    c.status = statuses.at(i % 3);
    c.spiritualState = QStringLiteral("good");
    if (i % 2 == 0)
        c.confessionNotes = QStringLiteral("هادئ 😊 • بحاجة متابعة ❤️");
    c.createdAt = DateTime::fromLocal(QDate(2024, 1, 1), QTime(10, 0), 123456);
    return c;
}

void setUp()
{
    g_register = new Register;
    qputenv("APPDATA", g_register->appData.path().toUtf8());
    auto &db = benchServices().database();
    {
        const auto conn = BenchRows::openServiceFile();
        Transaction tx(*conn);
        const qint64 priest = BenchRows::addPriest(*conn, QStringLiteral("a@example.com"));
        QList<qint64> confessors;
        for (int i = 0; i < kConfessors; ++i)
            confessors.append(
                conn->insert(QStringLiteral("confessors"), BenchRows::confessorRow(priest, i)));
        // Every 333rd confession is the shown confessor's until he has 300; the
        // rest go round the others.
        int shown = 0;
        for (int i = 0; i < kConfessions; ++i) {
            const bool his = shown < kHistory && i % 333 == 0;
            const qint64 confessor =
                his ? confessors.first() : confessors.at(1 + i % (kConfessors - 1));
            shown += his ? 1 : 0;
            conn->insert(QStringLiteral("confessions"),
                         confessionOf(confessor, priest, i).toRow());
        }
        tx.commit();
        g_register->priestId = priest;
        g_register->confessorId = confessors.first();
    }
    const QList<Confession> history =
        db.getConfessionsByConfessorId(g_register->confessorId, g_register->priestId).result();
    if (history.size() != kHistory)
        std::abort();
}

// Opening the details: the history read and shown in a new model.
void BM_detailsHistoryOpen(benchmark::State &state)
{
    auto &db = benchServices().database();
    for (auto _ : state) {
        const QList<Confession> history =
            db.getConfessionsByConfessorId(g_register->confessorId, g_register->priestId).result();
        ConfessionHistoryModel model;
        model.setItems(history);
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// A booking made while the details are open: the history read again and applied
// to the 300 rows on show (one row more on top).
void BM_detailsHistoryFollowsABooking(benchmark::State &state)
{
    auto &db = benchServices().database();
    QList<Confession> shown =
        db.getConfessionsByConfessorId(g_register->confessorId, g_register->priestId).result();
    shown.removeFirst();
    ConfessionHistoryModel model;
    for (auto _ : state) {
        state.PauseTiming();
        model.setItems(shown);
        state.ResumeTiming();
        const QList<Confession> history =
            db.getConfessionsByConfessorId(g_register->confessorId, g_register->priestId).result();
        model.setItems(history);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
} // namespace

BENCHMARK(BM_detailsHistoryOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_detailsHistoryFollowsABooking)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchmarkMain(argc, argv, setUp, [] { delete g_register; });
}
