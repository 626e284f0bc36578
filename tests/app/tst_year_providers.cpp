// The priest's year as the container caches it: the twelve months, a calendar
// month by (year, month) and the drifting list read for their watchers, read
// again after a write to the register, for the next priest with nothing of the
// former shown, and once the local date has moved on.
// Logout touches the secure store: run inside the private keyring.
#include "confession_fixture.h"
#include "models/confession.h"
#include "models/confessor.h"
#include "models/year_statistics.h"
#include "providers/providers.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "signed_in_priest.h"
#include "test_context.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QSignalSpy>
#include <QtTest>

using namespace TestSupport;

namespace {
bool settled(const Provider *p)
{
    return QTest::qWaitFor([p] { return p->status() != Provider::Loading && !p->isReading(); },
                           15000);
}

MonthTally lastMonth(const Provider *p)
{
    return p->valueAs<YearStatistics>().months.value(11);
}

QStringList driftingNames(const Provider *p)
{
    QStringList names;
    for (const DriftingConfessor &c : p->valueAs<DriftingConfessors>().confessors)
        names.append(c.fullName);
    return names;
}

qint64 dayTotal(const Provider *p, int day)
{
    return p->valueAs<CalendarMonth>().days.value(day - 1).total();
}
} // namespace

class TestYearProviders : public QObject {
    Q_OBJECT

    DatabaseService &db = TestSupport::database();
    std::unique_ptr<SignedInPriest> m_world;
    ConfessionFixture *m_fx = nullptr;
    std::unique_ptr<Providers> m_quick; // when a test looks at the date more often
    std::unique_ptr<QObject> m_screen;  // stands for a screen showing them
    Priest m_a;
    Priest m_b;
    qint64 m_mina = 0; // A's, three weeks apart, last on 12 May

    Providers &providers() { return m_quick ? *m_quick : m_world->providers(); }

    Priest priest(qint64 id) { return *await(db.getPriestById(id)); }

    void completed(qint64 confessor, qint64 priestId, const QString &date)
    {
        m_fx->addConfession(confessor, priestId, date, "10:00", "completed");
    }

    QList<Provider *> watchAll()
    {
        const QList<Provider *> all{providers().yearStatisticsProvider(),
                                    providers().calendarMonthProvider(2025, 6),
                                    providers().driftingConfessorsProvider()};
        for (Provider *p : all)
            p->watch(m_screen.get());
        for (Provider *p : all)
            if (!settled(p))
                return {};
        return all;
    }

private slots:
    void initTestCase()
    {
        setTimeZone("Africa/Cairo");
        useOwnSecureStore();
    }

    void init()
    {
        m_world = std::make_unique<SignedInPriest>(
            DateTime::fromLocal(QDate(2025, 6, 30), QTime(12, 0)), "a@example.com");
        m_fx = &m_world->fixture();
        m_a = m_world->priest();
        m_b = priest(m_fx->addPriest("b@example.com"));
        m_mina = m_fx->addConfessor(*m_a.id, "مينا");
        for (const char *date : {"2025-03-31", "2025-04-21", "2025-05-12"})
            completed(m_mina, *m_a.id, date);
        // B's, ten days apart, last on 21 May, booked for 9 June.
        const qint64 youssef = m_fx->addConfessor(*m_b.id, "يوسف");
        for (const char *date : {"2025-05-01", "2025-05-11", "2025-05-21"})
            completed(youssef, *m_b.id, date);
        m_fx->addConfession(youssef, *m_b.id, "2025-06-09", "10:00", "pending");
        m_screen = std::make_unique<QObject>();
    }

    void cleanup()
    {
        m_screen.reset();
        m_quick.reset();
        m_fx = nullptr;
        m_world.reset();
    }

    // Nothing is read before a watch; then a new name reaches the drifting list,
    // a confession saved today all three (he came: no longer drifting), and his
    // deletion takes his months.
    void followWritesToTheRegister()
    {
        Provider *year = providers().yearStatisticsProvider();
        QCOMPARE(year->status(), Provider::Loading);
        QVERIFY(!year->isReading());

        const QList<Provider *> all = watchAll();
        QVERIFY(!all.isEmpty());
        Provider *calendar = all[1];
        Provider *drifting = all[2];
        QCOMPARE(lastMonth(year).total(), 0);
        QCOMPARE(dayTotal(calendar, 30), 0);
        QCOMPARE(driftingNames(drifting), QStringList{QStringLiteral("مينا")});
        QCOMPARE(drifting->valueAs<DriftingConfessors>().confessors.first().daysSince, 49);

        Confessor renamed = *await(db.getConfessorById(m_mina, *m_a.id));
        renamed.fullName = QStringLiteral("مينا يوسف");
        await(db.updateConfessor(renamed, *m_a.id));
        QTRY_COMPARE(driftingNames(drifting), QStringList{QStringLiteral("مينا يوسف")});

        Confession c;
        c.confessorId = m_mina;
        c.priestId = *m_a.id;
        c.confessionDate = DateTime::fromLocal(QDate(2025, 6, 30));
        c.confessionTime = {11, 0};
        c.status = QStringLiteral("completed");
        c.createdAt = TestSupport::clock().now();
        await(db.insertConfession(c));
        QTRY_COMPARE(lastMonth(year).completed, 1);
        QTRY_COMPARE(dayTotal(calendar, 30), 1);
        QTRY_VERIFY(driftingNames(drifting).isEmpty());

        await(db.deleteConfessor(m_mina, *m_a.id));
        QTRY_COMPARE(lastMonth(year).completed, 0);
        QTRY_COMPARE(dayTotal(calendar, 30), 0);
        QCOMPARE(year->valueAs<YearStatistics>().months.at(9).completed, 0); // April
    }

