// The priest record (its row form and date-time texts) and the account queries
// against a real database file.
#include "models/priest.h"
#include "services/database_service.h"
#include "services/encryption_service.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QtTest>

using namespace TestSupport;

namespace {
// Compared with the keys of a row as a list, so the order matters as well as the names.
const QStringList kColumns = {"id",          "full_name",     "email",      "phone",     "whatsapp",
                              "church_name", "password_hash", "created_at", "updated_at"};

// The id is left unset. The digest comes from the real hashing, so the password given here can
// later be verified through the service. One date has microseconds and the other milliseconds, so
// both lengths of text are covered.
Priest makePriest(const QString &email, const QString &password = QStringLiteral("Secret12!"))
{
    Priest p;
    p.fullName = QStringLiteral("القمص بيشوي");
    p.email = email;
    p.phone = QStringLiteral("01012345678");
    p.whatsapp = QStringLiteral("01198765432");
    p.churchName = QStringLiteral("كنيسة العذراء");
    p.passwordHash = EncryptionService().hashPassword(password);
    p.createdAt = DateTime::parse(QStringLiteral("2025-03-01T14:05:09.123456"));
    p.updatedAt = DateTime::parse(QStringLiteral("2025-03-02T08:00:00.000"));
    return p;
}

// A row that fromRow accepts. Each rejection case spoils exactly one column of it, so the
// exception can be put down to that column.
Row validRow()
{
    return Row{{"id", qint64(3)},
               {"full_name", QStringLiteral("القمص بيشوي")},
               {"email", QStringLiteral("p@c.eg")},
               {"phone", QStringLiteral("01012345678")},
               {"whatsapp", QStringLiteral("01012345678")},
               {"church_name", QStringLiteral("كنيسة العذراء")},
               {"password_hash", QString(64, QLatin1Char('a'))},
               {"created_at", QStringLiteral("2025-03-01T14:05:09.123")},
               {"updated_at", QStringLiteral("2025-03-01T14:05:09.123")}};
}

// Opens a connection of its own on the database file, so the tests compare what is really stored
// and not what the service reports. Ordered by id, the priest inserted first is at index 0.
Rows allPriestRows(const TempAppData &appData)
{
    return openDirect(appData.databasePath())->query("SELECT * FROM priests ORDER BY id");
}
} // namespace

// The service is one shared object, while each test that uses the database makes its own
// TempAppData first and so starts with no priests. Results are checked twice: by what the call
// returns and by the rows in the file.
class TestPriests : public QObject {
    Q_OBJECT

    DatabaseService &db = TestSupport::database();

private slots:
    void initTestCase() { setTimeZone("Africa/Cairo"); }
    // Runs after a failed test too, so a clock set by one test does not carry over into the next.
    void cleanup() { TestSupport::clock().reset(); }

    void toRowGivesTheNineColumnsInOrder()
    {
        const Row row = makePriest("p@c.eg").toRow();
        QCOMPARE(row.keys(), kColumns);
        QVERIFY(!row.value("id").isValid()); // NULL: the database assigns it
        QCOMPARE(row.value("email"), QVariant(QStringLiteral("p@c.eg")));
        QCOMPARE(row.value("created_at"), QVariant(QStringLiteral("2025-03-01T14:05:09.123456")));
        QCOMPARE(row.value("updated_at"), QVariant(QStringLiteral("2025-03-02T08:00:00.000")));

        const Row withId = makePriest("p@c.eg").copyWith(12).toRow();
        QCOMPARE(withId.value("id"), QVariant(qint64(12)));
        // With the id emptied again the row must equal the first one, which shows that copyWith
        // changed nothing else. The two priests were hashed separately, so this also relies on one
        // password giving one digest.
        Row rest = withId;
        rest.insert("id", QVariant());
        QCOMPARE(rest, row);
    }

