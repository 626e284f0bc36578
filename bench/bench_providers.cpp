// A register write reaching a list on show: the write through the service, its
// change announcement, the watched provider's new reading, and the list screen's
// cards updated. Counts the readings each write costs (one is the aim: a second
// reading of the same rows doubles the wait).
#include "bench_services.h"
#include "context/file_choice.h"
#include "models/confessor.h"
#include "models/priest.h"
#include "providers/providers.h"
#include "screens/confessors/confessors_list_screen_state.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "utils/clock.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {
constexpr int kConfessors = 2000;

struct Register {
    QTemporaryDir appData;
    Priest priest;
    qint64 renamed = 0; // the confessor every write renames
};

Register *g_register = nullptr;

void setUp()
{
    g_register = new Register;
    qputenv("APPDATA", g_register->appData.path().toUtf8());
    auto &db = benchServices().database();
    Priest p;
    p.fullName = QStringLiteral("القس مرقس");
    p.email = QStringLiteral("a@example.com");
    p.phone = p.whatsapp = QStringLiteral("01000000000");
    p.churchName = QStringLiteral("كنيسة العذراء");
    p.passwordHash = QString(64, QLatin1Char('0'));
    p.createdAt = p.updatedAt = benchClock().now();
    p.id = db.insertPriest(p).result();
    g_register->priest = p;
    for (int i = 0; i < kConfessors; ++i) {
        Confessor c;
        c.priestId = *p.id;
        c.fullName = QStringLiteral("معترف %1").arg(i);
        c.age = 20 + i % 50;
        c.phone1 = c.whatsapp = QStringLiteral("010%1").arg(10000000 + i);
        c.address = QStringLiteral("شبرا");
        c.maritalStatus = QStringLiteral("single");
        c.occupation = QStringLiteral("مهندس");
        c.joinedDate = DateTime::fromLocal(QDate(2015, 1, 1));
        c.createdAt = c.updatedAt = benchClock().now();
        const qint64 id = db.insertConfessor(c).result();
        if (i == kConfessors / 2)
            g_register->renamed = id;
    }
    benchServices().auth().setCurrentPriest(p);
}

// Runs the event loop until `done`.
template <class F> void spinUntil(F done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One write per iteration, timed until the list on show holds it.
void writeReachesTheList(benchmark::State &state, const QString &search)
{
    auto &db = benchServices().database();
    Providers providers(db, benchServices().auth());
    FileChoice dialogs;
    const ScreenCollaborators with{&db, &benchServices().auth(), &benchServices().secureStorage(),
                                   &providers, &dialogs};
    auto list = std::make_unique<ConfessorsListScreenState>(nullptr, with);
    list->setSearchQuery(search);
    Provider *source = list->source();
    spinUntil([&] { return source->status() == Provider::Data && !source->isReading(); });

    qint64 readings = 0;
    QObject::connect(source, &Provider::readingStarted, list.get(), [&readings] { ++readings; });
    const qint64 priestId = *g_register->priest.id;
    Confessor c = *db.getConfessorById(g_register->renamed, priestId).result();
    const QString base = c.fullName;
    int writes = 0;
    for (auto _ : state) {
        c.fullName = base + QStringLiteral(" ") + QString::number(++writes);
        const qint64 before = readings;
        db.updateConfessor(c, priestId);
        spinUntil([&] { return readings > before && !source->isReading(); });
        // A late second reading would show here, counted with the next write.
    }
    // Readings that were still to come after the last write count too.
    QCoreApplication::processEvents();
    state.counters["readings_per_write"] = double(readings) / double(writes);
    state.counters["shown"] = double(list->confessors()->count());
    list.reset(); // before its container
}

void BM_writeReachesTheWatchedRegister(benchmark::State &state)
{
    writeReachesTheList(state, QString());
}

void BM_writeReachesTheWatchedSearch(benchmark::State &state)
{
    writeReachesTheList(state, QStringLiteral("معترف 1")); // a tenth of the register and more
}
} // namespace

BENCHMARK(BM_writeReachesTheWatchedRegister)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_writeReachesTheWatchedSearch)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    return benchmarkMain(argc, argv, setUp, [] { delete g_register; });
}
