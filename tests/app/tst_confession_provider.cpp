// A confessor's confession history and a day's confessions as the container
// caches them: read once for their watchers, and read again (once) when a
// confession is saved, edited or deleted while they are watched.
#include "confession_fixture.h"
#include "models/confession.h"
#include "models/day_confession.h"
#include "models/priest.h"
#include "providers/providers.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "test_context.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QSignalSpy>
#include <QtTest>

using namespace TestSupport;

namespace {
enum class Write { Insert, Update, Delete, Move };
} // namespace

Q_DECLARE_METATYPE(Write)

class TestConfessionProvider : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setTimeZone("Africa/Cairo");
        // One file for the whole run: the container keeps its entries by confessor
        // id for the life of the process, so every case uses new confessors.
        m_appData = std::make_unique<TempAppData>();
        m_fx = std::make_unique<ConfessionFixture>(*m_appData);
        m_priest = m_fx->addPriest("a@x.eg");
        // Histories are read for the logged-in priest.
        TestSupport::auth().setCurrentPriest(
            *await(TestSupport::database().getPriestById(m_priest)));
    }
    void init()
    {
        m_providers =
            std::make_unique<Providers>(TestSupport::database(), TestSupport::auth());
        m_screen = std::make_unique<QObject>();
    }
    void cleanup()
    {
        m_screen.reset();
        m_providers.reset();
    }
    void cleanupTestCase()
    {
        m_fx.reset();
        m_appData.reset();
    }

    void readOnceThenCached()
    {
        const qint64 confessor = m_fx->addConfessor(m_priest, "مينا");
        const qint64 first = addRow(confessor, "2025-05-01");

        Provider *history = watched(confessor);
        QCOMPARE(history->status(), Provider::Loading);
        QTRY_COMPARE(history->status(), Provider::Data);
        QCOMPARE(ids(history), QList<qint64>({first}));

        // Written behind the service's back: no announcement, so no new reading.
        addRow(confessor, "2025-06-01");
        QCOMPARE(watched(confessor), history);
        QVERIFY(!history->isReading());
        QTest::qWait(100);
        QCOMPARE(ids(history), QList<qint64>({first}));
    }

    void historyFollowsWrites_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<QStringList>("historyA");
        QTest::addColumn<QStringList>("historyB");

        // Before: A has a2 (June) and a1 (May); B has b1 (April), and b2 (March)
        // was written behind the service's back, so it shows only when B is read
        // again. Changes are announced by kind, not by confessor: both watched
        // histories read again.
        QTest::newRow("saved") << Write::Insert << QStringList{"a3", "a2", "a1"}
                               << QStringList{"b1", "b2"};
        QTest::newRow("edited") << Write::Update << QStringList{"a1", "a2"}
                                << QStringList{"b1", "b2"};
        QTest::newRow("deleted") << Write::Delete << QStringList{"a1"} << QStringList{"b1", "b2"};
        QTest::newRow("moved to another confessor")
            << Write::Move << QStringList{"a1"} << QStringList{"a2", "b1", "b2"};
    }

    void historyFollowsWrites()
    {
        QFETCH(Write, write);
        QFETCH(QStringList, historyA);
        QFETCH(QStringList, historyB);
        auto &service = TestSupport::database();

        const qint64 a = m_fx->addConfessor(m_priest, "مينا");
        const qint64 b = m_fx->addConfessor(m_priest, "مارينا");
        QHash<QString, qint64> id;
        id["a1"] = addRow(a, "2025-05-01");
        id["a2"] = addRow(a, "2025-06-01");
        id["b1"] = addRow(b, "2025-04-01");

        const qint64 c = m_fx->addConfessor(m_priest, "مريم");
        id["c1"] = addRow(c, "2025-02-01");
        Provider *historyOfA = watched(a);
        Provider *historyOfB = watched(b);
        Provider *historyOfC = watched(c);
        QTRY_COMPARE(ids(historyOfA), QList<qint64>({id["a2"], id["a1"]}));
        QTRY_COMPARE(ids(historyOfB), QList<qint64>({id["b1"]}));
        QTRY_COMPARE(ids(historyOfC), QList<qint64>({id["c1"]}));
        historyOfC->unwatch(m_screen.get()); // shown before, not now
        id["b2"] = addRow(b, "2025-03-01");
        id["c2"] = addRow(c, "2025-03-01");
        QSignalSpy readingsOfA(historyOfA, &Provider::readingStarted);
        QSignalSpy readingsOfB(historyOfB, &Provider::readingStarted);
        QSignalSpy readingsOfC(historyOfC, &Provider::readingStarted);

        const auto stored = [&](const QString &name) {
            return Confession::fromRow(
                m_fx->db().query("SELECT * FROM confessions WHERE id = ?", {id[name]}).first());
        };
        switch (write) {
        case Write::Insert: {
            Confession c = stored("a1").copyWith();
            c.id.reset();
            c.confessionDate = DateTime::fromLocal(QDate(2025, 7, 1));
            id["a3"] = await(service.insertConfession(c));
            break;
        }
        case Write::Update: {
            Confession c = stored("a1");
            c.confessionDate = DateTime::fromLocal(QDate(2025, 8, 1));
            QCOMPARE(await(service.updateConfession(c, m_priest)), 1);
            break;
        }
        case Write::Delete:
            QCOMPARE(await(service.deleteConfession(id["a2"], m_priest)), 1);
            break;
        case Write::Move: {
            Confession c = stored("a2");
            c.confessorId = b;
            QCOMPARE(await(service.updateConfession(c, m_priest)), 1);
            break;
        }
        }

        const auto expected = [&](const QStringList &names) {
            QList<qint64> out;
            for (const QString &n : names)
                out.append(id.value(n));
            return out;
        };
        QTRY_COMPARE(ids(historyOfA), expected(historyA));
        QTRY_COMPARE(ids(historyOfB), expected(historyB));
        QTest::qWait(100);
        QCOMPARE(historyOfA->status(), Provider::Data);
        // One write, one reading of each watched history.
        QCOMPARE(readingsOfA.count(), 1);
        QCOMPARE(readingsOfB.count(), 1);
        // The history nobody shows waits for its next watch.
        QCOMPARE(readingsOfC.count(), 0);
        QCOMPARE(ids(historyOfC), expected({"c1"}));
        QCOMPARE(watched(c), historyOfC);
        QTRY_COMPARE(ids(historyOfC), expected({"c2", "c1"}));
        QCOMPARE(readingsOfC.count(), 1);
    }

    void unreadableRowPutsTheHistoryInError()
    {
        const qint64 confessor = m_fx->addConfessor(m_priest, "مينا");
        addRow(confessor, "2025-05-01", "9.30");

        Provider *history = watched(confessor);
        QTRY_COMPARE(history->status(), Provider::Error);
        QCOMPARE(history->error(), QString("FormatException: Invalid time: 9.30"));
    }

    // A day's confessions: the priest's own of that day, by time, read again
    // when a confession is written; another priest sees only his.
    void aDayFollowsWritesAndThePriest()
    {
        const qint64 confessor = m_fx->addConfessor(m_priest, "مينا");
        const qint64 otherPriest = m_fx->addPriest("c@x.eg");
        const qint64 theirs = m_fx->addConfessor(otherPriest, "كيرلس");
        const qint64 ours = addRow(confessor, "2023-08-15", "09:00");
        const qint64 their =
            m_fx->addConfession(theirs, otherPriest, "2023-08-15", "08:00", "pending");
        addRow(confessor, "2023-08-16");

        Provider *day = m_providers->dayConfessionsProvider(QDate(2023, 8, 15));
        QCOMPARE(m_providers->dayConfessionsProvider(QDate(2023, 8, 15)), day);
        day->watch(m_screen.get());
        QTRY_COMPARE(day->status(), Provider::Data);
        QCOMPARE(dayIds(day), QList<qint64>({ours}));

        Confession booking;
        booking.confessorId = confessor;
        booking.priestId = m_priest;
        booking.confessionDate = DateTime::fromLocal(QDate(2023, 8, 15));
        booking.confessionTime = {8, 30};
        booking.status = ConfessionCodes::kPending;
        booking.createdAt = TestSupport::clock().now();
        const qint64 booked = await(TestSupport::database().insertConfession(booking));
        QTRY_COMPARE(dayIds(day), QList<qint64>({booked, ours}));

        auto &auth = TestSupport::auth();
        const Priest former = *auth.currentPriest();
        auth.setCurrentPriest(*await(TestSupport::database().getPriestById(otherPriest)));
        QCOMPARE(day->status(), Provider::Loading); // nothing of the former priest meanwhile
        QTRY_COMPARE(dayIds(day), QList<qint64>({their}));
        auth.setCurrentPriest(former);
        QTRY_COMPARE(dayIds(day), QList<qint64>({booked, ours}));
    }

    void aChangeOfPriestReadsHistoriesAgain()
    {
        const qint64 confessor = m_fx->addConfessor(m_priest, "مينا");
        const qint64 first = addRow(confessor, "2025-05-01");
        Provider *history = watched(confessor);
        QTRY_COMPARE(ids(history), QList<qint64>({first}));
        const qint64 second = addRow(confessor, "2025-06-01");

        const qint64 otherId = m_fx->addPriest("b@x.eg");
        TestSupport::auth().setCurrentPriest(
            *await(TestSupport::database().getPriestById(otherId)));

        // Read again for him: the confessor is not his, so nothing of it shows.
        QVERIFY(second > first);
        QTRY_COMPARE(ids(history), QList<qint64>());
    }

private:
    qint64 addRow(qint64 confessor, const QString &date, const QString &time = "10:00")
    {
        return m_fx->addConfession(confessor, m_priest, date, time, "completed", 30);
    }

    // The confessor's history, watched as a screen showing it does.
    Provider *watched(qint64 confessor)
    {
        Provider *p = m_providers->confessorConfessionsProvider(confessor);
        p->watch(m_screen.get());
        return p;
    }

    static QList<qint64> ids(Provider *history)
    {
        QList<qint64> out;
        for (const Confession &c : history->valueAs<QList<Confession>>())
            out.append(c.id.value_or(-1));
        return out;
    }

    static QList<qint64> dayIds(Provider *day)
    {
        QList<qint64> out;
        for (const DayConfession &c : day->valueAs<QList<DayConfession>>())
            out.append(c.id);
        return out;
    }

    std::unique_ptr<TempAppData> m_appData;
    std::unique_ptr<ConfessionFixture> m_fx;
    std::unique_ptr<Providers> m_providers;
    std::unique_ptr<QObject> m_screen;
    qint64 m_priest = 0;
};

QTEST_GUILESS_MAIN(TestConfessionProvider)
#include "tst_confession_provider.moc"
