// Opening a day of the day list with a full register: 100,000 confessions of
// the priest over 2,000 confessors (and as many rows of another priest), 40 on
// the day shown. Timed from the request to the rows in the list's model: the
// query on the database worker, its answer back on this thread, the cards' model.
#include "bench_services.h"
#include "models/confession.h"
#include "models/priest.h"
#include "screens/confessions/day_confessions_screen_state.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/transaction.h"
#include "utils/clock.h"
#include "utils/date_time.h"

#include "bench_main.h"
#include "bench_rows.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <cstdlib>

namespace {
constexpr int kConfessions = 100000;
constexpr int kConfessors = 2000;
constexpr int kPerDay = 40;
const QDate kFirstDay(2019, 1, 1);

struct Register {
    QTemporaryDir appData;
    Priest priest;
    QDate busyDay;
};

Register *g_register = nullptr;

// Confession i: day i / 40, a 15-minute slot from 08:00, confessors and codes
// in turn.
void addConfessions(SqliteConnection &conn, qint64 priestId, const QList<qint64> &confessors)
{
    static const QStringList statuses{QStringLiteral("completed"), QStringLiteral("missed"),
                                      QStringLiteral("pending")};
    static const QStringList states{QStringLiteral("good"), QStringLiteral("medium"),
                                    QStringLiteral("difficult")};
    for (int i = 0; i < kConfessions; ++i) {
        Confession c;
        c.confessorId = confessors.at(i % confessors.size());
        c.priestId = priestId;
        c.confessionDate = DateTime::fromLocal(kFirstDay.addDays(i / kPerDay));
        const int slot = i % kPerDay;
        c.confessionTime = {8 + slot / 4, (slot % 4) * 15};
        if (i % 5 != 0)
            c.duration = 15;
        c.status = statuses.at(i % 3);
        c.spiritualState = states.at(i % 3);
        if (i % 2 == 0)
            c.confessionNotes = QStringLiteral("هادئ 😊 • بحاجة متابعة ❤️");
        c.createdAt = DateTime::fromLocal(QDate(2024, 1, 1), QTime(10, 0));
        conn.insert(QStringLiteral("confessions"), c.toRow());
    }
}

void setUp()
{
    g_register = new Register;
    qputenv("APPDATA", g_register->appData.path().toUtf8());
    {
        const auto conn = BenchRows::openServiceFile();
        Transaction tx(*conn);
        const qint64 mine = BenchRows::addPriest(*conn, QStringLiteral("a@example.com"));
        const qint64 other = BenchRows::addPriest(*conn, QStringLiteral("b@example.com"));
        for (const qint64 priest : {other, mine}) {
            QList<qint64> confessors;
            for (int i = 0; i < kConfessors; ++i)
                confessors.append(
                    conn->insert(QStringLiteral("confessors"), BenchRows::confessorRow(priest, i)));
            addConfessions(*conn, priest, confessors);
        }
        tx.commit();
        g_register->priest.id = mine;
    }
    g_register->priest.fullName = QStringLiteral("القس مرقس");
    benchServices().auth().setCurrentPriest(g_register->priest);
    g_register->busyDay = kFirstDay.addDays(1000);
}

template <class F> void spinUntil(F done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The priest picks the day: the list forgets the day shown and reads the new one.
void BM_openDayOfForty(benchmark::State &state)
{
    DayConfessionsScreenState list;
    spinUntil([&] { return list.status() != ListStatus::Loading; });
    const QDate days[] = {g_register->busyDay, g_register->busyDay.addDays(1)};
    int turn = 0;
    for (auto _ : state) {
        const QDate day = days[turn++ % 2];
        list.setSelectedDate(day.year(), day.month(), day.day());
        spinUntil([&] { return list.status() != ListStatus::Loading; });
        if (list.confessions()->count() != kPerDay)
            std::abort();
    }
}
} // namespace

// Wall-clock time: the query runs on the database worker, not on this thread.
BENCHMARK(BM_openDayOfForty)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char **argv)
{
    return benchmarkMain(argc, argv, setUp, [] { delete g_register; });
}
