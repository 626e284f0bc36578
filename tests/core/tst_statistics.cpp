// The dashboard's figures: what one pass counts and lists for the logged-in
// priest at a pinned moment, and how the stream of passes starts, pauses, follows
// the priest, stops and fails.
// Logout touches the secure store: run inside the private keyring.
#include "confession_fixture.h"
#include "models/priest.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/secure_storage_service.h"
#include "services/statistics_stream.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <sqlite3.h>

using namespace TestSupport;

namespace {
// The statements the service's connection runs, with the thread that ran them.
struct StatementLog {
    QMutex mutex;
    QStringList sql;
    QList<QThread *> threads;

    qsizetype size()
    {
        QMutexLocker lock(&mutex);
        return sql.size();
    }
    void clear()
    {
        QMutexLocker lock(&mutex);
        sql.clear();
        threads.clear();
    }
};

// Records every statement of the service's open connection into `log`.
void traceService(StatementLog *log)
{
    TestSupport::workerWatch().observeStatements([log](const QString &sql) {
        // The statement SQLite runs inside a table-valued pragma, not one of ours.
        if (sql == QLatin1String("PRAGMA data_version"))
            return;
        QMutexLocker lock(&log->mutex);
        log->sql.append(sql);
        log->threads.append(QThread::currentThread());
    });
}

StatisticsSnapshot snapshotOf(QSignalSpy &spy, int index)
{
    return spy.at(index).at(0).value<StatisticsSnapshot>();
}

using Counts = QList<qint64>;

// The counts of a snapshot in the order the test tables write them: confessors,
// confessions, pending, missed, today, difficult, never, follow-up.
Counts countsOf(const StatisticsSnapshot &s)
{
    return {s.totalConfessors, s.totalConfessions,        s.pendingConfessions, s.missedConfessions,
            s.todayBookings,   s.difficultSpiritualState, s.noConfessionYet,    s.followupNeeded};
}

Counts counts(std::initializer_list<qint64> values)
{
    return Counts(values);
}

// What an upcoming row must be, exactly.
UpcomingConfession upcomingRow(qint64 id, const QString &status, const QString &date,
                               const QString &time, const QString &name)
{
    UpcomingConfession c;
    c.id = id;
    c.status = status;
    c.confessionDate = date;
    c.confessionTime = time;
    c.fullName = name;
    return c;
}

QStringList namesOf(const QList<UpcomingConfession> &rows)
{
    QStringList out;
    for (const UpcomingConfession &c : rows)
        out.append(c.fullName);
    return out;
}
} // namespace

class TestStatistics : public QObject {
    Q_OBJECT

    DatabaseService &service = TestSupport::database();
    std::unique_ptr<TempAppData> m_appData;
    std::unique_ptr<ConfessionFixture> m_fixture;
    qint64 m_a = 0;
    qint64 m_b = 0;
    StatementLog m_log; // the statements of the service's connection in this test

    SqliteConnection &db() { return m_fixture->db(); }

    void logInAs(qint64 priestId)
    {
        const auto priest = await(service.getPriestById(priestId));
        QVERIFY(priest);
        TestSupport::auth().setCurrentPriest(*priest);
    }

    StatisticsSnapshot pass(std::optional<qint64> priestId)
    {
        return await(service.readDashboardStatistics(priestId, TestSupport::clock().now()));
    }

    qint64 addConfessor(qint64 priestId, const QString &name, const QVariant &lastConfession)
    {
        const qint64 id = m_fixture->addConfessor(priestId, name);
        db().execute("UPDATE confessors SET last_confession_date = ? WHERE id = ?",
                     {lastConfession, id});
        return id;
    }

    qint64 addConfession(qint64 confessorId, qint64 priestId, const QString &date,
                         const QString &time, const QString &status,
                         const QVariant &state = QVariant())
    {
        const qint64 id = m_fixture->addConfession(confessorId, priestId, date, time, status);
        db().execute("UPDATE confessions SET spiritual_state = ? WHERE id = ?", {state, id});
        return id;
    }

private slots:
    void initTestCase()
    {
        setTimeZone("Africa/Cairo"); // UTC+2 in March
        useOwnSecureStore();
        clearSecureStore();
    }

