// The spiritual law's two queries against a real database file: what a save
// stores and a load gives back, one row per confessor however often it is
// saved, the priest's own confessors only, and the law going with its confessor.
#include "confessor_fixture.h"
#include "models/spiritual_law.h"
#include "services/database_service.h"
#include "test_support.h"

#include <QtTest>

using namespace TestSupport;

namespace {
// A law with a different value in every column, so that a column written to
// the wrong place or left out shows.
Row fullLaw(qint64 confessorId, qint64 priestId, const QString &stamp)
{
    return {
        {QStringLiteral("confessor_id"), confessorId},
        {QStringLiteral("priest_id"), priestId},
        {QStringLiteral("agpeya_prayers"), QStringLiteral("النوم,باكر")},
        {QStringLiteral("psalms_count"), 7},
        {QStringLiteral("jesus_prayer"), -12},
        {QStringLiteral("old_testament"), QStringLiteral("سفر التكوين 1-3")},
        {QStringLiteral("new_testament"), QStringLiteral("إنجيل يوحنا\nالإصحاح 1")},
        {QStringLiteral("spiritual_books"), QStringLiteral("بستان الرهبان, 'الجزء' الأول")},
        {QStringLiteral("fast_wed_fri"), 1},
        {QStringLiteral("communion"), 0},
        {QStringLiteral("weekly_meeting"), 1},
        {QStringLiteral("other_activities"), QStringLiteral("خدمة 😊")},
        {QStringLiteral("notes"), QStringLiteral("")},
        {QStringLiteral("created_at"), stamp},
        {QStringLiteral("updated_at"), stamp},
    };
}

Row emptyLaw(qint64 confessorId, qint64 priestId, const QString &stamp)
{
    Row law = fullLaw(confessorId, priestId, stamp);
    for (const char *text : {"agpeya_prayers", "old_testament", "new_testament", "spiritual_books",
                             "other_activities"})
        law.insert(QString::fromLatin1(text), QStringLiteral(""));
    for (const char *number :
         {"psalms_count", "jesus_prayer", "fast_wed_fri", "communion", "weekly_meeting"})
        law.insert(QString::fromLatin1(number), 0);
    return law;
}

// Every column of `expected` (the id aside) holds the same value, of the same kind.
void compareColumns(const Row &actual, const Row &expected)
{
    for (const QString &key : expected.keys()) {
        if (key == QStringLiteral("id"))
            continue;
        QVERIFY2(actual.contains(key), qPrintable(key));
        const QVariant a = actual.value(key);
        const QVariant e = expected.value(key);
        QVERIFY2(RowRead::isInteger(a) == RowRead::isInteger(e),
                 qPrintable(key + QStringLiteral(": ") + QString::fromLatin1(a.typeName())));
        QCOMPARE(a.toString(), e.toString());
    }
}
} // namespace

class TestSpiritualLaw : public QObject {
    Q_OBJECT

    DatabaseService &db = TestSupport::database();
    std::unique_ptr<TempAppData> m_appData;
    qint64 m_priestA = 0;
    qint64 m_priestB = 0;
    qint64 m_minaOfA = 0;
    qint64 m_boutrosOfA = 0;
    qint64 m_marcoOfB = 0;

    std::unique_ptr<SqliteConnection> direct() { return openDirect(m_appData->databasePath()); }

    Rows storedLaws()
    {
        return direct()->query(QStringLiteral("SELECT * FROM spiritual_laws ORDER BY id"));
    }

private slots:
    void initTestCase() { setTimeZone("Africa/Cairo"); }

    void init()
    {
        m_appData = std::make_unique<TempAppData>();
        m_priestA = await(db.insertPriest(samplePriestRecord("a@example.com")));
        m_priestB = await(db.insertPriest(samplePriestRecord("b@example.com")));
        m_minaOfA = await(db.insertConfessor(sampleConfessor(m_priestA, QStringLiteral("مينا"))));
        m_boutrosOfA =
            await(db.insertConfessor(sampleConfessor(m_priestA, QStringLiteral("بطرس"))));
        m_marcoOfB = await(db.insertConfessor(sampleConfessor(m_priestB, QStringLiteral("مرقس"))));
    }

