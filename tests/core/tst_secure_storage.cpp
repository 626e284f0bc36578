// The secure store on the real Secret Service of a private keyring.
#include "services/secure_storage_service.h"
#include "test_support.h"

#include <QtTest>

using namespace TestSupport;

// Exercises reading, replacing, deleting, logout, separate service names and timeouts of the
// secure store. Calls go through await when their result matters and through failureOf when their
// error text does, an empty text meaning success. All tests share one store object, so its timeout
// and service name outlive a test. The timeout is reset before each test, but the service name is
// set once at the start, so a test that changes it must put it back.
class TestSecureStorage : public QObject {
    Q_OBJECT

    SecureStorageService &store = TestSupport::secureStorage();

private slots:
    void initTestCase() { useOwnSecureStore(); }
    void init()
    {
        // A failed check leaves its test at once, so the one-millisecond limit of the timeout test
        // could otherwise still hold here.
        store.setTimeoutMs(10000);
        clearSecureStore();
    }

    void valuesAreWrittenReadReplacedAndDeleted()
    {
        QCOMPARE(await(store.getSecureValue("some_key")), std::optional<QString>());
        await(store.setSecureValue("some_key", "أولى"));
        QCOMPARE(await(store.getSecureValue("some_key")), std::optional<QString>("أولى"));
        await(store.setSecureValue("some_key", "ثانية"));
        QCOMPARE(await(store.getSecureValue("some_key")), std::optional<QString>("ثانية"));
        await(store.deleteSecureValue("some_key"));
        QCOMPARE(await(store.getSecureValue("some_key")), std::optional<QString>());
        // Deleting what is not there is no error.
        QCOMPARE(failureOf(store.deleteSecureValue("some_key")), QString());
    }

    void currentPriestIdRoundTripsAndLogoutKeepsTheMasterPassword()
    {
        const QString digest(64, QLatin1Char('f'));
        await(store.setCurrentPriestId(42));
        await(store.setMasterPassword(digest));
        // The id is kept as decimal text: 42 is stored as "42" and parsed back into a number on
        // reading.
        QCOMPARE(await(store.getSecureValue("current_priest_id")), std::optional<QString>("42"));
        QCOMPARE(await(store.getCurrentPriestId()), std::optional<qint64>(42));

        await(store.logout());
        QCOMPARE(await(store.getCurrentPriestId()), std::optional<qint64>());
        QCOMPARE(await(store.getSecureValue("master_password")), std::optional<QString>(digest));
        // A second logout, with nothing stored, still succeeds.
        QCOMPARE(failureOf(store.logout()), QString());
    }

    // Test programs running side by side each file under their own name: what one
    // writes or deletes must not reach the other.
    void entriesOfAnotherServiceNameAreNeitherSeenNorDeleted()
    {
        const QString neighbour =
            QStringLiteral("QelvoraTest.neighbour.%1").arg(QCoreApplication::applicationPid());
        await(store.setCurrentPriestId(7));
        // From here the same key belongs to the neighbour: the 7 must be invisible, and writing 8
        // must not replace it.
        store.setServiceName(neighbour);
        QCOMPARE(await(store.getCurrentPriestId()), std::optional<qint64>());
        await(store.setCurrentPriestId(8));
        useOwnSecureStore();
        QCOMPARE(await(store.getCurrentPriestId()), std::optional<qint64>(7));
        // Removes the 7 only; the 8 must still be there under the neighbour's name.
        await(store.logout());

        store.setServiceName(neighbour);
        QCOMPARE(await(store.getCurrentPriestId()), std::optional<qint64>(8));
        // Must run before the name is switched back, or the 8 would stay behind in the keyring.
        await(store.logout());
        useOwnSecureStore();
    }

    void aStoredIdThatIsNotANumberFails()
    {
        // The plain setter is used because setCurrentPriestId takes only a number.
        await(store.setSecureValue("current_priest_id", "abc"));
        const QString error = failureOf(store.getCurrentPriestId());
        QVERIFY2(error.startsWith("FormatException: "), qPrintable(error));
    }

    void aStoreThatDoesNotAnswerInTimeFailsWithTheArabicPrefix()
    {
        // The keyring answers in milliseconds; a one-millisecond limit runs out first.
        store.setTimeoutMs(1);
        QCOMPARE(failureOf(store.setSecureValue("k", "v")),
                 QStringLiteral("Exception: خطأ في تخزين البيانات: "
                                "انتهت مهلة الاستجابة من مخزن البيانات الآمن"));
        QCOMPARE(failureOf(store.getSecureValue("k")),
                 QStringLiteral("Exception: خطأ في استرجاع البيانات: "
                                "انتهت مهلة الاستجابة من مخزن البيانات الآمن"));
        QCOMPARE(failureOf(store.deleteSecureValue("k")),
                 QStringLiteral("Exception: خطأ في حذف البيانات: "
                                "انتهت مهلة الاستجابة من مخزن البيانات الآمن"));
        // The late answers must not disturb anything afterwards.
        QTest::qWait(200);
        store.setTimeoutMs(10000);
        // Succeeds whether or not the timed-out write ever stored "k", since deleting a missing
        // key is no error.
        QCOMPARE(failureOf(store.deleteSecureValue("k")), QString());
    }
};

QTEST_GUILESS_MAIN(TestSecureStorage)
#include "tst_secure_storage.moc"