    void init()
    {
        // Friday 7 March 2025, 10:00 in Cairo (08:00 UTC).
        TestSupport::clock().setNow(DateTime::parse("2025-03-07T10:00:00"));
        m_appData = std::make_unique<TempAppData>();
        m_fixture = std::make_unique<ConfessionFixture>(*m_appData);
        m_a = m_fixture->addPriest("a@example.com");
        m_b = m_fixture->addPriest("b@example.com");
        m_log.clear();
        traceService(&m_log);
    }

    void cleanup()
    {
        TestSupport::workerWatch().observeStatements({});
        if (TestSupport::auth().currentPriest())
            await(TestSupport::auth().logout());
        m_fixture.reset();
        m_appData.reset();
        TestSupport::clock().reset();
    }

    void cleanupTestCase() { clearSecureStore(); }

    void emptyRegisterGivesZerosAndNoRows()
    {
        const StatisticsSnapshot s = pass(m_a);
        QCOMPARE(countsOf(s), counts({0, 0, 0, 0, 0, 0, 0, 0}));
        QVERIFY(s.upcomingConfessions.isEmpty());
    }

    void countsOnlyThePriestsRows_data()
    {
        QTest::addColumn<QString>("priest");
        QTest::addColumn<Counts>("expected");
        QTest::addColumn<QStringList>("upcomingNames");
        // confessors, confessions, pending, missed, today, difficult, never, follow-up
        QTest::newRow("priest A") << "A" << counts({3, 5, 2, 1, 2, 2, 1, 1})
                                  << QStringList{"ج", "أ"};
        QTest::newRow("priest B") << "B" << counts({2, 3, 1, 2, 1, 1, 1, 1}) << QStringList{"د"};
        QTest::newRow("nobody logged in")
            << "" << counts({0, 0, 0, 0, 0, 0, 0, 0}) << QStringList{};
    }

    void countsOnlyThePriestsRows()
    {
        QFETCH(QString, priest);
        QFETCH(Counts, expected);
        QFETCH(QStringList, upcomingNames);

        const QString today = "2025-03-07";
        // A: never confessed, confessed long ago, confessed recently.
        const qint64 a1 = addConfessor(m_a, "أ", QVariant());
        const qint64 a2 = addConfessor(m_a, "ب", "2024-01-01T10:00:00.000");
        const qint64 a3 = addConfessor(m_a, "ج", "2025-03-01T10:00:00.000");
        addConfession(a2, m_a, "2024-01-01", "10:00", "completed", "good");
        addConfession(a2, m_a, "2024-06-01", "10:00", "missed", "difficult");
        addConfession(a3, m_a, "2025-03-01", "10:00", "completed", "difficult");
        addConfession(a3, m_a, today, "09:00", "pending");
        addConfession(a1, m_a, today, "10:00", "pending", "medium");
        // B, in the same file.
        const qint64 b1 = addConfessor(m_b, "د", QVariant());
        const qint64 b2 = addConfessor(m_b, "ه", "2023-05-05T08:00:00.000");
        addConfession(b1, m_b, today, "08:00", "missed", "difficult");
        addConfession(b2, m_b, "2023-05-05", "08:00", "missed");
        addConfession(b2, m_b, "2025-04-01", "08:00", "pending");

        const std::optional<qint64> id = priest == "A"   ? std::optional(m_a)
                                         : priest == "B" ? std::optional(m_b)
                                                         : std::nullopt;
        const StatisticsSnapshot s = pass(id);
        QCOMPARE(countsOf(s), expected);
        QCOMPARE(namesOf(s.upcomingConfessions), upcomingNames);
    }