    void fromRowReadsTheStoredForms()
    {
        Row row = validRow();
        row.insert("created_at", QStringLiteral("2025-03-01 14:05:09")); // SQLite's default
        row.insert("updated_at", QStringLiteral("2025-03-01T14:05:09.123456"));
        const Priest p = Priest::fromRow(row);
        QCOMPARE(p.id, std::optional<qint64>(3));
        // The stored text names no zone and is read as local time: 14:05:09 stays hour 14 with no
        // shift to or from UTC, and is written out with a T and three decimals.
        QVERIFY(!p.createdAt.isUtc());
        QCOMPARE(p.createdAt.toIso8601(), QStringLiteral("2025-03-01T14:05:09.000"));
        QCOMPARE(p.createdAt.hour(), 14);
        // Written back unchanged, microseconds included.
        QCOMPARE(p.toRow().value("updated_at"),
                 QVariant(QStringLiteral("2025-03-01T14:05:09.123456")));

        // A missing id and a NULL id both mean a priest not yet stored. In the other columns tried
        // below, a missing or NULL value is an error.
        row.remove("id");
        QCOMPARE(Priest::fromRow(row).id, std::nullopt);
        row.insert("id", QVariant());
        QCOMPARE(Priest::fromRow(row).id, std::nullopt);
    }

