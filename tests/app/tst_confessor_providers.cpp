// The register's providers: they follow the logged-in priest, searches read
// again after a change to the register, and a list being read again stays shown.
// Logout touches the secure store: run inside the private keyring.
#include "confessor_fixture.h"
#include "models/confessor.h"
#include "providers/providers.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "test_support.h"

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
} // namespace

class TestConfessorProviders : public QObject {
    Q_OBJECT

    DatabaseService &db = DatabaseService::instance();
    Providers &providers = Providers::instance();
    std::unique_ptr<TempAppData> m_appData;
    Priest m_a;
    Priest m_b;
    qint64 m_mina = 0;    // "مينا", priest A
    qint64 m_boutros = 0; // "بطرس مينا", priest A
    qint64 m_youssef = 0; // "يوسف مينا", priest B

    qint64 add(qint64 priestId, const QString &name)
    {
        return await(db.insertConfessor(sampleConfessor(priestId, name)));
    }

    void logout()
    {
        await(AuthService::instance().logout());
        QVERIFY(!AuthService::instance().currentPriest());
    }

private slots:
    void initTestCase() { setTimeZone("Africa/Cairo"); }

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
        // Each test starts from its own file and the priest it chooses.
        AuthService::instance().setCurrentPriest(m_a);
    }

    void cleanup()
    {
        logout();
        clearSecureStore();
        m_appData.reset();
    }

    void emptyWithoutAPriest()
    {
        logout();
        Provider *all = providers.confessorsProvider();
        Provider *search = providers.searchConfessorsProvider(QStringLiteral("مينا"));
        QVERIFY(settled(all));
        QVERIFY(settled(search));
        for (Provider *p : {all, search}) {
            QCOMPARE(p->status(), Provider::Data);
            QVERIFY(p->value().canConvert<QList<Confessor>>());
            QVERIFY(namesIn(p).isEmpty());
        }
        Provider *one = providers.confessorProvider(m_mina);
        QVERIFY(settled(one));
        QCOMPARE(one->status(), Provider::Data);
        QVERIFY(one->value().isNull());
    }

    void emptySearchTextIsNeverSent()
    {
        Provider *search = providers.searchConfessorsProvider(QString());
        QVERIFY(settled(search));
        QCOMPARE(search->status(), Provider::Data);
        QVERIFY(namesIn(search).isEmpty());
    }

    void followTheLoggedInPriest()
    {
        Provider *all = providers.confessorsProvider();
        Provider *search = providers.searchConfessorsProvider(QStringLiteral("مينا"));
        Provider *minaOfA = providers.confessorProvider(m_mina);
        QVERIFY(settled(all) && settled(search) && settled(minaOfA));
        const QStringList ofA{QStringLiteral("بطرس مينا"), QStringLiteral("مينا")};
        QCOMPARE(namesIn(all), ofA);
        QCOMPARE(namesIn(search), ofA);
        QCOMPARE(minaOfA->value().value<Confessor>().fullName, QStringLiteral("مينا"));

        // Another priest logs in: nothing of A's register stays visible, not even
        // while B's is being read.
        AuthService::instance().setCurrentPriest(m_b);
        for (Provider *p : {all, search, minaOfA}) {
            QCOMPARE(p->status(), Provider::Loading);
            QVERIFY(!p->value().isValid());
        }
        QVERIFY(settled(all) && settled(search) && settled(minaOfA));
        QCOMPARE(namesIn(all), QStringList({QStringLiteral("يوسف مينا")}));
        QCOMPARE(namesIn(search), QStringList({QStringLiteral("يوسف مينا")}));
        QVERIFY(minaOfA->value().isNull()); // A's confessor, asked for by id
        Provider *youssef = providers.confessorProvider(m_youssef);
        QVERIFY(settled(youssef));
        QCOMPARE(youssef->value().value<Confessor>().fullName, QStringLiteral("يوسف مينا"));

        // Logout: empty lists, again without a glimpse of the old ones.
        logout();
        QVERIFY(settled(all) && settled(search));
        QVERIFY(namesIn(all).isEmpty());
        QVERIFY(namesIn(search).isEmpty());

        // Back to A.
        AuthService::instance().setCurrentPriest(m_a);
        QVERIFY(settled(all) && settled(search));
        QCOMPARE(namesIn(all), ofA);
        QCOMPARE(namesIn(search), ofA);
    }

    void searchesReadAgainAfterAChange_data()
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

    void searchesReadAgainAfterAChange()
    {
        QFETCH(QString, write);
        QFETCH(QStringList, expected);

        Provider *shown = providers.searchConfessorsProvider(QStringLiteral("مينا"));
        Provider *earlier = providers.searchConfessorsProvider(QStringLiteral("بطرس"));
        QVERIFY(settled(shown) && settled(earlier));
        QCOMPARE(namesIn(shown),
                 QStringList({QStringLiteral("بطرس مينا"), QStringLiteral("مينا")}));

        // Without a change a text is served from the cache.
        QCOMPARE(providers.searchConfessorsProvider(QStringLiteral("مينا")), shown);
        QVERIFY(!shown->isReading());

        if (write == "delete") {
            QCOMPARE(await(db.deleteConfessor(m_boutros)), 1);
        } else if (write == "edit") {
            Confessor c = *await(db.getConfessorById(m_boutros));
            c.fullName = QStringLiteral("بطرس مينا الثاني");
            QCOMPARE(await(db.updateConfessor(c)), 1);
        } else {
            add(*m_a.id, QStringLiteral("مرقس مينا"));
        }
        QCoreApplication::processEvents(); // the change notice arrives

        // The screen watches its source again: the old result stays shown while
        // the new one is read, then the register as it is now.
        holdDatabaseWorker(); // so that the reading is seen under way
        QCOMPARE(providers.searchConfessorsProvider(QStringLiteral("مينا")), shown);
        QVERIFY(shown->isReading());
        QCOMPARE(shown->status(), Provider::Data);
        QVERIFY(settled(shown));
        QCOMPARE(namesIn(shown), expected);

        // A text searched before the change but not shown reads again too.
        holdDatabaseWorker();
        QCOMPARE(providers.searchConfessorsProvider(QStringLiteral("بطرس")), earlier);
        QVERIFY(earlier->isReading());
        QVERIFY(settled(earlier));
        QCOMPARE(namesIn(earlier).isEmpty(), write == "delete");
    }

    void latestListStaysShownWhileReadingAgain()
    {
        Provider *all = providers.confessorsProvider();
        QVERIFY(settled(all));
        const QStringList before = namesIn(all);
        add(*m_a.id, QStringLiteral("ابانوب"));
        QCoreApplication::processEvents();

        // The screens invalidate the full list themselves; a write alone does not.
        QVERIFY(!all->isReading());
        QCOMPARE(namesIn(all), before);

        holdDatabaseWorker(); // so that the reading is seen under way
        providers.invalidateConfessors();
        QVERIFY(all->isReading());
        QCOMPARE(all->status(), Provider::Data);
        QCOMPARE(namesIn(all), before);
        QVERIFY(settled(all));
        QCOMPARE(namesIn(all), QStringList({QStringLiteral("ابانوب")}) + before);
    }

    void confessorById()
    {
        Provider *mina = providers.confessorProvider(m_mina);
        Provider *missing = providers.confessorProvider(m_youssef + 1000);
        QVERIFY(settled(mina) && settled(missing));
        QCOMPARE(mina->value().value<Confessor>().idOrZero(), m_mina);
        QCOMPARE(missing->status(), Provider::Data);
        QVERIFY(missing->value().isNull());

        // An edit elsewhere (the list's menu) is seen when the details watch again.
        Confessor c = mina->value().value<Confessor>();
        c.age = 44;
        QCOMPARE(await(db.updateConfessor(c)), 1);
        QCoreApplication::processEvents();
        QCOMPARE(providers.confessorProvider(m_mina), mina);
        QVERIFY(settled(mina));
        QCOMPARE(mina->value().value<Confessor>().age, qint64(44));
    }

    void databaseService()
    {
        Provider *p = providers.databaseServiceProvider();
        QCOMPARE(p->valueAs<DatabaseService *>(), &DatabaseService::instance());
    }
};

QTEST_GUILESS_MAIN(TestConfessorProviders)
#include "tst_confessor_providers.moc"
