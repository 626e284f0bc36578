// The priest's year on a real file: the twelve months' counts by the stored
// dates' own months (run west and east of UTC as well: a local evening or
// morning at a month's edge is another month in UTC), a calendar month's days,
// the drifting list read through the database, the indexes serving them, and
// an older file gaining those indexes.
#include "confession_fixture.h"
#include "models/year_statistics.h"
#include "services/database_service.h"
#include "test_support.h"

#include <QMutex>
#include <QtTest>

using namespace TestSupport;

namespace {
// "2025-03: 1 0 1 1 | 1 1 1": completed, missed, pending, other | good, medium,
// difficult; the months with confessions only.
QStringList busyMonthsOf(const YearStatistics &y)
{
    // Months keep the order of `y.months`, and the tests compare the whole list, so a missing,
    // extra or misplaced month fails. A month with no counted booking but with a spiritual state
    // tallied still appears, so a stray state count cannot hide behind a zero total.
    QStringList out;
    for (const MonthTally &m : y.months)
        if (m.total() > 0 || m.good + m.medium + m.difficult > 0)
            out.append(QStringLiteral("%1-%2: %3 %4 %5 %6 | %7 %8 %9")
                           .arg(m.year)
                           .arg(twoDigits(m.month))
                           .arg(m.completed)
                           .arg(m.missed)
                           .arg(m.pending)
                           .arg(m.other)
                           .arg(m.good)
                           .arg(m.medium)
                           .arg(m.difficult));
    return out;
}

// The zero-padded month matters: the names are compared with the first seven characters of `today`
// and, with "-01" added, parsed as ISO dates. "2025-4" would fail both.
QStringList monthNamesOf(const YearStatistics &y)
{
    QStringList out;
    for (const MonthTally &m : y.months)
        out.append(QStringLiteral("%1-%2").arg(m.year).arg(twoDigits(m.month)));
    return out;
}

// "31: 1 0 0 1": completed, missed, pending, other; the days with bookings only.
QStringList busyDaysOf(const CalendarMonth &c)
{
    QStringList out;
    for (const CalendarDay &d : c.days)
        if (d.total() > 0)
            out.append(QStringLiteral("%1: %2 %3 %4 %5")
                           .arg(d.day)
                           .arg(d.completed)
                           .arg(d.missed)
                           .arg(d.pending)
                           .arg(d.other));
    return out;
}

// The fields are read in the process's time zone, which `initTestCase` sets. The same arguments
// therefore name another UTC instant in another zone, while the expected local dates stay the
// same.
DateTime at(int y, int m, int d, int h, int min)
{
    return DateTime::fromLocal(QDate(y, m, d), QTime(h, min));
}
} // namespace

// `service` is shared by all tests, while the files, the fixture and the two priests are made anew
// for each test function and each data row. A test thus sees only the rows it adds itself, and its
// counts can be exact.
class TestYearStatistics : public QObject {
    Q_OBJECT

    DatabaseService &service = TestSupport::database();
    // Declared before the fixture, which is built from it: members are destroyed in reverse order,
    // so the fixture goes first here too.
    std::unique_ptr<TempAppData> m_appData;
    std::unique_ptr<ConfessionFixture> m_fixture;
    // Most readings are asked for `m_a`. `m_b` owns rows on the same or similar dates, so a query
    // that forgot its priest would give different numbers.
    qint64 m_a = 0;
    qint64 m_b = 0;

    // Usable only between `init` and `cleanup`; outside them `m_fixture` is null.
    SqliteConnection &db() { return m_fixture->db(); }

    // Left out, `state` is stored as NULL: the booking counts under its status and under none of
    // good, medium and difficult.
    qint64 addConfession(qint64 confessorId, qint64 priestId, const QString &date,
                         const QString &status, const QVariant &state = QVariant())
    {
        const qint64 id = m_fixture->addConfession(confessorId, priestId, date, "10:00", status);
        // The fixture's own call is given no spiritual state, so a second statement writes it to
        // the row just added.
        db().execute("UPDATE confessions SET spiritual_state = ? WHERE id = ?", {state, id});
        return id;
    }

