// The register's providers: they read only for their watchers, a write to the
// register reaches each watched provider with one reading, unwatched ones wait
// for their next watch, families release what nobody watches, and a change of
// priest leaves nothing of the former register.
// Logout touches the secure store: run inside the private keyring.
#include "confessor_fixture.h"
#include "models/confessor.h"
#include "providers/providers.h"
#include "services/auth_service.h"
#include "services/data_changes.h"
#include "services/database_service.h"
#include "test_context.h"
#include "test_support.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace TestSupport;

namespace {
QStringList namesIn(const Provider *p)
{
    QStringList names;
    for (const Confessor &c : p->valueAs<QList<Confessor>>())
        names.append(c.fullName);
    return names;
}

// Waits until the provider's reading has completed.
bool settled(const Provider *p)
{
    return QTest::qWaitFor([p] { return p->status() != Provider::Loading && !p->isReading(); },
                           15000);
}

Priest withId(Priest p, qint64 id)
{
    return p.copyWith(id);
}

// Runs the deferred deletions of released entries.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class TestConfessorProviders : public QObject {
    Q_OBJECT

    DatabaseService &db = TestSupport::database();
    std::unique_ptr<TempAppData> m_appData;
    // A container of each test's own: nothing cached by an earlier test.
    std::unique_ptr<Providers> m_providers;
    // Stands for a screen showing providers.
    std::unique_ptr<QObject> m_screen;
    Priest m_a;
    Priest m_b;
    qint64 m_mina = 0;    // "مينا", priest A
    qint64 m_boutros = 0; // "بطرس مينا", priest A
    qint64 m_youssef = 0; // "يوسف مينا", priest B

    Providers &providers() { return *m_providers; }
    QObject *screen() { return m_screen.get(); }

    qint64 add(qint64 priestId, const QString &name)
    {
        return await(db.insertConfessor(sampleConfessor(priestId, name)));
    }

    void logout()
    {
        await(TestSupport::auth().logout());
        QVERIFY(!TestSupport::auth().currentPriest());
    }

private slots:
    void initTestCase()
    {
        setTimeZone("Africa/Cairo");
        useOwnSecureStore();
    }

    void init()
    {
        m_appData = std::make_unique<TempAppData>();
        m_a = samplePriestRecord("a@example.com");
        m_a = withId(m_a, await(db.insertPriest(m_a)));
        m_b = samplePriestRecord("b@example.com");
        m_b = withId(m_b, await(db.insertPriest(m_b)));
        m_mina = add(*m_a.id, QStringLiteral("مينا"));
        m_boutros = add(*m_a.id, QStringLiteral("بطرس مينا"));
        m_youssef = add(*m_b.id, QStringLiteral("يوسف مينا"));
        // The set-up's own announcements are behind us.
        QCoreApplication::processEvents();
        TestSupport::auth().setCurrentPriest(m_a);
        m_providers =
            std::make_unique<Providers>(TestSupport::database(), TestSupport::auth());
        m_screen = std::make_unique<QObject>();
    }

    void cleanup()
    {
        m_screen.reset();
        m_providers.reset();
        logout();
        clearSecureStore();
        m_appData.reset();
    }

    void nothingIsReadUntilWatched()
    {
        Provider *all = providers().confessorsProvider();
        Provider *search = providers().searchConfessorsProvider(QStringLiteral("مينا"));
        Provider *one = providers().confessorProvider(m_mina);
        QTest::qWait(50);
        for (Provider *p : {all, search, one}) {
            QCOMPARE(p->status(), Provider::Loading);
            QVERIFY(!p->isReading());
            QVERIFY(!p->isWatched());
        }
        search->watch(screen());
        QVERIFY(settled(search));
        QCOMPARE(namesIn(search),
                 QStringList({QStringLiteral("بطرس مينا"), QStringLiteral("مينا")}));
        // The same text is the same entry, and a second watcher reads nothing more.
        QSignalSpy readings(search, &Provider::readingStarted);
        QObject another;
        QCOMPARE(providers().searchConfessorsProvider(QStringLiteral("مينا")), search);
        search->watch(&another);
        QCOMPARE(readings.count(), 0);
        QCOMPARE(search->watcherCount(), 2);
    }

    void emptyWithoutAPriest()
    {
        logout();
        Provider *all = providers().confessorsProvider();
        Provider *search = providers().searchConfessorsProvider(QStringLiteral("مينا"));
        Provider *empty = providers().searchConfessorsProvider(QString());
        Provider *one = providers().confessorProvider(m_mina);
        for (Provider *p : {all, search, empty, one})
            p->watch(screen());
        for (Provider *p : {all, search, empty})
            QVERIFY(settled(p));
        for (Provider *p : {all, search, empty}) {
            QCOMPARE(p->status(), Provider::Data);
            QVERIFY(p->value().canConvert<QList<Confessor>>());
            QVERIFY(namesIn(p).isEmpty());
        }
        QVERIFY(settled(one));
        QCOMPARE(one->status(), Provider::Data);
        QVERIFY(one->value().isNull());
    }