    void cleanup() { m_appData.reset(); }

    void aSavedLawLoadsAsStored_data()
    {
        QTest::addColumn<bool>("full");
        QTest::newRow("every column filled") << true;
        // Empty texts stay empty texts (not NULL), zeros stay zeros.
        QTest::newRow("an empty form") << false;
    }

    void aSavedLawLoadsAsStored()
    {
        QFETCH(bool, full);
        const QString stamp = QStringLiteral("2025-03-07T18:04:05.123456");
        const Row law = full ? fullLaw(m_minaOfA, m_priestA, stamp)
                             : emptyLaw(m_minaOfA, m_priestA, stamp);
        QVERIFY(!await(db.getSpiritualLaw(m_minaOfA, m_priestA)).has_value());

        await(db.saveSpiritualLaw(SpiritualLaw::fromRow(law), m_priestA));

        const std::optional<SpiritualLaw> loaded = await(db.getSpiritualLaw(m_minaOfA, m_priestA));
        QVERIFY(loaded.has_value());
        compareColumns(loaded->toRow(), law);
        const Rows stored = storedLaws();
        QCOMPARE(stored.size(), 1);
        compareColumns(stored.first(), law);
        const QVariant textKind = direct()->scalar(
            QStringLiteral("SELECT typeof(old_testament) FROM spiritual_laws"));
        QCOMPARE(textKind.toString(), QStringLiteral("text"));
        // Another confessor of the same priest still has none.
        QVERIFY(!await(db.getSpiritualLaw(m_boutrosOfA, m_priestA)).has_value());
    }

    // A row another program wrote: a count that is no whole number reads as
    // none, a switch holding anything but 1 is off, NULL texts read empty.
    void aForeignRowLoadsLeniently()
    {
        direct()->execute(QStringLiteral("INSERT INTO spiritual_laws (confessor_id, priest_id, "
                                         "psalms_count, jesus_prayer, fast_wed_fri, communion, "
                                         "weekly_meeting) VALUES (?, ?, 'كثير', 2.5, 'نعم', 2, 1)"),
                          {m_minaOfA, m_priestA});
        const std::optional<SpiritualLaw> law = await(db.getSpiritualLaw(m_minaOfA, m_priestA));
        QVERIFY(law.has_value());
        QVERIFY(!law->psalmsCount.has_value());
        QVERIFY(!law->jesusPrayer.has_value());
        QVERIFY(!law->fastWedFri);
        QVERIFY(!law->communion);
        QVERIFY(law->weeklyMeeting);
        QVERIFY(law->agpeyaPrayers.isEmpty());
        QVERIFY(law->oldTestament.isEmpty());
    }