    // Confessions on the edges of months, of both priests and of every kind.
    void addMonthEdges()
    {
        const qint64 a = m_fixture->addConfessor(m_a, "مينا");
        const qint64 b = m_fixture->addConfessor(m_b, "يوسف");
        // With today in March 2025 the twelve months begin on 2024-04-01: this row lies one day
        // before them and the next on their first day. With today in April 2025 they begin in May
        // 2024, and all three rows of 2024 fall out.
        addConfession(a, m_a, "2024-03-31", "completed", "good");
        addConfession(a, m_a, "2024-04-01", "completed", "medium");
        addConfession(a, m_a, "2024-04-30", "missed");
        addConfession(a, m_a, "2025-02-28", "missed", "difficult");
        // The three March rows give "1 0 1 1 | 1 1 1": one pending, one completed, and the
        // cancelled one under other. Their states count whatever the status, so even the pending
        // and the cancelled booking add a good and a medium.
        addConfession(a, m_a, "2025-03-01", "pending", "good");
        addConfession(a, m_a, "2025-03-31", "completed", "difficult");
        addConfession(a, m_a, "2025-03-31", "cancelled", "medium");
        // Two April bookings, on the first and last day, and one just past them on 1 May.
        addConfession(a, m_a, "2025-04-01", "pending");
        addConfession(a, m_a, "2025-04-30", "pending");
        addConfession(a, m_a, "2025-05-01", "pending");
        // Were these counted for `m_a`, March would read "2 1 1 1 | 2 1 1" instead of "1 0 1 1 | 1
        // 1 1".
        addConfession(b, m_b, "2025-03-15", "completed", "good");
        addConfession(b, m_b, "2025-04-01", "completed");
        addConfession(b, m_b, "2025-03-31", "missed");
    }

    // The statements the service runs while `work` runs.
    template <class Work> QStringList statementsOf(Work work)
    {
        // The observer holds its own shares of the list and the mutex, so neither can dangle if a
        // copy of the observer outlives this call. The mutex is there because statements may be
        // reported from another thread than the one reading the list.
        auto statements = std::make_shared<QStringList>();
        auto mutex = std::make_shared<QMutex>();
        TestSupport::workerWatch().observeStatements([statements, mutex](const QString &sql) {
            QMutexLocker lock(mutex.get());
            statements->append(sql);
        });
        // `work` has to wait for its result before it returns: the observer is taken off right
        // after, and a statement run later would be missed.
        work();
        TestSupport::workerWatch().observeStatements({});
        QMutexLocker lock(mutex.get());
        // The copy is made before the lock is released, since the return value is built before the
        // locals are destroyed.
        return *statements;
    }

private slots:
    void initTestCase()
    {
        // Unset and empty both give Cairo. This runs once before every test, so each later `at`
        // already uses the chosen zone.
        const QByteArray zone = qgetenv("QELVORA_TEST_TZ");
        setTimeZone(zone.isEmpty() ? "Africa/Cairo" : zone.constData());
    }

    void init()
    {
        // The order is needed: the fixture takes the app data, and the priests are added through
        // the fixture.
        m_appData = std::make_unique<TempAppData>();
        m_fixture = std::make_unique<ConfessionFixture>(*m_appData);
        m_a = m_fixture->addPriest("a@example.com");
        m_b = m_fixture->addPriest("b@example.com");
    }

    void cleanup()
    {
        // The reverse of `init`: the fixture is let go before the app data it was built on.
        m_fixture.reset();
        m_appData.reset();
    }

    // ---- twelve months -------------------------------------------------------