    // "Today" is the local date, here already the 8th while UTC is still the 7th.
    void todaysFirstFourBookingsOfAnyStatus()
    {
        TestSupport::clock().setNow(DateTime::parse("2025-03-08T00:30:00"));
        const QString today = "2025-03-08";
        QList<qint64> people;
        for (const char *name : {"مينا", "مرقس", "يوسف", "بطرس", "بولس", "أنطون"})
            people.append(addConfessor(m_a, name, QVariant()));
        addConfession(people[0], m_a, today, "16:30", "pending");
        const qint64 second = addConfession(people[1], m_a, today, "08:15", "completed");
        const qint64 fourth = addConfession(people[2], m_a, today, "11:45", "pending");
        const qint64 first = addConfession(people[3], m_a, today, "08:00", "pending");
        addConfession(people[4], m_a, today, "12:00", "pending");
        const qint64 third = addConfession(people[5], m_a, today, "09:00", "missed");
        // Not today, or not the priest's.
        addConfession(people[0], m_a, "2025-03-07", "07:00", "pending");
        addConfession(people[0], m_a, "2025-03-09", "06:00", "pending");
        const qint64 other = addConfessor(m_b, "غريب", QVariant());
        addConfession(other, m_b, today, "07:30", "pending");

        const StatisticsSnapshot s = pass(m_a);
        QCOMPARE(s.todayBookings, 6);
        QVERIFY(
            s.upcomingConfessions ==
            (QList<UpcomingConfession>{upcomingRow(first, "pending", today, "08:00", "بطرس"),
                                       upcomingRow(second, "completed", today, "08:15", "مرقس"),
                                       upcomingRow(third, "missed", today, "09:00", "أنطون"),
                                       upcomingRow(fourth, "pending", today, "11:45", "يوسف")}));
    }

    // The current moment is UTC and the stored local text is read without a zone
    // shift: at 02:00 in Cairo the moment is 00:00 UTC on the 7th, exactly 60
    // days after 2025-01-06 00:00.
    void followupAfterMoreThanSixtyDays_data()
    {
        QTest::addColumn<QVariant>("lastConfession");
        QTest::addColumn<bool>("counted");
        QTest::newRow("exactly 60 days") << QVariant("2025-01-06T00:00:00.000") << false;
        QTest::newRow("date only, exactly 60 days") << QVariant("2025-01-06") << false;
        QTest::newRow("one second less") << QVariant("2025-01-06T00:00:01.000") << false;
        QTest::newRow("one second more") << QVariant("2025-01-05T23:59:59.000") << true;
        QTest::newRow("four hours more") << QVariant("2025-01-05T20:00:00.000") << true;
        QTest::newRow("60 days and an hour in local time, less in SQLite's")
            << QVariant("2025-01-06T01:00:00.000") << false;
        QTest::newRow("last week") << QVariant("2025-02-28T18:00:00.000") << false;
        QTest::newRow("years ago") << QVariant("2019-03-07T10:00:00.000") << true;
        QTest::newRow("never") << QVariant() << false;
    }

    void followupAfterMoreThanSixtyDays()
    {
        QFETCH(QVariant, lastConfession);
        QFETCH(bool, counted);
        TestSupport::clock().setNow(DateTime::parse("2025-03-07T02:00:00"));
        addConfessor(m_a, "مينا", lastConfession);
        // Another priest's long-absent confessor never counts.
        addConfessor(m_b, "يوسف", "2019-01-01T00:00:00.000");

        const StatisticsSnapshot s = pass(m_a);
        QCOMPARE(s.followupNeeded, counted ? 1 : 0);
        QCOMPARE(s.noConfessionYet, lastConfession.isNull() ? 1 : 0);
    }

    void confessionWithoutItsConfessorCountsButIsNotListed()
    {
        const qint64 gone = addConfessor(m_a, "مينا", QVariant());
        const qint64 kept = addConfessor(m_a, "مرقس", QVariant());
        addConfession(gone, m_a, "2025-03-07", "08:00", "pending", "difficult");
        const qint64 listed = addConfession(kept, m_a, "2025-03-07", "09:00", "missed");
        db().execute("PRAGMA foreign_keys = OFF");
        db().execute("DELETE FROM confessors WHERE id = ?", {gone});

        const StatisticsSnapshot s = pass(m_a);
        QCOMPARE(countsOf(s), counts({1, 2, 1, 1, 2, 1, 1, 0}));
        QVERIFY(s.upcomingConfessions == QList<UpcomingConfession>{upcomingRow(
                                             listed, "missed", "2025-03-07", "09:00", "مرقس")});
    }

    // Bookings at the same time come in the order they were made, whichever index
    // SQLite reads them through: only four are listed, so the order decides who.
    void bookingsAtTheSameTimeKeepTheirOrder_data()
    {
        QTest::addColumn<QString>("droppedIndex");
        QTest::newRow("with every index") << "";
        QTest::newRow("without the day's index") << "idx_confessions_priest_date_time";
    }