    void savingAgainRewritesTheOneRow()
    {
        await(db.saveSpiritualLaw(SpiritualLaw::fromRow(fullLaw(m_minaOfA, m_priestA, "2025-03-01T10:00:00.000")),
                                  m_priestA));
        await(db.saveSpiritualLaw(SpiritualLaw::fromRow(fullLaw(m_boutrosOfA, m_priestA, "2025-03-01T10:00:00.000")),
                                  m_priestA));
        const qint64 firstId = storedLaws().first().value(QStringLiteral("id")).toLongLong();

        const Row second = emptyLaw(m_minaOfA, m_priestA, QStringLiteral("2025-03-08T09:30:00.250"));
        await(db.saveSpiritualLaw(SpiritualLaw::fromRow(second), m_priestA));
        Row third = second;
        third.insert(QStringLiteral("psalms_count"), 3);
        third.insert(QStringLiteral("created_at"), QStringLiteral("2025-03-09T08:00:00.000"));
        third.insert(QStringLiteral("updated_at"), QStringLiteral("2025-03-09T08:00:00.000"));
        await(db.saveSpiritualLaw(SpiritualLaw::fromRow(third), m_priestA));

        const Rows rows = direct()->query(
            QStringLiteral("SELECT * FROM spiritual_laws WHERE confessor_id = ?"), {m_minaOfA});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("id")).toLongLong(), firstId);
        // Every column is the latest save's, the creation stamp included.
        compareColumns(rows.first(), third);
        compareColumns(await(db.getSpiritualLaw(m_minaOfA, m_priestA))->toRow(), third);
        // The other confessor's law is untouched.
        QCOMPARE(storedLaws().size(), 2);
        compareColumns(await(db.getSpiritualLaw(m_boutrosOfA, m_priestA))->toRow(),
                       fullLaw(m_boutrosOfA, m_priestA, "2025-03-01T10:00:00.000"));
    }

    void onlyThePriestsOwnConfessors()
    {
        const QString stamp = QStringLiteral("2025-03-07T18:00:00.000");
        // B's confessor, a confessor that does not exist: refused, nothing stored.
        for (const qint64 confessorId : {m_marcoOfB, m_marcoOfB + 100}) {
            const QString failure =
                failureOf(db.saveSpiritualLaw(SpiritualLaw::fromRow(fullLaw(confessorId, m_priestA, stamp)), m_priestA));
            QCOMPARE(failure, QStringLiteral("Exception: لا يمكن حفظ القانون الروحي: المعترف غير "
                                             "موجود في سجل هذا الكاهن"));
        }
        QVERIFY(storedLaws().isEmpty());

        // B's law exists, but A cannot read it through B's confessor.
        await(db.saveSpiritualLaw(SpiritualLaw::fromRow(fullLaw(m_marcoOfB, m_priestB, stamp)), m_priestB));
        QVERIFY(await(db.getSpiritualLaw(m_marcoOfB, m_priestB)).has_value());
        QVERIFY(!await(db.getSpiritualLaw(m_marcoOfB, m_priestA)).has_value());
        // A row naming A as its priest under B's confessor is still not A's.
        direct()->execute(QStringLiteral("UPDATE spiritual_laws SET priest_id = ?"), {m_priestA});
        QVERIFY(!await(db.getSpiritualLaw(m_marcoOfB, m_priestA)).has_value());

        // A record claiming another priest or carrying an id is stored as A's own row.
        Row claimed = fullLaw(m_minaOfA, m_priestB, stamp);
        claimed.insert(QStringLiteral("id"), 999);
        await(db.saveSpiritualLaw(SpiritualLaw::fromRow(claimed), m_priestA));
        const Rows mine = direct()->query(
            QStringLiteral("SELECT id, priest_id FROM spiritual_laws WHERE confessor_id = ?"),
            {m_minaOfA});
        QCOMPARE(mine.size(), 1);
        QCOMPARE(mine.first().value(QStringLiteral("priest_id")).toLongLong(), m_priestA);
        QVERIFY(mine.first().value(QStringLiteral("id")).toLongLong() != 999);
    }

    void theLawGoesWithItsConfessor()
    {
        const QString stamp = QStringLiteral("2025-03-07T18:00:00.000");
        await(db.saveSpiritualLaw(SpiritualLaw::fromRow(fullLaw(m_minaOfA, m_priestA, stamp)), m_priestA));
        await(db.saveSpiritualLaw(SpiritualLaw::fromRow(fullLaw(m_boutrosOfA, m_priestA, stamp)), m_priestA));

        // Another priest's delete removes nothing.
        QCOMPARE(await(db.deleteConfessor(m_minaOfA, m_priestB)), 0);
        QCOMPARE(storedLaws().size(), 2);

        QCOMPARE(await(db.deleteConfessor(m_minaOfA, m_priestA)), 1);
        const Rows left = storedLaws();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().value(QStringLiteral("confessor_id")).toLongLong(), m_boutrosOfA);
        QVERIFY(!await(db.getSpiritualLaw(m_minaOfA, m_priestA)).has_value());
    }
};

QTEST_GUILESS_MAIN(TestSpiritualLaw)
#include "tst_spiritual_law.moc"
