// The booking checks and the day list with a full register: 100,000 confessions
// of the priest and as many of another priest, 40 a day, each confessor with
// about 300. Each call is one round trip to the database worker, as a screen
// makes it.
#include "bench_services.h"
#include "models/booking_validation_result.h"
#include "models/confession.h"
#include "models/day_confession.h"
#include "models/time_conflict.h"
#include "services/confession_alerts.h"
#include "services/database_service.h"
#include "services/transaction.h"
#include "utils/date_time.h"

#include "bench_main.h"
#include "bench_rows.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace {
constexpr int kConfessionsPerPriest = 100000;
constexpr int kPerDay = 40;
constexpr int kConfessorsPerPriest = 334; // the first 134 have 300 confessions each
const QDate kFirstDay(2018, 1, 1);

struct Register {
    QTemporaryDir appData;
    qint64 priestId = 0;
    qint64 confessorId = 0; // one with 300 confessions
    QDate busyDay;          // one with 40 confessions
};

Register *g_register = nullptr;

QList<qint64> addConfessors(SqliteConnection &conn, qint64 priestId)
{
    QList<qint64> ids;
    for (int i = 0; i < kConfessorsPerPriest; ++i)
        ids.append(conn.insert(QStringLiteral("confessors"), BenchRows::confessorRow(priestId, i)));
    return ids;
}

// Confession i of a priest: day i / 40, a 15-minute slot from 08:00, statuses
// in turn, confessors in turn.
void addConfessions(SqliteConnection &conn, qint64 priestId, const QList<qint64> &confessors)
{
    static const QStringList statuses{QStringLiteral("completed"), QStringLiteral("missed"),
                                      QStringLiteral("pending")};
    static const QStringList states{QStringLiteral("good"), QStringLiteral("medium"),
                                    QStringLiteral("difficult")};
    for (int i = 0; i < kConfessionsPerPriest; ++i) {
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
        c.createdAt = DateTime::fromLocal(QDate(2024, 1, 1), QTime(10, 0), 123456);
        conn.insert(QStringLiteral("confessions"), c.toRow());
    }
}

void setUp()
{
    g_register = new Register;
    qputenv("APPDATA", g_register->appData.path().toUtf8());
    auto &db = benchServices().database();
    // One transaction on a connection of its own: set-up, not the code measured.
    {
        const auto conn = BenchRows::openServiceFile();
        Transaction tx(*conn);
        g_register->priestId = BenchRows::addPriest(*conn, QStringLiteral("a@example.com"));
        const qint64 other = BenchRows::addPriest(*conn, QStringLiteral("b@example.com"));
        const QList<qint64> mine = addConfessors(*conn, g_register->priestId);
        const QList<qint64> theirs = addConfessors(*conn, other);
        addConfessions(*conn, other, theirs);
        addConfessions(*conn, g_register->priestId, mine);
        tx.commit();
        g_register->confessorId = mine.first();
    }
    g_register->busyDay = kFirstDay.addDays(1000);

    // The set-up is what the measurements say it is.
    const Rows history =
        db.getConfessionsByConfessor(g_register->confessorId, g_register->priestId).result();
    const QList<DayConfession> day =
        db.getConfessionsForDate(g_register->priestId, DateTime::fromLocal(g_register->busyDay))
            .result();
    if (history.size() != 300 || day.size() != kPerDay)
        std::abort();
}

// The latest confession of the confessor, counted to now.
void BM_validateConfessionBooking(benchmark::State &state)
{
    auto &db = benchServices().database();
    for (auto _ : state) {
        const BookingValidationResult r =
            db.validateConfessionBooking(g_register->confessorId, g_register->priestId).result();
        benchmark::DoNotOptimize(r.isAllowed);
    }
}

// Every one of the confessor's 300 confessions is read and counted: the form's
// day lies far beyond them, so no row refuses early.
void BM_validateFormBooking(benchmark::State &state)
{
    auto &db = benchServices().database();
    const DateTime formDay = DateTime::fromLocal(QDate(2035, 1, 1), QTime(10, 0));
    for (auto _ : state) {
        const auto answer = db.validateFormBooking(g_register->confessorId, formDay, std::nullopt,
                                                   g_register->priestId)
                                .result();
        if (answer)
            std::abort();
    }
}

// A free slot on a day with 40 confessions: every row is compared.
void BM_validateTimeConflict(benchmark::State &state)
{
    auto &db = benchServices().database();
    const DateTime day = DateTime::fromLocal(g_register->busyDay, QTime(9, 0));
    for (auto _ : state) {
        const TimeConflict answer =
            db.validateTimeConflict(day, std::nullopt, 30, {20, 0}, g_register->priestId).result();
        if (answer.conflict)
            std::abort();
    }
}

void BM_getConfessionsForDate(benchmark::State &state)
{
    auto &db = benchServices().database();
    const DateTime day = DateTime::fromLocal(g_register->busyDay);
    for (auto _ : state) {
        const QList<DayConfession> rows =
            db.getConfessionsForDate(g_register->priestId, day).result();
        benchmark::DoNotOptimize(rows.constData());
    }
}
// The confession form's alerts for a picked confessor with 300 confessions: his
// rows with the priest, then the late days and the missed count worked out on the
// interface thread, as the form does.
void BM_smartAlerts(benchmark::State &state)
{
    auto &db = benchServices().database();
    const DateTime now = DateTime::fromLocal(QDate(2030, 6, 1), QTime(10, 0));
    for (auto _ : state) {
        const Rows rows =
            db.getConfessionsByConfessor(g_register->confessorId, g_register->priestId).result();
        const auto summary = ConfessionAlerts::summarize(rows, now);
        if (!summary.needsVisit || summary.daysSinceLastCompleted <= 0)
            std::abort();
    }
}
} // namespace

BENCHMARK(BM_smartAlerts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_validateConfessionBooking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_validateFormBooking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_validateTimeConflict)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_getConfessionsForDate)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return benchmarkMain(argc, argv, setUp, [] { delete g_register; });
}