    void monthsCountByTheStoredDates_data()
    {
        QTest::addColumn<DateTime>("now");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("firstMonth");
        QTest::addColumn<QStringList>("busyMonths");
        // Late on the last day of March (west of UTC already April there) and
        // early on the first of April (east of UTC still March there).
        QTest::newRow("last evening of March")
            << at(2025, 3, 31, 23, 45) << "2025-03-31" << "2024-04"
            << QStringList{"2024-04: 1 1 0 0 | 0 1 0", "2025-02: 0 1 0 0 | 0 0 1",
                           "2025-03: 1 0 1 1 | 1 1 1"};
        // Half an hour after the first row, the window moves by a whole month: April 2024 leaves
        // and April 2025 enters. Its two pending bookings include the one on 30 April, so the
        // current month counts to its end and not just to today; 1 May stays out.
        QTest::newRow("first morning of April")
            << at(2025, 4, 1, 0, 15) << "2025-04-01" << "2024-05"
            << QStringList{"2025-02: 0 1 0 0 | 0 0 1", "2025-03: 1 0 1 1 | 1 1 1",
                           "2025-04: 0 0 2 0 | 0 0 0"};
    }
    void monthsCountByTheStoredDates()
    {
        QFETCH(DateTime, now);
        QFETCH(QString, today);
        QFETCH(QString, firstMonth);
        QFETCH(QStringList, busyMonths);
        addMonthEdges();

        const YearStatistics y = await(service.getYearStatistics(m_a, now));
        QCOMPARE(y.today, today);
        const QStringList months = monthNamesOf(y);
        // A failed QCOMPARE leaves the function, so this also guards the fixed indexes 0 to 11
        // used below.
        QCOMPARE(months.size(), 12);
        QCOMPARE(months.first(), firstMonth);
        // Consecutive, ending with today's month.
        for (int i = 1; i < 12; ++i)
            QCOMPARE(QDate::fromString(months[i] + "-01", Qt::ISODate),
                     QDate::fromString(months[i - 1] + "-01", Qt::ISODate).addMonths(1));
        QCOMPARE(months.last(), today.left(7));
        QCOMPARE(busyMonthsOf(y), busyMonths);
    }

    // Twelve empty months for nobody, and across a new year.
    void withoutAPriestTheMonthsAreEmpty()
    {
        addMonthEdges();
        // Several of the added rows lie between February 2024 and January 2025, such as
        // 2024-04-01. Empty months thus show that no priest means no rows, rather than everybody's
        // rows.
        const YearStatistics y = await(service.getYearStatistics(std::nullopt, at(2025, 1, 15, 9, 0)));
        QCOMPARE(monthNamesOf(y).first(), QStringLiteral("2024-02"));
        QCOMPARE(monthNamesOf(y).last(), QStringLiteral("2025-01"));
        QVERIFY(busyMonthsOf(y).isEmpty());
        QCOMPARE(y.largestTotal(), 0);
    }

    // ---- a calendar month ----------------------------------------------------