    void fromRowRejectsIncompleteRows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value"); // an invalid QVariant removes the key
        // True takes the key out of the row; false stores the value, and an invalid QVariant then
        // stands for NULL. The two are separate cases because a row can lack a column or hold
        // nothing in it.
        QTest::addColumn<bool>("remove");
        QTest::newRow("missing name") << "full_name" << QVariant() << true;
        QTest::newRow("NULL e-mail") << "email" << QVariant() << false;
        // Values are not converted: a number is refused where text is expected, and below, the
        // text "3" is refused as an id although the integer 3 is accepted.
        QTest::newRow("number as phone") << "phone" << QVariant(qint64(1012345678)) << false;
        QTest::newRow("missing church") << "church_name" << QVariant() << true;
        QTest::newRow("missing digest") << "password_hash" << QVariant() << true;
        QTest::newRow("missing created_at") << "created_at" << QVariant() << true;
        QTest::newRow("NULL updated_at") << "updated_at" << QVariant() << false;
        // The type is right but there is no month 13, so a failure to parse the date must come out
        // as the same FormatException.
        QTest::newRow("bad date") << "created_at" << QVariant(QStringLiteral("2025-13-01"))
                                  << false;
        QTest::newRow("id as text") << "id" << QVariant(QStringLiteral("3")) << false;
    }

    void fromRowRejectsIncompleteRows()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, remove);
        Row row = validRow();
        if (remove)
            row.remove(key);
        else
            row.insert(key, value);
        QVERIFY_THROWS_EXCEPTION(FormatException, Priest::fromRow(row));
    }

    void insertedPriestIsStoredAndReadBack()
    {
        TempAppData appData;
        const Priest priest = makePriest("Abouna@Church.org");
        const qint64 id = await(db.insertPriest(priest));
        QVERIFY(id > 0);

        const Rows rows = allPriestRows(appData);
        QCOMPARE(rows.size(), 1);
        // The whole row is compared, so the id given by the database is the only difference
        // allowed between the priest sent and the one stored.
        QCOMPARE(rows[0], priest.copyWith(id).toRow());

        const auto byId = await(db.getPriestById(id));
        QVERIFY(byId.has_value());
        QCOMPARE(byId->toRow(), priest.copyWith(id).toRow());
        // Only one priest exists, so the next id has no row. The answer is an empty optional, not
        // a failure.
        QVERIFY(!await(db.getPriestById(id + 1)).has_value());
    }

    void getPriestByEmailIsExact_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("found");
        QTest::newRow("as stored") << "Abouna@Church.org" << true;
        QTest::newRow("lower case") << "abouna@church.org" << false;
        QTest::newRow("upper case") << "ABOUNA@CHURCH.ORG" << false;
        QTest::newRow("trailing space") << "Abouna@Church.org " << false;
        QTest::newRow("unknown address") << "nobody@church.org" << false;
    }

    void getPriestByEmailIsExact()
    {
        QFETCH(QString, email);
        QFETCH(bool, found);
        TempAppData appData;
        const qint64 id = await(db.insertPriest(makePriest("Abouna@Church.org")));
        // A second row makes the query choose: a lookup that ignored the address would still find
        // somebody in the cases that expect nobody.
        await(db.insertPriest(makePriest("other@church.org")));
        const auto priest = await(db.getPriestByEmail(email));
        QCOMPARE(priest.has_value(), found);
        if (found)
            QCOMPARE(priest->id, std::optional<qint64>(id));
    }

    void updatePriestPasswordChangesTheDigestAndTheTime()
    {
        TempAppData appData;
        const qint64 id = await(db.insertPriest(makePriest("a@c.eg", "OldPass1!")));
        // Both priests start with the same password and so the same digest. Only the id tells them
        // apart, and an update that matched on the old digest would change both.
        const qint64 otherId = await(db.insertPriest(makePriest("b@c.eg", "OldPass1!")));
        const Rows before = allPriestRows(appData);
        // Set after the inserts and the snapshot, to a time unlike the stored dates. The last
        // digit, 250001 microseconds, shows that updated_at keeps the clock's full precision.
        TestSupport::clock().setNow(DateTime::parse("2025-06-10T09:30:15.250001"));

        QCOMPARE(await(db.updatePriestPassword(id, "NewPass2?")), true);

        const Rows after = allPriestRows(appData);
        // Starts from the row as it was and replaces two columns, so a change in any other,
        // created_at included, fails the comparison.
        Row expected = before[0];
        expected.insert("password_hash", EncryptionService().hashPassword("NewPass2?"));
        expected.insert("updated_at", QStringLiteral("2025-06-10T09:30:15.250001"));
        QCOMPARE(after[0], expected);
        QCOMPARE(after[1], before[1]); // the other priest is untouched
        QCOMPARE(after[1].value("id"), QVariant(otherId));

        QCOMPARE(await(db.verifyCurrentPassword("NewPass2?", id)), true);
        QCOMPARE(await(db.verifyCurrentPassword("OldPass1!", id)), false);
    }

    void updatePriestPasswordOfAMissingIdChangesNothing()
    {
        TempAppData appData;
        const qint64 id = await(db.insertPriest(makePriest("a@c.eg")));
        const Rows before = allPriestRows(appData);
        // An id without a row is answered with false and does not throw; the file must then be the
        // same as before.
        QCOMPARE(await(db.updatePriestPassword(id + 1, "NewPass2?")), false);
        QCOMPARE(allPriestRows(appData), before);
    }

    void verifyCurrentPasswordAnswers_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ofThisPriest"); // false: ask with an id that has no row
        QTest::addColumn<bool>("answer");
        QTest::newRow("right") << "Secret12!" << true << true;
        QTest::newRow("wrong") << "Secret12?" << true << false;
        QTest::newRow("other case") << "secret12!" << true << false;
        QTest::newRow("empty") << "" << true << false;
        // The password is right for the stored priest but the id belongs to nobody. The answer is
        // false, the same as for a wrong password.
        QTest::newRow("no such priest") << "Secret12!" << false << false;
    }

    void verifyCurrentPasswordAnswers()
    {
        QFETCH(QString, password);
        QFETCH(bool, ofThisPriest);
        QFETCH(bool, answer);
        TempAppData appData;
        const qint64 id = await(db.insertPriest(makePriest("a@c.eg", "Secret12!")));
        QCOMPARE(await(db.verifyCurrentPassword(password, ofThisPriest ? id : id + 5)), answer);
    }

    void updatePriestProfileChangesExactlyThreeColumns()
    {
        TempAppData appData;
        const qint64 id = await(db.insertPriest(makePriest("a@c.eg")));
        await(db.insertPriest(makePriest("b@c.eg")));
        const Rows before = allPriestRows(appData);
        // The clock is moved so that a new updated_at would be noticed. Unlike the change of
        // password, a change of profile leaves that date as stored.
        TestSupport::clock().setNow(DateTime::parse("2025-06-10T09:30:15"));

        QCOMPARE(await(db.updatePriestProfile(id, "أبونا مينا", "0223456789", "01234567890")), 1);

        const Rows after = allPriestRows(appData);
        Row expected = before[0];
        expected.insert("full_name", QStringLiteral("أبونا مينا"));
        expected.insert("phone", QStringLiteral("0223456789"));
        expected.insert("whatsapp", QStringLiteral("01234567890"));
        QCOMPARE(after[0], expected); // e-mail, digest and both dates as they were
        QCOMPARE(after[1], before[1]);

        // With two priests stored, id + 1 would be the second one, so the id without a row is
        // taken further off. The call reports 0 rows and changes none.
        QCOMPARE(await(db.updatePriestProfile(id + 10, "x", "y", "z")), 0);
        QCOMPARE(allPriestRows(appData), after);
    }
};

// Creates a QCoreApplication, so no display is needed. The class is declared in this .cpp, which
// is why its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestPriests)
#include "tst_priests.moc"