    void bookingsAtTheSameTimeKeepTheirOrder()
    {
        QFETCH(QString, droppedIndex);
        // Statuses and states against the order of the ids, so that reading them
        // through another index would give another order.
        const QStringList statuses{"pending", "missed", "completed", "pending", "missed"};
        const QStringList states{"good", "medium", "difficult", "good", "difficult"};
        const QStringList names{"أ", "ب", "ج", "د", "ه"};
        QList<UpcomingConfession> expected;
        for (int i = 0; i < 5; ++i) {
            const qint64 c = addConfessor(m_a, names[i], QVariant());
            const qint64 id = addConfession(c, m_a, "2025-03-07", "09:00", statuses[i], states[i]);
            if (i < 4)
                expected.append(upcomingRow(id, statuses[i], "2025-03-07", "09:00", names[i]));
        }
        if (!droppedIndex.isEmpty()) {
            db().execute("DROP INDEX " + droppedIndex);
            TestSupport::reopenDatabase(); // plans made afresh
        }
        const StatisticsSnapshot s = pass(m_a);
        QCOMPARE(namesOf(s.upcomingConfessions), QStringList({"أ", "ب", "ج", "د"}));
        QVERIFY(s.upcomingConfessions == expected);
    }

    // Every query of a pass finds its rows through an index (no table scan), on
    // the worker thread.
    void queriesSearchIndexesOnTheWorker()
    {
        pass(m_a);

        const QStringList statements = m_log.sql;
        QCOMPARE(statements.size(), 9);
        for (int i = 0; i < statements.size(); ++i) {
            QVERIFY(m_log.threads.at(i) != QThread::currentThread());
            // Unbound (NULL) values: the plan does not depend on them.
            const QVariantList values(statements.at(i).count('?'));
            const Rows plan = db().query("EXPLAIN QUERY PLAN " + statements.at(i), values);
            QVERIFY(!plan.isEmpty());
            for (const Row &step : plan) {
                const QString detail = step.value("detail").toString();
                // The steps of a statement made of subqueries that read no table.
                if (detail == "SCAN CONSTANT ROW" || detail.startsWith("SCALAR SUBQUERY"))
                    continue;
                QVERIFY2(detail.startsWith("SEARCH ") &&
                             (detail.contains(" INDEX ") || detail.contains("PRIMARY KEY")),
                         qPrintable(statements.at(i) + " => " + detail));
            }
        }
    }

    // The stream reads who is logged in at the start of every pass, delivers the
    // first snapshot at once and the next after a pause of a second.
    void streamFollowsTheRegisterAndThePriestEverySecond()
    {
        const qint64 mina = addConfessor(m_a, "مينا", QVariant());
        addConfessor(m_b, "يوسف", QVariant());
        addConfessor(m_b, "بطرس", QVariant());
        logInAs(m_a);

        QElapsedTimer clock;
        clock.start();
        StatisticsStream stream(TestSupport::database(), TestSupport::auth());
        QSignalSpy snapshots(&stream, &StatisticsStream::snapshot);
        QSignalSpy failures(&stream, &StatisticsStream::failed);

        QVERIFY(snapshots.wait(2000));
        const qint64 firstAt = clock.elapsed();
        QVERIFY2(firstAt < StatisticsStream::kPauseMs * 4 / 5,
                 qPrintable(QString::number(firstAt)));
        QCOMPARE(snapshotOf(snapshots, 0).totalConfessors, 1);

        // Written behind the service's back: the next pass sees it.
        addConfession(mina, m_a, "2025-03-07", "11:00", "pending");
        QVERIFY(snapshots.wait(3000));
        const qint64 pause = clock.elapsed() - firstAt;
        QVERIFY2(pause >= StatisticsStream::kPauseMs - 60, qPrintable(QString::number(pause)));
        QCOMPARE(snapshotOf(snapshots, 1).todayBookings, 1);

        logInAs(m_b);
        QVERIFY(snapshots.wait(3000));
        QCOMPARE(countsOf(snapshotOf(snapshots, 2)), counts({2, 0, 0, 0, 0, 0, 2, 0}));

        await(TestSupport::auth().logout());
        QVERIFY(snapshots.wait(3000));
        QCOMPARE(countsOf(snapshotOf(snapshots, 3)), counts({0, 0, 0, 0, 0, 0, 0, 0}));
        QVERIFY(snapshotOf(snapshots, 3).upcomingConfessions.isEmpty());
        QCOMPARE(failures.count(), 0);
        QVERIFY(stream.isActive());
    }

