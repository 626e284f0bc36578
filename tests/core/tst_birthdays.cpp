// Today's birthdays: month and day of the stored birth date against the local
// date, the priest's own register only, by name; and the index that serves it,
// on new files and on files made before it.
#include "confessor_fixture.h"
#include "models/confessor.h"
#include "services/database_service.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QMutex>
#include <QtTest>

#include <memory>

using namespace TestSupport;

namespace {
QStringList namesOf(const QList<Confessor> &list)
{
    QStringList names;
    for (const Confessor &c : list)
        names.append(c.fullName);
    return names;
}
} // namespace

class TestBirthdays : public QObject {
    Q_OBJECT

    DatabaseService &db = TestSupport::database();
    std::unique_ptr<TempAppData> m_appData;
    qint64 m_priestA = 0;
    qint64 m_priestB = 0;

    void add(qint64 priestId, const QString &name, std::optional<QDate> born)
    {
        Confessor c = sampleConfessor(priestId, name);
        if (born)
            c.birthDate = DateTime::fromLocal(*born);
        await(db.insertConfessor(c));
    }

private slots:
    void initTestCase() { setTimeZone("Africa/Cairo"); }

    void init()
    {
        m_appData = std::make_unique<TempAppData>();
        m_priestA = await(db.insertPriest(samplePriestRecord("a@example.com")));
        m_priestB = await(db.insertPriest(samplePriestRecord("b@example.com")));
        // One register for every case below; each case sets only the day.
        add(m_priestA, QStringLiteral("يوسف"), QDate(1990, 3, 15));
        add(m_priestA, QStringLiteral("بطرس"), QDate(2001, 3, 15));  // same day, later year
        add(m_priestA, QStringLiteral("مرقس"), QDate(1985, 4, 15));  // same day, next month
        add(m_priestA, QStringLiteral("مريم"), QDate(1984, 2, 29));  // a leap day
        add(m_priestA, QStringLiteral("أبانوب"), QDate(1999, 12, 31));
        add(m_priestA, QStringLiteral("بلا تاريخ"), std::nullopt);
        add(m_priestB, QStringLiteral("ماريا"), QDate(1990, 3, 15)); // another priest's
        add(m_priestB, QStringLiteral("شنودة"), QDate(1970, 2, 29));
    }

    void cleanup()
    {
        TestSupport::clock().reset();
        m_appData.reset();
    }

    void listsThoseBornOnTodaysMonthAndDay_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("names");