    // Another priest logs in: each provider forgets A's value at once (loading,
    // no value) and then shows B's.
    void followTheLoggedInPriest()
    {
        const QList<Provider *> all = watchAll();
        QVERIFY(!all.isEmpty());
        QHash<Provider *, QList<bool>> shownWithValue;
        for (Provider *p : all)
            connect(p, &Provider::changed, this, [&shownWithValue, p] {
                shownWithValue[p].append(p->value().isValid());
            });
        TestSupport::auth().setCurrentPriest(m_b);
        for (Provider *p : all) {
            QVERIFY(settled(p));
            disconnect(p, &Provider::changed, this, nullptr);
            QVERIFY(!shownWithValue.value(p).isEmpty());
            QCOMPARE(shownWithValue.value(p).first(), false);
        }
        QCOMPARE(lastMonth(all[0]).pending, 1); // B's 9 June
        QCOMPARE(dayTotal(all[1], 9), 1);
        QCOMPARE(driftingNames(all[2]), QStringList{QStringLiteral("يوسف")});

        await(TestSupport::auth().logout());
        for (Provider *p : all)
            QVERIFY(settled(p));
        QCOMPARE(all[0]->valueAs<YearStatistics>().largestTotal(), 0);
        QCOMPARE(all[1]->valueAs<CalendarMonth>().total(), 0);
        QVERIFY(driftingNames(all[2]).isEmpty());
    }

    // Past midnight the months and the days since move on, while watched and,
    // for a month read yesterday and watched again today, at the watch.
    void moveOnWithTheLocalDate()
    {
        TestSupport::clock().setNow(DateTime::fromLocal(QDate(2025, 6, 30), QTime(23, 59, 50)));
        // Providers that look at the date every 20 ms.
        m_quick =
            std::make_unique<Providers>(TestSupport::database(), TestSupport::auth(), nullptr, 20);
        const QList<Provider *> all = watchAll();
        QVERIFY(!all.isEmpty());
        Provider *year = all[0];
        Provider *calendar = all[1];
        Provider *drifting = all[2];
        QCOMPARE(year->valueAs<YearStatistics>().today, QStringLiteral("2025-06-30"));
        calendar->unwatch(m_screen.get());

        TestSupport::clock().advanceSeconds(20);
        QTRY_COMPARE(year->valueAs<YearStatistics>().today, QStringLiteral("2025-07-01"));
        QCOMPARE(lastMonth(year).month, 7);
        QCOMPARE(year->valueAs<YearStatistics>().months.first().month, 8);
        QTRY_COMPARE(drifting->valueAs<DriftingConfessors>().today, QStringLiteral("2025-07-01"));
        QCOMPARE(drifting->valueAs<DriftingConfessors>().confessors.first().daysSince, 50);

        QCOMPARE(calendar->valueAs<CalendarMonth>().today, QStringLiteral("2025-06-30"));
        calendar->watch(m_screen.get());
        QTRY_COMPARE(calendar->valueAs<CalendarMonth>().today, QStringLiteral("2025-07-01"));
    }

    // One entry per month, whichever way it is named; a month is read only when
    // watched.
    void calendarMonthsAreKeyedByYearAndMonth()
    {
        Provider *june = providers().calendarMonthProvider(2025, 6);
        QCOMPARE(providers().calendarMonthProvider(2025, 6), june);
        QCOMPARE(providers().calendarMonthProvider(2024, 18), june);
        Provider *january = providers().calendarMonthProvider(2025, 13);
        QCOMPARE(providers().calendarMonthProvider(2026, 1), january);
        QCOMPARE(providers().calendarMonthProvider(2025, 0),
                 providers().calendarMonthProvider(2024, 12));
        QCOMPARE(january->status(), Provider::Loading);
        QVERIFY(!january->isReading());

        january->watch(m_screen.get());
        QVERIFY(settled(january));
        const CalendarMonth m = january->valueAs<CalendarMonth>();
        QCOMPARE(m.year, 2026);
        QCOMPARE(m.month, 1);
        QCOMPARE(m.daysInMonth(), 31);
        QCOMPARE(m.firstDayOfWeek, 4); // Thursday
    }
};

QTEST_GUILESS_MAIN(TestYearProviders)
#include "tst_year_providers.moc"