    // Between changes a check reads only the connection's watermark, and no
    // snapshot comes; each kind of change brings a pass at the next check.
    void aPassRunsOnlyWhenTheFiguresCanHaveChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("before"); // the clock while nothing may change
        QTest::addColumn<QString>("after");  // the clock with the change
        QTest::addColumn<Counts>("first");
        QTest::addColumn<Counts>("expected");
        // Counts: confessors, confessions, pending, missed, today, difficult,
        // never, follow-up. The register: مينا (last seen 6 January, 08:30 as
        // stored, so past the limit after 7 March 08:30 UTC, 10:30 in Cairo),
        // يوسف (never), a pending booking for 8 March.
        const QString start = "2025-03-07T10:00:00";
        const Counts unchanged = counts({2, 1, 1, 0, 0, 0, 1, 0});
        QTest::newRow("another program writes")
            << "other connection" << start << start << unchanged
            << counts({2, 2, 2, 0, 1, 0, 1, 0});
        QTest::newRow("the application writes")
            << "service" << start << start << unchanged << counts({1, 1, 1, 0, 0, 0, 0, 0});
        QTest::newRow("a confessor passes the follow-up limit")
            << "" << "2025-03-07T10:29:59.900" << "2025-03-07T10:30:00.100" << unchanged
            << counts({2, 1, 1, 0, 0, 0, 1, 1});
        QTest::newRow("midnight")
            << "" << "2025-03-07T23:59:59.500" << "2025-03-08T00:00:00.200"
            << counts({2, 1, 1, 0, 0, 0, 1, 1}) << counts({2, 1, 1, 0, 1, 0, 1, 1});
        QTest::newRow("the clock goes back")
            << "" << "2025-03-07T10:30:00.100" << "2025-03-07T10:29:00"
            << counts({2, 1, 1, 0, 0, 0, 1, 1}) << unchanged;
    }

    void aPassRunsOnlyWhenTheFiguresCanHaveChanged()
    {
        QFETCH(QString, change);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(Counts, first);
        QFETCH(Counts, expected);
        const qint64 mina = addConfessor(m_a, "مينا", "2025-01-06T08:30:00");
        const qint64 youssef = addConfessor(m_a, "يوسف", QVariant());
        addConfession(mina, m_a, "2025-03-08", "09:00", "pending");
        logInAs(m_a);

        TestSupport::clock().setNow(DateTime::parse(before));
        StatisticsStream stream(TestSupport::database(), TestSupport::auth());
        QSignalSpy snapshots(&stream, &StatisticsStream::snapshot);
        QSignalSpy failures(&stream, &StatisticsStream::failed);
        QVERIFY(snapshots.wait(2000));
        QCOMPARE(countsOf(snapshotOf(snapshots, 0)), first);

        m_log.clear();
        QVERIFY(!snapshots.wait(StatisticsStream::kPauseMs * 5 / 2));
        {
            QMutexLocker lock(&m_log.mutex);
            QVERIFY2(m_log.sql.size() >= 1 && m_log.sql.size() <= 3,
                     qPrintable(m_log.sql.join('\n')));
            for (const QString &sql : std::as_const(m_log.sql))
                QVERIFY2(sql.contains("pragma_data_version"), qPrintable(sql));
        }

        TestSupport::clock().setNow(DateTime::parse(after));
        if (change == "other connection")
            addConfession(youssef, m_a, "2025-03-07", "12:00", "pending");
        else if (change == "service")
            QCOMPARE(await(service.deleteConfessor(youssef, m_a)), 1);
        QVERIFY(snapshots.wait(1500));
        QCOMPARE(countsOf(snapshotOf(snapshots, 1)), expected);
        QCOMPARE(failures.count(), 0);
    }

    void afterCancellingNothingArrives_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("while the first pass runs") << "first pass";
        QTest::newRow("during the pause") << "pause";
        QTest::newRow("from the snapshot's receiver") << "receiver";
        QTest::newRow("by destruction while a pass runs") << "destruction";
    }

    void afterCancellingNothingArrives()
    {
        QFETCH(QString, when);
        logInAs(m_a);
        m_log.clear();
        auto stream = std::make_unique<StatisticsStream>(TestSupport::database(), TestSupport::auth());
        QSignalSpy snapshots(stream.get(), &StatisticsStream::snapshot);
        QSignalSpy failures(stream.get(), &StatisticsStream::failed);
        int expectedSnapshots = 0;
        if (when == "first pass") {
            stream->cancel();
        } else if (when == "pause") {
            QVERIFY(snapshots.wait(2000));
            stream->cancel();
            expectedSnapshots = 1;
        } else if (when == "receiver") {
            StatisticsStream *s = stream.get();
            connect(s, &StatisticsStream::snapshot, s, [s] { s->cancel(); });
            QVERIFY(snapshots.wait(2000));
            expectedSnapshots = 1;
        } else {
            stream.reset();
        }

        // A pass under way may finish on the worker; none follows it.
        QTest::qWait(300);
        const qsizetype statements = m_log.size();
        // A pass: the watermark, the next follow-up moment and the nine counts.
        QVERIFY(statements <= 11 * (expectedSnapshots + 1));
        QTest::qWait(StatisticsStream::kPauseMs * 2);
        QCOMPARE(m_log.size(), statements);
        QCOMPARE(snapshots.count(), expectedSnapshots);
        QCOMPARE(failures.count(), 0);
        if (stream)
            QVERIFY(!stream->isActive());
    }

    // A failed pass is reported, and the next follows after the usual pause,
    // without a busy loop: a broken file costs one pass a second, and the
    // figures return by themselves once it is mended.
    void aFailedPassIsReportedAndTheNextFollows()
    {
        logInAs(m_a);
        StatisticsStream stream(TestSupport::database(), TestSupport::auth());
        QSignalSpy snapshots(&stream, &StatisticsStream::snapshot);
        QSignalSpy failures(&stream, &StatisticsStream::failed);
        QVERIFY(snapshots.wait(2000));

        // A missing table is an error, not a zero.
        db().execute("ALTER TABLE confessions RENAME TO confessions_elsewhere");
        QVERIFY(failures.wait(3000));
        QElapsedTimer sinceFailure;
        sinceFailure.start();
        QCOMPARE(failures.first().at(0).toString(), QStringLiteral("no such table: confessions"));
        QVERIFY(stream.isActive());
        QVERIFY(failures.wait(3000));
        const qint64 gap = sinceFailure.elapsed();
        QVERIFY2(gap >= StatisticsStream::kPauseMs - 60, qPrintable(QString::number(gap)));
        QCOMPARE(snapshots.count(), 1);

        db().execute("ALTER TABLE confessions_elsewhere RENAME TO confessions");
        addConfessor(m_a, "مينا", QVariant());
        QVERIFY(snapshots.wait(3000));
        QCOMPARE(snapshotOf(snapshots, 1).totalConfessors, 1);
        QVERIFY(stream.isActive());
    }

    // Another program holds the file for a moment (BEGIN EXCLUSIVE in its own
    // connection) past the busy time: that pass fails, the stream goes on, and
    // the pass after the release delivers.
    void aFileHeldForAMomentFailsOnePassOnly()
    {
        addConfessor(m_a, "مينا", QVariant());
        logInAs(m_a);
        SqliteConnection::setBusyTimeoutMs(100);
        TestSupport::reopenDatabase(); // the next open takes the shorter busy time
        StatisticsStream stream(TestSupport::database(), TestSupport::auth());
        QSignalSpy snapshots(&stream, &StatisticsStream::snapshot);
        QSignalSpy failures(&stream, &StatisticsStream::failed);
        QVERIFY(snapshots.wait(2000));

        auto holder = openDirect(m_appData->databasePath());
        holder->execute("BEGIN EXCLUSIVE");
        QVERIFY(failures.wait(3000));
        // Said as every screen says a file held past the wait.
        QCOMPARE(failures.first().at(0).toString(),
                 QStringLiteral("ملف قاعدة البيانات مشغول ببرنامج آخر ولم يتحرر في الوقت المحدد، "
                                "فلم يُحفظ شيء. أغلق البرنامج الآخر ثم أعد المحاولة."));
        QVERIFY(stream.isActive());
        holder->execute("ROLLBACK");
        holder.reset();

        addConfessor(m_a, "يوسف", QVariant());
        QTRY_VERIFY_WITH_TIMEOUT(
            !snapshots.isEmpty() &&
                snapshotOf(snapshots, int(snapshots.count() - 1)).totalConfessors == 2,
            3000);
        QVERIFY(stream.isActive());
        SqliteConnection::setBusyTimeoutMs(5000);
        TestSupport::reopenDatabase();
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