        const auto at = [](int y, int m, int d, int h = 12, int min = 0) {
            return QDateTime(QDate(y, m, d), QTime(h, min));
        };
        // Both years listed, by name; the other month and the other priest not.
        QTest::newRow("15 March") << at(2025, 3, 15)
                                  << QStringList{QStringLiteral("بطرس"), QStringLiteral("يوسف")};
        QTest::newRow("first minute of the day")
            << at(2025, 3, 15, 0, 0) << QStringList{QStringLiteral("بطرس"), QStringLiteral("يوسف")};
        QTest::newRow("last minute of the day")
            << at(2025, 3, 15, 23, 59) << QStringList{QStringLiteral("بطرس"), QStringLiteral("يوسف")};
        QTest::newRow("15 April") << at(2025, 4, 15) << QStringList{QStringLiteral("مرقس")};
        QTest::newRow("29 February") << at(2024, 2, 29) << QStringList{QStringLiteral("مريم")};
        // Not moved to a neighbouring day in other years.
        QTest::newRow("28 February, common year") << at(2025, 2, 28) << QStringList{};
        QTest::newRow("1 March, common year") << at(2025, 3, 1) << QStringList{};
        QTest::newRow("31 December") << at(2025, 12, 31) << QStringList{QStringLiteral("أبانوب")};
        QTest::newRow("nobody") << at(2025, 6, 1) << QStringList{};
    }
    void listsThoseBornOnTodaysMonthAndDay()
    {
        QFETCH(QDateTime, now);
        QFETCH(QStringList, names);
        TestSupport::clock().setNow(DateTime::fromLocal(now.date(), now.time()));
        QCOMPARE(namesOf(await(db.getTodayBirthdays(m_priestA))), names);
    }

    // The other priest sees only his own, on the same day.
    void eachPriestSeesOnlyHisOwn()
    {
        TestSupport::clock().setNow(DateTime::fromLocal(QDate(2025, 3, 15), QTime(9, 0)));
        QCOMPARE(namesOf(await(db.getTodayBirthdays(m_priestB))),
                 QStringList{QStringLiteral("ماريا")});
        QCOMPARE(namesOf(await(db.getTodayBirthdays(m_priestB + 100))), QStringList{});
    }

    // Two of the same name keep the order they were added in.
    void sameNamesKeepTheirOrder()
    {
        TestSupport::clock().setNow(DateTime::fromLocal(QDate(2025, 6, 2), QTime(9, 0)));
        Confessor first = sampleConfessor(m_priestA, QStringLiteral("توأم"));
        first.birthDate = DateTime::fromLocal(QDate(2000, 6, 2));
        first.phone1 = QStringLiteral("1");
        Confessor second = first;
        second.phone1 = QStringLiteral("2");
        await(db.insertConfessor(first));
        await(db.insertConfessor(second));
        const QList<Confessor> twins = await(db.getTodayBirthdays(m_priestA));
        QCOMPARE(twins.size(), 2);
        QVERIFY(*twins[0].id < *twins[1].id);
        QCOMPARE(twins[0].phone1, QStringLiteral("1"));
    }

    // The query the service runs seeks the priest's birthdays through the index
    // instead of reading his whole register.
    void queryIsServedByTheIndex()
    {
        await(db.database());
        auto statements = std::make_shared<QStringList>();
        auto mutex = std::make_shared<QMutex>();
        TestSupport::workerWatch().observeStatements([statements, mutex](const QString &sql) {
            QMutexLocker lock(mutex.get());
            statements->append(sql);
        });
        TestSupport::clock().setNow(DateTime::fromLocal(QDate(2025, 3, 15), QTime(9, 0)));
        await(db.getTodayBirthdays(m_priestA));
        TestSupport::workerWatch().observeStatements({});
        QString sql;
        {
            QMutexLocker lock(mutex.get());
            QCOMPARE(statements->size(), 1);
            sql = statements->first();
        }
        auto direct = openDirect(m_appData->databasePath());
        const Rows plan = direct->query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql,
                                        {m_priestA, QStringLiteral("03"), QStringLiteral("15")});
        QStringList details;
        for (const Row &r : plan)
            details.append(r.value(QStringLiteral("detail")).toString());
        QVERIFY2(details.join(' ').contains(QStringLiteral("idx_confessors_priest_birthday")),
                 qPrintable(details.join(" | ")));
    }

    // A file of the schema before the index gains it on opening and keeps its rows.
    void olderFileGainsTheIndex()
    {
        // A file made just before this index: the version before its step.
        constexpr int kBeforeBirthdayIndex = 2;
        await(db.database());
        TestSupport::reopenDatabase();
        {
            auto direct = openDirect(m_appData->databasePath());
            direct->execute(QStringLiteral("DROP INDEX idx_confessors_priest_birthday"));
            direct->setUserVersion(kBeforeBirthdayIndex);
        }
        TestSupport::clock().setNow(DateTime::fromLocal(QDate(2025, 3, 15), QTime(9, 0)));
        QCOMPARE(namesOf(await(db.getTodayBirthdays(m_priestA))),
                 (QStringList{QStringLiteral("بطرس"), QStringLiteral("يوسف")}));
        auto direct = openDirect(m_appData->databasePath());
        QCOMPARE(direct->userVersion(), DatabaseService::kSchemaVersion);
        QCOMPARE(direct->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE "
                                               "name = 'idx_confessors_priest_birthday'"))
                     .toLongLong(),
                 1);
    }
};

QTEST_GUILESS_MAIN(TestBirthdays)
#include "tst_birthdays.moc"