    void followTheLoggedInPriest()
    {
        Provider *all = providers().confessorsProvider();
        Provider *search = providers().searchConfessorsProvider(QStringLiteral("مينا"));
        Provider *minaOfA = providers().confessorProvider(m_mina);
        for (Provider *p : {all, search, minaOfA})
            p->watch(screen());
        QVERIFY(settled(all) && settled(search) && settled(minaOfA));
        const QStringList ofA{QStringLiteral("بطرس مينا"), QStringLiteral("مينا")};
        QCOMPARE(namesIn(all), ofA);
        QCOMPARE(namesIn(search), ofA);
        QCOMPARE(minaOfA->value().value<Confessor>().fullName, QStringLiteral("مينا"));

        // Another priest logs in: nothing of A's register stays visible, not even
        // while B's is being read. Every state shown from the switch on is
        // recorded: B's reading may already be back by the time the switch
        // returns, so the first state shown (not the one left) must be empty.
        struct Shown {
            Provider::Status status;
            bool hasValue;
            QStringList names;
        };
        QHash<Provider *, QList<Shown>> shown;
        for (Provider *p : {all, search, minaOfA}) {
            connect(p, &Provider::changed, this, [&shown, p, minaOfA] {
                shown[p].append({p->status(), p->value().isValid(),
                                 p == minaOfA ? QStringList() : namesIn(p)});
            });
        }
        TestSupport::auth().setCurrentPriest(m_b);
        QVERIFY(settled(all) && settled(search) && settled(minaOfA));
        for (Provider *p : {all, search, minaOfA}) {
            disconnect(p, &Provider::changed, this, nullptr);
            const QList<Shown> &states = shown.value(p);
            QVERIFY(!states.isEmpty());
            QCOMPARE(states.first().status, Provider::Loading);
            QVERIFY(!states.first().hasValue);
            for (const Shown &state : states) {
                if (p == minaOfA)
                    QVERIFY(!state.hasValue); // A's confessor is nobody of B's
                QVERIFY(!state.names.contains(QStringLiteral("بطرس مينا")));
                QVERIFY(!state.names.contains(QStringLiteral("مينا")));
            }
        }
        QCOMPARE(namesIn(all), QStringList({QStringLiteral("يوسف مينا")}));
        QCOMPARE(namesIn(search), QStringList({QStringLiteral("يوسف مينا")}));
        QVERIFY(minaOfA->value().isNull()); // A's confessor, asked for by id
        Provider *youssef = providers().confessorProvider(m_youssef);
        youssef->watch(screen());
        QVERIFY(settled(youssef));
        QCOMPARE(youssef->value().value<Confessor>().fullName, QStringLiteral("يوسف مينا"));

        // Logout: empty lists, again without a glimpse of the old ones.
        logout();
        QVERIFY(settled(all) && settled(search));
        QVERIFY(namesIn(all).isEmpty());
        QVERIFY(namesIn(search).isEmpty());

        // Back to A.
        TestSupport::auth().setCurrentPriest(m_a);
        QVERIFY(settled(all) && settled(search));
        QCOMPARE(namesIn(all), ofA);
        QCOMPARE(namesIn(search), ofA);
    }

    // What nobody shows is emptied without a query; it reads for the new
    // priest only when watched again.
    void aChangeOfPriestResetsUnwatchedEntriesWithoutReading()
    {
        Provider *all = providers().confessorsProvider();
        Provider *shown = providers().searchConfessorsProvider(QStringLiteral("مينا"));
        Provider *left = providers().searchConfessorsProvider(QStringLiteral("بطرس"));
        Provider *one = providers().confessorProvider(m_boutros);
        for (Provider *p : {all, shown, left, one})
            p->watch(screen());
        for (Provider *p : {all, shown, left, one})
            QVERIFY(settled(p));
        for (Provider *p : {all, left, one})
            p->unwatch(screen());

        QSignalSpy shownReadings(shown, &Provider::readingStarted);
        QSignalSpy allReadings(all, &Provider::readingStarted);
        QSignalSpy leftReadings(left, &Provider::readingStarted);
        QSignalSpy oneReadings(one, &Provider::readingStarted);
        TestSupport::auth().setCurrentPriest(m_b);
        QVERIFY(settled(shown));
        QCOMPARE(namesIn(shown), QStringList({QStringLiteral("يوسف مينا")}));
        QCOMPARE(shownReadings.count(), 1);
        QTest::qWait(50);
        for (Provider *p : {all, left, one}) {
            QCOMPARE(p->status(), Provider::Loading);
            QVERIFY(!p->value().isValid());
            QVERIFY(!p->isReading());
        }
        QCOMPARE(allReadings.count() + leftReadings.count() + oneReadings.count(), 0);

        // Shown again: read for the priest logged in now.
        QCOMPARE(providers().searchConfessorsProvider(QStringLiteral("بطرس")), left);
        left->watch(screen());
        all->watch(screen());
        QVERIFY(settled(left) && settled(all));
        QVERIFY(namesIn(left).isEmpty());
        QCOMPARE(namesIn(all), QStringList({QStringLiteral("يوسف مينا")}));
        QCOMPARE(leftReadings.count(), 1);
    }