    void calendarHasEveryDayOfTheMonth_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("firstDayOfWeek"); // 1 Monday ... 6 Saturday, 7 Sunday
        QTest::newRow("February of a leap year") << 2024 << 2 << 29 << 4;
        QTest::newRow("February of a common year") << 2025 << 2 << 28 << 6;
        // 2100 divides by 4 but, as a century, not by 400, so it has 28 days; a plain "every
        // fourth year" rule would give 29. The row for 2000 is the opposite case.
        QTest::newRow("February 2100, not leap") << 2100 << 2 << 28 << 1;
        QTest::newRow("February 2000, leap") << 2000 << 2 << 29 << 2;
        QTest::newRow("April") << 2025 << 4 << 30 << 2;
        QTest::newRow("December") << 2025 << 12 << 31 << 1;
    }
    void calendarHasEveryDayOfTheMonth()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, days);
        QFETCH(int, firstDayOfWeek);
        // No confession is added in this test, so the days must come from the calendar itself and
        // not from stored rows. "Now" lies in none of the months asked for, which keeps `today`
        // apart from the month shown.
        const CalendarMonth c =
            await(service.getCalendarMonth(m_a, year, month, at(2025, 3, 7, 10, 0)));
        QCOMPARE(c.year, year);
        QCOMPARE(c.month, month);
        QCOMPARE(c.daysInMonth(), days);
        QCOMPARE(c.firstDayOfWeek, firstDayOfWeek);
        QCOMPARE(c.today, QStringLiteral("2025-03-07"));
        // Day d sits at index d - 1, without gaps, and carries its own full ISO date.
        for (int d = 1; d <= days; ++d) {
            QCOMPARE(c.days[d - 1].day, d);
            QCOMPARE(c.days[d - 1].date, QDate(year, month, d).toString(Qt::ISODate));
        }
    }

    // The month's own bookings, by day, from its first day to its last; the
    // neighbouring months' and the other priest's stay out.
    void calendarCountsThePriestsBookingsByDay()
    {
        addMonthEdges();
        const CalendarMonth march =
            await(service.getCalendarMonth(m_a, 2025, 3, at(2025, 4, 1, 0, 15)));
        // The 31st holds one completed and one cancelled booking; with the pending one on the 1st
        // the total is 3. If the range ran on to 1 April, that booking would raise day 1 to two
        // pending.
        QCOMPARE(busyDaysOf(march), (QStringList{"1: 0 0 1 0", "31: 1 0 0 1"}));
        QCOMPARE(march.total(), 3);
        QCOMPARE(march.today, QStringLiteral("2025-04-01"));
        const CalendarMonth april =
            await(service.getCalendarMonth(m_a, 2025, 4, at(2025, 4, 1, 0, 15)));
        // The other priest's completed confession on 1 April would turn the first entry into "1: 1
        // 0 1 0", and 1 May would add a second booking to day 1.
        QCOMPARE(busyDaysOf(april), (QStringList{"1: 0 0 1 0", "30: 0 0 1 0"}));
        const CalendarMonth ofB =
            await(service.getCalendarMonth(m_b, 2025, 3, at(2025, 4, 1, 0, 15)));
        QCOMPARE(busyDaysOf(ofB), (QStringList{"15: 1 0 0 0", "31: 0 1 0 0"}));
        QVERIFY(busyDaysOf(await(service.getCalendarMonth(std::nullopt, 2025, 3,
                                                          at(2025, 4, 1, 0, 15))))
                    .isEmpty());
    }

    void calendarRefusesAMonthThatIsNone()
    {
        // Pairs of year and month: the months just outside 1 to 12, year 0, and a year of five
        // digits, whose text would sort before "2025" and so break comparisons with stored dates.
        const QList<std::pair<int, int>> none{{2025, 0}, {2025, 13}, {0, 5}, {10000, 1}};
        for (const auto &[year, month] : none)
            QCOMPARE(failureOf(service.getCalendarMonth(m_a, year, month, at(2025, 3, 7, 10, 0))),
                     QStringLiteral("Exception: شهر غير صالح"));
    }

    // ---- the drifting list ---------------------------------------------------

    // One confessor's confessions, "YYYY-MM-DD status", at noon on 30 June 2025.
    void driftingReadsOnlyCompletedConfessionsHeld_data()
    {
        QTest::addColumn<QStringList>("confessions");
        QTest::addColumn<bool>("otherPriests");
        // "days since/usual interval", or empty when not listed.
        QTest::addColumn<QString>("expected");

        QTest::newRow("no confession") << QStringList{} << false << "";
        // The one gap is 31 days and the last confession 149 days ago, far overdue by that
        // measure, yet he is not listed: a single gap makes no usual interval. Three completed
        // confessions, giving two gaps, are enough in later rows.
        QTest::newRow("two completed only")
            << QStringList{"2025-01-01 completed", "2025-02-01 completed"} << false << "";
        // From 12 May to 30 June is 49 days, more than one and a half times 21 (31.5).
        QTest::newRow("equal gaps, seven weeks away")
            << QStringList{"2025-03-10 completed", "2025-03-31 completed", "2025-04-21 completed",
                           "2025-05-12 completed"}
            << false << "49/21";
        QTest::newRow("another priest's confessor")
            << QStringList{"2025-03-10 completed", "2025-03-31 completed", "2025-04-21 completed",
                           "2025-05-12 completed"}
            << true << "";
        // Neither a booking ahead nor a confession dated ahead is one held.
        QTest::newRow("a pending booking in the future")
            << QStringList{"2025-03-31 completed", "2025-04-21 completed", "2025-05-12 completed",
                           "2025-07-05 pending"}
            << false << "49/21";
        // Were the one of 2 July kept, the latest confession would lie two days ahead and he would
        // not count as overdue.
        QTest::newRow("a completed one dated in the future")
            << QStringList{"2025-03-31 completed", "2025-04-21 completed", "2025-05-12 completed",
                           "2025-07-02 completed"}
            << false << "49/21";
        // Counted as held, the missed one would make the gaps 21 14 7.
        QTest::newRow("a missed confession between")
            << QStringList{"2025-04-14 completed", "2025-05-05 completed", "2025-05-19 missed",
                           "2025-05-26 completed"}
            << false << "35/21";
        // Counted as held, the missed one would be ten days ago.
        QTest::newRow("missed last")
            << QStringList{"2025-03-24 completed", "2025-04-14 completed", "2025-05-05 completed",
                           "2025-06-20 missed"}
            << false << "56/21";
        // From 31 May to 30 June is 30 days, exactly 1.5 times 20. The limit itself is not yet
        // drifting; the next row, at 31 days, is.
        QTest::newRow("exactly one and a half")
            << QStringList{"2025-04-21 completed", "2025-05-11 completed", "2025-05-31 completed"}
            << false << "";
        QTest::newRow("a day past one and a half")
            << QStringList{"2025-04-20 completed", "2025-05-10 completed", "2025-05-30 completed"}
            << false << "31/20";
        // The latest six hold a rhythm of ten days; the six before, 100 days.
        QTest::newRow("one long gap long ago")
            << QStringList{"2022-01-01 completed", "2022-04-11 completed", "2022-07-20 completed",
                           "2022-10-28 completed", "2023-02-05 completed", "2023-05-16 completed",
                           "2025-04-21 completed", "2025-05-01 completed", "2025-05-11 completed",
                           "2025-05-21 completed", "2025-05-31 completed", "2025-06-10 completed"}
            << false << "20/10";
    }
    // The row with the long gap needs the reading to stop at the latest confessions. All twelve
    // would give five gaps of 100 days, one of 706 and five of 10, with a median of 100, and 20
    // days away would then be nothing unusual.
    void driftingReadsOnlyCompletedConfessionsHeld()
    {
        QFETCH(QStringList, confessions);
        QFETCH(bool, otherPriests);
        QFETCH(QString, expected);
        const qint64 priest = otherPriests ? m_b : m_a;
        const qint64 id = m_fixture->addConfessor(priest, "مينا");
        // Each text is split at its space: the date first, the status second.
        for (const QString &c : confessions)
            addConfession(id, priest, c.section(' ', 0, 0), c.section(' ', 1, 1));

        const DriftingConfessors list =
            await(service.getDriftingConfessors(m_a, at(2025, 6, 30, 12, 0)));
        QCOMPARE(list.today, QStringLiteral("2025-06-30"));
        if (expected.isEmpty()) {
            QCOMPARE(list.count(), 0);
            return;
        }
        // Checked before `first()`, which must not be called on an empty list.
        QCOMPARE(list.count(), 1);
        const DriftingConfessor &c = list.confessors.first();
        QCOMPARE(c.confessorId, id);
        QCOMPARE(QStringLiteral("%1/%2").arg(c.daysSince).arg(c.usualIntervalDays), expected);
    }

    // Several at once: the most overdue first, each with his name, number and
    // last completed date; the other priest's drifting confessor is not listed.
    void driftingListIsOrderedAndCarriesTheConfessor()
    {
        // The number is made from the confessor's id, so no two are alike and a number taken from
        // another confessor's row would show.
        auto add = [this](qint64 priest, const QString &name, const QStringList &dates) {
            const qint64 id = m_fixture->addConfessor(priest, name);
            db().execute("UPDATE confessors SET whatsapp = ? WHERE id = ?",
                         {QStringLiteral("0120000%1").arg(id), id});
            for (const QString &d : dates)
                addConfession(id, priest, d, "completed");
            return id;
        };
        // 49 of 21 (2.33); 60 of 10 (6); 31 of 20 (1.55); 40 of 10 (4): twice, by name.
        const qint64 mina = add(m_a, "مينا", {"2025-03-31", "2025-04-21", "2025-05-12"});
        const qint64 youssef = add(m_a, "يوسف", {"2025-04-11", "2025-04-21", "2025-05-01"});
        const qint64 boutros = add(m_a, "بطرس", {"2025-04-20", "2025-05-10", "2025-05-30"});
        const qint64 kirollos = add(m_a, "كيرلس", {"2025-05-01", "2025-05-11", "2025-05-21"});
        // Added after كيرلس with the same dates but expected before him, so the order of insertion
        // cannot pass for the order by name.
        const qint64 antonios = add(m_a, "أنطونيوس", {"2025-05-01", "2025-05-11", "2025-05-21"});
        add(m_a, "مرقس", {"2025-06-01", "2025-06-15", "2025-06-29"}); // on time
        // 526 days away with a usual interval of 10, he would head the list if the priest were not
        // checked.
        add(m_b, "شنودة", {"2024-01-01", "2024-01-11", "2024-01-21"}); // B's

        const DriftingConfessors list =
            await(service.getDriftingConfessors(m_a, at(2025, 6, 30, 12, 0)));
        QList<qint64> ids;
        for (const DriftingConfessor &c : list.confessors)
            ids.append(c.confessorId);
        // The order follows the ratio, not the days: مينا, 49 days away, comes after the two who
        // are 40 days away, because his usual interval is 21 days and theirs is 10.
        QCOMPARE(ids, (QList<qint64>{youssef, antonios, kirollos, mina, boutros}));
        const DriftingConfessor &first = list.confessors.first();
        QCOMPARE(first.fullName, QStringLiteral("يوسف"));
        QCOMPARE(first.whatsapp, QStringLiteral("0120000%1").arg(youssef));
        QCOMPARE(first.lastCompletedDate, QStringLiteral("2025-05-01"));
        QCOMPARE(first.daysSince, 60);
        QCOMPARE(first.usualIntervalDays, 10);

        QCOMPARE(await(service.getDriftingConfessors(std::nullopt, at(2025, 6, 30, 12, 0))).count(),
                 0);
    }

    // ---- indexes ---------------------------------------------------------------

    // Each reading seeks its rows through its index: no table is scanned and
    // nothing is sorted in a temporary tree.
    void readingsAreServedByIndexes()
    {
        addMonthEdges();
        const DateTime now = at(2025, 3, 31, 12, 0);
        const QList<std::pair<QStringList, QString>> readings{
            {statementsOf([&] { await(service.getYearStatistics(m_a, now)); }),
             "idx_confessions_priest_date_status"},
            {statementsOf([&] { await(service.getCalendarMonth(m_a, 2025, 3, now)); }),
             "idx_confessions_priest_date_status"},
            {statementsOf([&] { await(service.getDriftingConfessors(m_a, now)); }),
             "idx_confessions_priest_confessor_status"},
        };
        // The plan is asked for on the fixture's connection. SQL functions are registered per
        // connection, and a statement naming one that is unknown there could not be prepared.
        DatabaseService::addSqlFunctions(db());
        for (const auto &[statements, index] : readings) {
            // Each reading has to be one statement; a second query added to it fails here, before
            // any plan is looked at.
            QCOMPARE(statements.size(), 1);
            // One value is bound for each question mark in the text, so the count is right only
            // while "?" appears in the statement as a placeholder alone.
            const QString sql = statements.first();
            // Unbound (NULL) values: the plan does not depend on them.
            const Rows plan = db().query("EXPLAIN QUERY PLAN " + sql, QVariantList(sql.count('?')));
            QStringList details;
            for (const Row &step : plan)
                details.append(step.value("detail").toString());
            const QString all = details.join(" | ");
            // Covering means the index holds every column the query reads from the table, so no
            // table row is fetched. A query given a further column needs it in the index too, or
            // this fails.
            QVERIFY2(all.contains("USING COVERING INDEX " + index), qPrintable(all));
            QVERIFY2(!all.contains("TEMP B-TREE"), qPrintable(all));
            // Only the rows of a subquery may be stepped through.
            for (const QString &d : details)
                QVERIFY2(!d.startsWith("SCAN ") || d.startsWith("SCAN (subquery"), qPrintable(all));
        }
    }

    // A file of the schema before these indexes gains them on opening and keeps
    // its rows.
    void olderFileGainsTheIndexes()
    {
        // The user version that marks a file as older than the two indexes.
        constexpr int kBeforeYearIndexes = 3;
        addMonthEdges();
        TestSupport::reopenDatabase();
        // Dropping the indexes and setting the version back must both come before the reading,
        // because the checks below expect that reading to have found an old file and upgraded it.
        for (const char *index :
             {"idx_confessions_priest_date_status", "idx_confessions_priest_confessor_status"})
            db().execute(QStringLiteral("DROP INDEX ") + index);
        db().setUserVersion(kBeforeYearIndexes);

        const YearStatistics y = await(service.getYearStatistics(m_a, at(2025, 3, 31, 12, 0)));
        // March is the last busy month when today is 31 March, and its full counts show that the
        // rows outlived the upgrade.
        QCOMPARE(busyMonthsOf(y).last(), QStringLiteral("2025-03: 1 0 1 1 | 1 1 1"));
        QCOMPARE(db().userVersion(), DatabaseService::kSchemaVersion);
        // The version alone would not prove the indexes exist, so they are looked up by name; 2
        // means both are back.
        QCOMPARE(db().scalar("SELECT count(*) FROM sqlite_master WHERE name IN "
                             "('idx_confessions_priest_date_status', "
                             "'idx_confessions_priest_confessor_status')")
                     .toLongLong(),
                 2);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestYearStatistics)
#include "tst_year_statistics.moc"