    void aWriteReadsEachWatchedProviderOnce_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("delete") << "delete" << QStringList({QStringLiteral("مينا")});
        QTest::newRow("edit") << "edit"
                              << QStringList(
                                     {QStringLiteral("بطرس مينا الثاني"), QStringLiteral("مينا")});
        QTest::newRow("add") << "add"
                             << QStringList({QStringLiteral("بطرس مينا"),
                                             QStringLiteral("مرقس مينا"), QStringLiteral("مينا")});
    }

    void aWriteReadsEachWatchedProviderOnce()
    {
        QFETCH(QString, write);
        QFETCH(QStringList, expected);

        Provider *all = providers().confessorsProvider();
        Provider *shown = providers().searchConfessorsProvider(QStringLiteral("مينا"));
        Provider *earlier = providers().searchConfessorsProvider(QStringLiteral("بطرس"));
        Provider *boutros = providers().confessorProvider(m_boutros);
        for (Provider *p : {all, shown, earlier, boutros})
            p->watch(screen());
        for (Provider *p : {all, shown, earlier, boutros})
            QVERIFY(settled(p));
        const QStringList before{QStringLiteral("بطرس مينا"), QStringLiteral("مينا")};
        QCOMPARE(namesIn(shown), before);
        earlier->unwatch(screen()); // searched before, no longer shown

        QSignalSpy announcements(&TestSupport::changes(), &DataChanges::changed);
        QSignalSpy allReadings(all, &Provider::readingStarted);
        QSignalSpy shownReadings(shown, &Provider::readingStarted);
        QSignalSpy earlierReadings(earlier, &Provider::readingStarted);
        QSignalSpy boutrosReadings(boutros, &Provider::readingStarted);

        // The worker is held right behind the write, so that the readings it
        // causes are seen under way (queued after the hold, whenever the
        // announcement arrives).
        QFuture<int> changed;
        QFuture<qint64> added;
        if (write == "delete") {
            changed = db.deleteConfessor(m_boutros, *m_a.id);
        } else if (write == "edit") {
            Confessor c = *await(db.getConfessorById(m_boutros, *m_a.id));
            c.fullName = QStringLiteral("بطرس مينا الثاني");
            changed = db.updateConfessor(c, *m_a.id);
        } else {
            added = db.insertConfessor(sampleConfessor(*m_a.id, QStringLiteral("مرقس مينا")));
        }
        holdDatabaseWorker();
        if (write == "add")
            QVERIFY(await(added) > 0);
        else
            QCOMPARE(await(changed), 1);
        QTRY_COMPARE(announcements.count(), 1);
        QVERIFY(announcements.first().at(0).value<DataChanges::Areas>() & DataChanges::Confessors);

        // The watched providers read again by themselves, the old result shown
        // meanwhile; then the register as it is now.
        QVERIFY(shown->isReading());
        QCOMPARE(namesIn(shown), before);
        for (Provider *p : {all, shown, boutros})
            QVERIFY(settled(p));
        QCOMPARE(namesIn(shown), expected);
        QCOMPARE(namesIn(all), expected);
        QCOMPARE(boutros->value().isNull(), write == "delete");
        QCOMPARE(allReadings.count(), 1);
        QCOMPARE(shownReadings.count(), 1);
        QCOMPARE(boutrosReadings.count(), 1);
        QCOMPARE(announcements.count(), 1);

        // The search nobody shows waited; it reads when watched again.
        QCOMPARE(earlierReadings.count(), 0);
        QCOMPARE(namesIn(earlier), QStringList({QStringLiteral("بطرس مينا")}));
        QCOMPARE(providers().searchConfessorsProvider(QStringLiteral("بطرس")), earlier);
        earlier->watch(screen());
        QVERIFY(settled(earlier));
        QCOMPARE(earlierReadings.count(), 1);
        QCOMPARE(namesIn(earlier).isEmpty(), write == "delete");
    }

    void aWriteThatChangesNothingReadsNothing()
    {
        Provider *all = providers().confessorsProvider();
        all->watch(screen());
        QVERIFY(settled(all));
        QSignalSpy readings(all, &Provider::readingStarted);
        QCOMPARE(await(db.deleteConfessor(m_youssef + 1000, *m_a.id)), 0);
        Confessor ghost = sampleConfessor(*m_a.id, QStringLiteral("شبح"));
        ghost.id = m_youssef + 1000;
        QCOMPARE(await(db.updateConfessor(ghost, *m_a.id)), 0);
        QTest::qWait(50);
        QCOMPARE(readings.count(), 0);
    }

    // A search per typed text: the family keeps the watched entry and a few
    // recent ones, however many texts were typed.
    void unwatchedSearchesAreReleased()
    {
        const auto &family = providers().searchConfessorsFamily();
        Provider *shown = nullptr;
        QList<QPointer<Provider>> typed;
        QSignalSpy announcements(&TestSupport::changes(), &DataChanges::changed);
        for (int i = 0; i < 100; ++i) {
            // As the list does: the new text watched, the former one left.
            Provider *next = providers().searchConfessorsProvider(QString::number(i));
            next->watch(screen());
            if (shown)
                shown->unwatch(screen());
            shown = next;
            typed.append(next);
            QVERIFY(family.size() <= 1 + family.idleKept());
        }
        QVERIFY(settled(shown));
        flushDeletes();
        QVERIFY(family.size() <= 1 + family.idleKept());
        QCOMPARE(family.find(QStringLiteral("99")), shown);
        QVERIFY(shown->isWatched());
        // The released entries are gone, not merely forgotten.
        qsizetype alive = 0;
        for (const auto &p : typed)
            alive += p ? 1 : 0;
        QCOMPARE(alive, family.size());
        QVERIFY(!typed.first());
        QVERIFY(!family.find(QStringLiteral("0")));

        // A released text is made afresh and read on its next watch.
        Provider *again = providers().searchConfessorsProvider(QStringLiteral("0"));
        QCOMPARE(again->status(), Provider::Loading);
        again->watch(screen());
        QVERIFY(settled(again));
        QCOMPARE(again->status(), Provider::Data);
        QVERIFY(family.size() <= 2 + family.idleKept());

        // A watched entry is never released, whatever is typed after it.
        QObject otherScreen;
        for (int i = 100; i < 120; ++i)
            providers().searchConfessorsProvider(QString::number(i))->watch(&otherScreen);
        flushDeletes();
        QCOMPARE(family.find(QStringLiteral("0")), again);
        QCOMPARE(family.find(QStringLiteral("99")), shown);
        QCOMPARE(announcements.count(), 0);
    }

    // The same holds for the other families, and for a watcher that goes away
    // without unwatching.
    void entriesOfADestroyedWatcherAreReleased()
    {
        const auto &family = providers().confessorFamily();
        {
            QObject details;
            for (qint64 id = 1; id <= 40; ++id)
                providers().confessorProvider(id)->watch(&details);
            QCOMPARE(family.size(), 40);
        }
        flushDeletes();
        QVERIFY(family.size() <= family.idleKept());
        Provider *history = providers().confessorConfessionsProvider(m_mina);
        {
            QObject details;
            history->watch(&details);
        }
        for (qint64 id = 1; id <= 40; ++id)
            providers().confessorConfessionsProvider(1000 + id);
        flushDeletes();
        const auto &histories = providers().confessorConfessionsFamily();
        QVERIFY(!histories.find(m_mina));
        QVERIFY(histories.size() <= histories.idleKept());
    }

    void confessorById()
    {
        Provider *mina = providers().confessorProvider(m_mina);
        Provider *missing = providers().confessorProvider(m_youssef + 1000);
        Provider *ofB = providers().confessorProvider(m_youssef);
        for (Provider *p : {mina, missing, ofB})
            p->watch(screen());
        QVERIFY(settled(mina) && settled(missing) && settled(ofB));
        QCOMPARE(mina->value().value<Confessor>().idOrZero(), m_mina);
        for (Provider *p : {missing, ofB}) {
            QCOMPARE(p->status(), Provider::Data);
            QVERIFY(p->value().isNull());
        }

        // An edit elsewhere (the list's menu) reaches the details on show.
        Confessor c = mina->value().value<Confessor>();
        c.age = 44;
        QCOMPARE(await(db.updateConfessor(c, *m_a.id)), 1);
        QTRY_COMPARE(mina->value().value<Confessor>().age, qint64(44));
    }
};

QTEST_GUILESS_MAIN(TestConfessorProviders)
#include "tst_confessor_providers.moc"
