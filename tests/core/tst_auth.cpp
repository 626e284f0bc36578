// Registration, login, logout, restoring a stored session and the 15-minute
// session, against a real database file and the real secure store.
#include "models/priest.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/encryption_service.h"
#include "services/secure_storage_service.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace TestSupport;
using AuthState = AuthService::AuthState;

namespace {
// Drives one shared AuthService and checks it from four sides: the failure text of a call, the
// states and signals it publishes, the priests rows in the database file, and the entries in the
// secure store. The services and the clock outlive a single test, so init() and cleanup() bring
// them back to a known state: nobody logged in, an empty store, a fresh data folder and a fixed
// time. Store faults are produced by locking the keyring or by a limit of 1 ms for an answer. A
// new program start is imitated by calling initialize() again on the same service, after the store
// or its marker has been arranged.
const QString kStart = QStringLiteral("2025-03-01T10:00:00.123456");
const QString kFieldsMissing = QStringLiteral("Exception: جميع الحقول المطلوبة مفقودة");
// The adjacent literals join into one text, so the space at the end of the first piece is part of
// the expected message.
const QString kWeakPassword = QStringLiteral(
    "Exception: كلمة المرور ضعيفة. يجب أن تحتوي على: أحرف كبيرة وصغيرة، أرقام، رموز، و8 أحرف "
    "على الأقل");
const QString kEmailTaken = QStringLiteral("Exception: هذا البريد الإلكتروني مسجل بالفعل");
const QString kEmailUnknown = QStringLiteral("Exception: البريد الإلكتروني غير موجود");
const QString kWrongPassword = QStringLiteral("Exception: كلمة المرور غير صحيحة");
// Has no "Exception: " in front because the tests insert it as the cause inside a longer message.
const QString kStoreTimeout = QStringLiteral("انتهت مهلة الاستجابة من مخزن البيانات الآمن");

// The states published while it exists, as their text forms.
class StateRecorder {
public:
    // The spy connects here, so earlier states are not seen. Tests therefore create the recorder
    // after their set-up and just before the call they examine.
    explicit StateRecorder(AuthService &auth) : m_spy(&auth, &AuthService::stateChanged) {}
    QStringList states() const
    {
        QStringList out;
        // One argument list per emission, in the order sent. A state published twice appears
        // twice, so comparing with a list also checks for surplus emissions.
        for (const QList<QVariant> &args : m_spy)
            out.append(AuthService::stateText(args.at(0).value<AuthState>()));
        return out;
    }

private:
    QSignalSpy m_spy;
};
} // namespace

// Qt Test runs the private slots as tests; the functions above them are only helpers. A slot whose
// name ends in _data fills the table for the slot of the same name, which then runs once per row,
// with init() and cleanup() around each row.
class TestAuth : public QObject {
    Q_OBJECT

    AuthService &auth = TestSupport::auth();
    SecureStorageService &store = TestSupport::secureStorage();
    // The file behind this object follows the current application data folder: after a second
    // TempAppData is created, inserts through it land in the second file.
    DatabaseService &db = TestSupport::database();
    // Made anew by init() and dropped by cleanup(). While it is null, as in the test that drops it
    // early, the helpers that dereference it (ownerFor(), removalMarked(), priestRows()) must not
    // be called.
    std::unique_ptr<TempAppData> appData;

    // Waits for the store's answer and bypasses the service's memory. An absent entry gives
    // nullopt. Tests that locked the keyring call unlock() first, so that the answer tells what
    // was really kept.
    std::optional<QString> stored(const QString &key) { return await(store.getSecureValue(key)); }

    // The owner entry as its two parts, or nothing.
    std::optional<SecureStorageService::SessionOwner> storedOwner()
    {
        return await(store.getSessionOwner());
    }
    SecureStorageService::SessionOwner ownerFor(const QString &email)
    {
        // Made absolute because the owner entry is compared as a whole: the address and the path
        // must both be equal to what the service stored.
        return {email, QFileInfo(appData->databasePath()).absoluteFilePath()};
    }
    // The marker of an unconfirmed removal, read from the settings file itself.
    bool removalMarked()
    {
        const QString file = QDir(appData->folderPath()).filePath("qelvora.ini");
        // A missing file or key yields an invalid value, which toBool() turns into false, so
        // "never marked" and "marker cleared" read the same.
        return QSettings(file, QSettings::IniFormat).value("session/removalPending").toBool();
    }
    // Locks the keyring for the rest of the test; cleanup() opens it again.
    bool lock()
    {
        // False makes the calling test skip itself, as a keyring that cannot be opened again must
        // not be locked.
        if (!canLockSecureStore())
            return false;
        lockSecureStore();
        // Set before the result is judged, so that cleanup() opens the keyring even when locking
        // it reported a failure.
        m_locked = true;
        // A check that failed while locking does not stop this function by itself, so the failure
        // is looked up and handed on as false.
        return !QTest::currentTestFailed();
    }
    // May be called any number of times: tests open the keyring midway and cleanup() calls this
    // again, when the cleared flag makes it do nothing.
    void unlock()
    {
        if (m_locked)
            unlockSecureStore();
        m_locked = false;
    }
    bool m_locked = false;

    Rows priestRows()
    {
        // Opens the file by its path instead of asking the shared database service, so the checks
        // see what has actually been written.
        return openDirect(appData->databasePath())->query("SELECT * FROM priests");
    }

    // Puts a priest straight into the table and returns the new row's id. Registration is
    // bypassed, so no state is published, no session starts and the store stays untouched.
    qint64 addPriest(const QString &email, const QString &password)
    {
        Priest p;
        p.fullName = QStringLiteral("القس لوقا");
        p.email = email;
        p.phone = QStringLiteral("01012345678");
        p.whatsapp = QStringLiteral("01012345678");
        p.churchName = QStringLiteral("كنيسة الملاك");
        // Login must accept this digest, so it is made by the same function. The result depends on
        // the password alone: the registration test gets an equal digest from a separate
        // EncryptionService.
        p.passwordHash = EncryptionService().hashPassword(password);
        // Lies before kStart, so a row made here can be told from one the service stamps with the
        // test clock.
        p.createdAt = p.updatedAt = DateTime::parse("2024-01-01T00:00:00");
        return await(db.insertPriest(p));
    }

private slots:
    void initTestCase()
    {
        // The time texts in these tests carry no offset, so the zone is fixed before any of them
        // is parsed.
        setTimeZone("Africa/Cairo");
        // Has to happen before the first init(), which empties the secure store.
        useOwnSecureStore();
    }

    void init()
    {
        // Comes first because the logout below talks to the store, and a limit of 1 ms would make
        // it fail.
        store.setTimeoutMs(10000);
        // The service is shared, so a priest or a running session could otherwise carry over.
        // Logging out with nothing stored is no failure, so this also works for the first test.
        await(auth.logout()); // nobody current, no session
        clearSecureStore();
        // A fresh folder means an empty priests table, so row counts and ids do not depend on
        // which tests ran earlier.
        appData = std::make_unique<TempAppData>();
        // The clock stands at this instant until a test advances it, which is why times can be
        // compared for exact equality, down to the microseconds.
        TestSupport::clock().setNow(DateTime::parse(kStart));
    }

    void cleanup()
    {
        // Opened before the logout below, which needs to remove entries from the store.
        unlock();
        store.setTimeoutMs(10000);
        QTest::qWait(50); // late answers of a store that timed out
        // The failure text is deliberately dropped: this call only clears the shared service, and
        // it must not end the tidying up when it fails.
        failureOf(auth.logout());
        // Dropped after the logout, because a logout that cannot remove the session writes its
        // marker to a settings file in this folder.
        appData.reset();
        TestSupport::clock().reset();
    }

    void registrationWritesTheAccountAndStartsTheSession()
    {
        StateRecorder states(auth);
        QSignalSpy priestChanges(&auth, &AuthService::currentPriestChanged);
        // An earlier value, so that the check further down proves a replacement and not merely a
        // first write.
        await(store.setSecureValue("master_password", "old digest"));

        // The texts arrive trimmed from the form; the service keeps them as given.
        QCOMPARE(failureOf(auth.registerPriest(" القس مرقس", "Marcos@Church.org", "01012345678", "",
                                               "كنيسة مارمرقس ", "Strong1pass")),
                 QString());

        // The row is read from the file first; its id then serves to check the store entry and the
        // priest in memory against the same source.
        const Rows rows = priestRows();
        QCOMPARE(rows.size(), 1);
        const Row &row = rows[0];
        const qint64 id = row.value("id").toLongLong();
        const QString digest = EncryptionService().hashPassword("Strong1pass");
        QCOMPARE(row.value("full_name").toString(), QStringLiteral(" القس مرقس"));
        QCOMPARE(row.value("email").toString(), QStringLiteral("Marcos@Church.org"));
        QCOMPARE(row.value("phone").toString(), QStringLiteral("01012345678"));
        QCOMPARE(row.value("whatsapp").toString(), QString()); // not checked here
        QCOMPARE(row.value("church_name").toString(), QStringLiteral("كنيسة مارمرقس "));
        QCOMPARE(row.value("password_hash").toString(), digest);
        // The text must match kStart with its six decimals, so storing the time with less
        // precision would fail here.
        QCOMPARE(row.value("created_at").toString(), kStart);
        QCOMPARE(row.value("updated_at").toString(), kStart);

        QCOMPARE(stored("current_priest_id"), std::optional<QString>(QString::number(id)));
        // Registration replaces the master password entry with the new account's digest, the same
        // one as in the row. Login leaves that entry alone.
        QCOMPARE(stored("master_password"), std::optional<QString>(digest));
        // The owner entry ties the stored id to the address, with its capitals, and to the
        // database file. initialize() refuses the id without it.
        QCOMPARE(storedOwner(), ownerFor("Marcos@Church.org"));

        QCOMPARE(states.states(), QStringList({"AuthState.loading", "AuthState.authenticated"}));
        QCOMPARE(auth.state(), AuthState::authenticated);
        QVERIFY(auth.currentPriest().has_value());
        // Compares every column at once: the priest kept in memory must turn back into exactly the
        // row that was written.
        QCOMPARE(auth.currentPriest()->toRow(), row);
        QCOMPARE(auth.currentPriestId(), std::optional<qint64>(id));
        QCOMPARE(priestChanges.size(), 1);
        QVERIFY(auth.isSessionRunning());
        QCOMPARE(auth.lastActivityTime(), DateTime::parse(kStart));
    }

    // Rows with two faults fix the order of the checks: required fields, then the password, then
    // whether the address is taken.
    void registrationFailuresWriteNothing_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("church");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");

        QTest::newRow("empty name") << ""
                                    << "new@church.org"
                                    << "كنيسة"
                                    << "Strong1pass" << kFieldsMissing;
        QTest::newRow("empty e-mail") << "القس"
                                      << ""
                                      << "كنيسة"
                                      << "Strong1pass" << kFieldsMissing;
        QTest::newRow("empty church") << "القس"
                                      << "new@church.org"
                                      << ""
                                      << "Strong1pass" << kFieldsMissing;
        // Both the name and the password are at fault; the expected text shows that the missing
        // field is reported.
        QTest::newRow("fields checked before the password") << ""
                                                            << "new@church.org"
                                                            << "كنيسة"
                                                            << "weak" << kFieldsMissing;
        // "Strong1" has a capital, small letters and a digit, so its length of 7, one below the
        // limit of 8, is the only reason left to refuse it.
        QTest::newRow("seven characters") << "القس"
                                          << "new@church.org"
                                          << "كنيسة"
                                          << "Strong1" << kWeakPassword;
        // Ten characters with a capital, so only the missing digit can cause the refusal.
        QTest::newRow("no digit") << "القس"
                                  << "new@church.org"
                                  << "كنيسة"
                                  << "Strongpass" << kWeakPassword;
        QTest::newRow("no capital") << "القس"
                                    << "new@church.org"
                                    << "كنيسة"
                                    << "strong1pass" << kWeakPassword;
        // "weakpass" reaches the 8 characters but has no capital and no digit, and the address is
        // taken as well. The password text is expected, so the table is not what decides here.
        QTest::newRow("password checked before the address") << "القس"
                                                             << "taken@church.org"
                                                             << "كنيسة"
                                                             << "weakpass" << kWeakPassword;
        QTest::newRow("address taken") << "القس"
                                       << "taken@church.org"
                                       << "كنيسة"
                                       << "Strong1pass" << kEmailTaken;
    }

    void registrationFailuresWriteNothing()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, email);
        QFETCH(QString, church);
        QFETCH(QString, password);
        QFETCH(QString, error);

        // Present for each data row, so that the "nothing written" comparison is made against a
        // table that is not empty.
        addPriest("taken@church.org", "Other1pass");
        await(store.setSecureValue("master_password", "old digest"));
        // A full copy of the rows, not a count, so a changed column in the existing account would
        // be noticed too.
        const Rows rowsBefore = priestRows();
        StateRecorder states(auth);
        QSignalSpy priestChanges(&auth, &AuthService::currentPriestChanged);

        QCOMPARE(failureOf(auth.registerPriest(fullName, email, "01012345678", "01012345678",
                                               church, password)),
                 error);

        QCOMPARE(priestRows(), rowsBefore);
        QCOMPARE(stored("current_priest_id"), std::nullopt);
        QCOMPARE(stored("master_password"), std::optional<QString>("old digest"));
        // Loading is published even when the input is refused at once, so a listener sees the same
        // pair of states for each kind of refusal.
        QCOMPARE(states.states(), QStringList({"AuthState.loading", "AuthState.error"}));
        QVERIFY(!auth.currentPriest().has_value());
        // Nobody was current before and nobody is after, so no change of priest may be announced.
        QCOMPARE(priestChanges.size(), 0);
        QVERIFY(!auth.isSessionRunning());
    }

    // All or nothing: the row is taken back, so the address stays free.
    void registrationFailingAtTheStoreLeavesNoAccount_data()
    {
        QTest::addColumn<bool>("locked"); // else the store does not answer in time
        QTest::addColumn<QString>("cause");
        QTest::newRow("locked keyring") << true << "Cannot create an item in a locked collection";
        QTest::newRow("no answer in time") << false << kStoreTimeout;
    }

    void registrationFailingAtTheStoreLeavesNoAccount()
    {
        QFETCH(bool, locked);
        QFETCH(QString, cause);
        addPriest("other@church.org", "Other1pass");
        await(store.setSecureValue("master_password", "old digest"));
        // Locked only after the set-up has written its own entry, which a locked keyring would
        // refuse.
        if (locked && !lock())
            QSKIP("the keyring's password is not known here");
        // The real store needs longer than 1 ms, so the service gives up waiting although the
        // request itself may still be carried out later.
        if (!locked)
            store.setTimeoutMs(1);
        StateRecorder states(auth);

        // The cause is placed between the fixed storage error and the sentence saying that no
        // account was made and that registering again is possible.
        QCOMPARE(failureOf(auth.registerPriest("القس", "new@church.org", "0101", "0101", "كنيسة",
                                               "Strong1pass")),
                 "Exception: خطأ في تخزين البيانات: " + cause +
                     ". لم يُنشأ الحساب، ويمكن التسجيل من جديد.");
        QCOMPARE(states.states(), QStringList({"AuthState.loading", "AuthState.error"}));
        QVERIFY(!auth.currentPriest().has_value());
        QVERIFY(!auth.isSessionRunning());
        // Only the priest added above may remain: the new row had been inserted and must be taken
        // back without touching other accounts.
        const Rows rows = priestRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("email").toString(), QStringLiteral("other@church.org"));

        unlock();
        // Requests that ran out of time can still take effect. Waiting here keeps them from
        // landing in the middle of the checks and the second registration.
        QTest::qWait(100); // late answers of the store
        store.setTimeoutMs(10000);
        // Checked for the lock alone. After a timeout the writes may have been carried out late,
        // so the entries have no certain content in that case.
        if (locked) {
            QCOMPARE(stored("current_priest_id"), std::nullopt);
            QCOMPARE(storedOwner(), std::nullopt);
            QCOMPARE(stored("master_password"), std::optional<QString>("old digest"));
        }
        // Nothing that a start could take for a session of the new address.
        QCOMPARE(failureOf(auth.initialize()), QString());
        // Holds in the timeout case too: should the id and the owner have arrived late, their row
        // no longer exists, so the start finds no one to restore.
        QVERIFY(!auth.currentPriest().has_value());
        // The address is free: registering again succeeds.
        QCOMPARE(failureOf(auth.registerPriest("القس", "new@church.org", "0101", "0101", "كنيسة",
                                               "Strong1pass")),
                 QString());
        // The other priest plus the one registered at the second attempt.
        QCOMPARE(priestRows().size(), 2);
    }

    void loginFailuresWriteNothing_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown address") << "nobody@church.org"
                                         << "Right1pass" << kEmailUnknown;
        // Addresses are compared exactly, capitals included, so this counts as unknown and the
        // password is not reached.
        QTest::newRow("address in other case") << "abouna@church.org"
                                               << "Right1pass" << kEmailUnknown;
        // Login does not trim the address; a leading space makes it a different one.
        QTest::newRow("address with a space") << " Abouna@Church.org"
                                              << "Right1pass" << kEmailUnknown;
        // Differs only in the case of the last letter.
        QTest::newRow("wrong password") << "Abouna@Church.org"
                                        << "Right1pasS" << kWrongPassword;
        QTest::newRow("password with a space") << "Abouna@Church.org"
                                               << "Right1pass " << kWrongPassword;
        QTest::newRow("empty password") << "Abouna@Church.org"
                                        << "" << kWrongPassword;
    }

    void loginFailuresWriteNothing()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, error);
        addPriest("Abouna@Church.org", "Right1pass");
        // An id that belongs to no row here. Finding it unchanged afterwards proves that a refused
        // login neither overwrites nor removes an earlier session entry.
        await(store.setSecureValue("current_priest_id", "77"));
        await(store.setSecureValue("master_password", "old digest"));
        StateRecorder states(auth);
        QSignalSpy priestChanges(&auth, &AuthService::currentPriestChanged);

        QCOMPARE(failureOf(auth.login(email, password)), error);

        QCOMPARE(stored("current_priest_id"), std::optional<QString>("77"));
        QCOMPARE(stored("master_password"), std::optional<QString>("old digest"));
        QCOMPARE(states.states(), QStringList({"AuthState.loading", "AuthState.error"}));
        QVERIFY(!auth.currentPriest().has_value());
        QCOMPARE(priestChanges.size(), 0);
        QVERIFY(!auth.isSessionRunning());
    }

    void loginStoresOnlyTheIdAndStartsTheSession()
    {
        // A second account placed first, so that the right id can only come from looking up the
        // address and not from taking the first row.
        addPriest("first@church.org", "First1pass");
        const qint64 id = addPriest("Abouna@Church.org", "Right1pass");
        await(store.setSecureValue("master_password", "old digest"));
        StateRecorder states(auth);
        QSignalSpy priestChanges(&auth, &AuthService::currentPriestChanged);

        QCOMPARE(failureOf(auth.login("Abouna@Church.org", "Right1pass")), QString());

        // The owner entry is not looked at here. That login writes it too shows in
        // aSessionOfOneFileDoesNotOpenAnother(), where initialize() restores the priest right
        // after a login.
        QCOMPARE(stored("current_priest_id"), std::optional<QString>(QString::number(id)));
        QCOMPARE(stored("master_password"), std::optional<QString>("old digest"));
        QCOMPARE(states.states(), QStringList({"AuthState.loading", "AuthState.authenticated"}));
        QCOMPARE(auth.currentPriestId(), std::optional<qint64>(id));
        QCOMPARE(auth.currentPriest()->email, QStringLiteral("Abouna@Church.org"));
        QCOMPARE(priestChanges.size(), 1);
        QVERIFY(auth.isSessionRunning());
        QCOMPARE(auth.lastActivityTime(), DateTime::parse(kStart));
    }

    void loginFailingAtTheStoreLeavesNoPriest()
    {
        // Inserted before the keyring is locked; the password is right, so storing the session is
        // the only step that can fail.
        addPriest("Abouna@Church.org", "Right1pass");
        if (!lock())
            QSKIP("the keyring's password is not known here");
        StateRecorder states(auth);
        QSignalSpy priestChanges(&auth, &AuthService::currentPriestChanged);

        QCOMPARE(failureOf(auth.login("Abouna@Church.org", "Right1pass")),
                 QStringLiteral("Exception: خطأ في تخزين البيانات: Cannot create an item in a "
                                "locked collection"));

        QCOMPARE(states.states(), QStringList({"AuthState.loading", "AuthState.error"}));
        QVERIFY(!auth.currentPriest().has_value());
        // The store is written before the priest becomes current, so listeners are never told of a
        // priest who would have to be withdrawn again.
        QCOMPARE(priestChanges.size(), 0);
        QVERIFY(!auth.isSessionRunning());
        // Opened again before reading, so that the empty results below mean "not stored" and not
        // "not readable".
        unlock();
        QCOMPARE(stored("current_priest_id"), std::nullopt);
        QCOMPARE(storedOwner(), std::nullopt);
    }

    void logoutForgetsThePriestAndKeepsTheMasterPassword()
    {
        addPriest("Abouna@Church.org", "Right1pass");
        await(auth.login("Abouna@Church.org", "Right1pass"));
        // Writes the entry that stored("master_password") reads below. Logout has to remove the
        // session entries and leave this one.
        await(store.setMasterPassword("digest"));
        StateRecorder states(auth);
        QSignalSpy priestChanges(&auth, &AuthService::currentPriestChanged);

        QCOMPARE(failureOf(auth.logout()), QString());

        QCOMPARE(stored("current_priest_id"), std::nullopt);
        QCOMPARE(stored("master_password"), std::optional<QString>("digest"));
        QVERIFY(!auth.currentPriest().has_value());
        // Unlike login and registration, logout publishes no loading state.
        QCOMPARE(states.states(), QStringList({"AuthState.unauthenticated"}));
        QCOMPARE(priestChanges.size(), 1);
        QVERIFY(!auth.isSessionRunning());

        // Again, with nothing stored: still no failure.
        QCOMPARE(failureOf(auth.logout()), QString());
        QCOMPARE(auth.state(), AuthState::unauthenticated);
    }

    // A locked keyring answers the removal with "not found" and keeps the entry;
    // a store that does not answer keeps it too. Either way the priest is
    // forgotten, the caller is told, and the next start removes the session
    // instead of restoring it.
    void logoutThatCannotRemoveTheSessionSaysSoAndIsRetried_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("cause");
        QTest::newRow("locked keyring") << true << "Cannot create an item in a locked collection";
        QTest::newRow("no answer in time") << false << kStoreTimeout;
    }

    void logoutThatCannotRemoveTheSessionSaysSoAndIsRetried()
    {
        QFETCH(bool, locked);
        QFETCH(QString, cause);
        const qint64 id = addPriest("Abouna@Church.org", "Right1pass");
        await(auth.login("Abouna@Church.org", "Right1pass"));
        // The login above has to store its session first; the lock then stands in the way of
        // removing it.
        if (locked && !lock())
            QSKIP("the keyring's password is not known here");
        if (!locked)
            store.setTimeoutMs(1);
        StateRecorder states(auth);
        QSignalSpy priestChanges(&auth, &AuthService::currentPriestChanged);

        QCOMPARE(failureOf(auth.logout()),
                 "Exception: تعذّر حذف الجلسة المحفوظة من مخزن البيانات الآمن (خطأ في حذف "
                 "البيانات: " +
                     cause + "). ستُحذف عند التشغيل التالي، ولن يُفتح الحساب دون كلمة المرور.");
        // Error instead of unauthenticated is how a listener can tell this logout from a complete
        // one, although the priest is gone from memory either way.
        QCOMPARE(states.states(), QStringList({"AuthState.error"}));
        QVERIFY(!auth.currentPriest().has_value());
        QCOMPARE(priestChanges.size(), 1);
        QVERIFY(!auth.isSessionRunning());
        // The marker lives in a settings file because the store is the very thing that failed. The
        // next initialize() relies on it to know that the stored session is no longer wanted.
        QVERIFY(removalMarked());

        unlock();
        QTest::qWait(100);
        store.setTimeoutMs(10000);
        // After a timeout the removal may have been completed late, so only the locked case can
        // promise that the entry is still there.
        if (locked) // the fault itself: the session is still in the store
            QCOMPARE(stored("current_priest_id"), std::optional<QString>(QString::number(id)));

        // The next start: no priest without his password, and the removal done.
        StateRecorder next(auth);
        // In the locked case the id and the owner are both still valid, so without the marker this
        // call would restore the priest.
        QCOMPARE(failureOf(auth.initialize()), QString());
        QCOMPARE(next.states(), QStringList({"AuthState.unauthenticated"}));
        QVERIFY(!auth.currentPriest().has_value());
        QCOMPARE(stored("current_priest_id"), std::nullopt);
        QCOMPARE(storedOwner(), std::nullopt);
        // Cleared only once the entries are gone; the test after this one shows it staying while
        // the removal keeps failing.
        QVERIFY(!removalMarked());
    }

    // The keyring still locked at the next start: still nothing restored, and
    // the marker stays for the start after.
    void aPendingRemovalKeepsItsMarkerWhileTheStoreStaysLocked()
    {
        const qint64 id = addPriest("Abouna@Church.org", "Right1pass");
        await(auth.login("Abouna@Church.org", "Right1pass"));
        if (!lock())
            QSKIP("the keyring's password is not known here");
        QVERIFY(!failureOf(auth.logout()).isEmpty());
        QVERIFY(removalMarked());

        // The difference is taken because the counter belongs to the shared store and has already
        // counted the set-up.
        const quint64 callsBefore = store.callsMade();
        QCOMPARE(failureOf(auth.initialize()), QString());
        QCOMPARE(store.callsMade() - callsBefore, quint64(1)); // the overwrite, refused
        // A removal that is still pending ends the start in error, whereas a removal that succeeds
        // ends it in unauthenticated.
        QCOMPARE(auth.state(), AuthState::error);
        QVERIFY(!auth.currentPriest().has_value());
        QVERIFY(removalMarked());
        unlock();
        // The id is still in the store, so it was the marker, not an empty store, that kept the
        // priest from being restored.
        QCOMPARE(stored("current_priest_id"), std::optional<QString>(QString::number(id)));
    }

    // A session is restored when the id names a row, the owner's address equals that row's and the
    // owner's file is the one in use. Apart from the first and last rows, each refused case breaks
    // one of these. Refusal also removes the entries; with nothing stored there is nothing to
    // restore or remove.
    void initializeRestoresOnlyASessionWhoseThreePartsAgree_data()
    {
        QTest::addColumn<QString>("storedId");   // "priest": the id of an existing priest
        QTest::addColumn<QString>("ownerEmail"); // empty: no owner entry
        QTest::addColumn<QString>("ownerFile");  // "this": this test's database file
        QTest::addColumn<bool>("restored");
        QTest::addColumn<bool>("removed");
        QTest::newRow("nothing stored") << ""
                                        << ""
                                        << "" << false << false;
        QTest::newRow("all three agree") << "priest"
                                         << "Abouna@Church.org"
                                         << "this" << true << false;
        // The table holds a single priest in a fresh file, so 42 matches no row, though the owner
        // entry is in order.
        QTest::newRow("id without a row") << "42"
                                          << "Abouna@Church.org"
                                          << "this" << false << true;
        QTest::newRow("id alone, as an older build stored it") << "priest"
                                                               << ""
                                                               << "" << false << true;
        QTest::newRow("another priest's address") << "priest"
                                                  << "other@church.org"
                                                  << "this" << false << true;
        QTest::newRow("address in other case") << "priest"
                                               << "abouna@church.org"
                                               << "this" << false << true;
        QTest::newRow("another database file") << "priest"
                                               << "Abouna@Church.org"
                                               << "/elsewhere/Qelvora/qelvora.db" << false << true;
        QTest::newRow("not a number") << "abc"
                                      << "Abouna@Church.org"
                                      << "this" << false << true;
    }

    void initializeRestoresOnlyASessionWhoseThreePartsAgree()
    {
        QFETCH(QString, storedId);
        QFETCH(QString, ownerEmail);
        QFETCH(QString, ownerFile);
        QFETCH(bool, restored);
        QFETCH(bool, removed);
        const qint64 id = addPriest("Abouna@Church.org", "Right1pass");
        // The real id is known only after the insert, so the table carries a placeholder word that
        // is replaced here.
        if (storedId == "priest")
            storedId = QString::number(id);
        // Empty means the entry is not written at all, which is different from an entry with an
        // empty text.
        if (!storedId.isEmpty())
            await(store.setSecureValue("current_priest_id", storedId));
        // ownerFor() is used only for its path here; the address comes from the table, so the two
        // parts can be wrong independently.
        if (!ownerEmail.isEmpty())
            await(store.setSessionOwner(
                {ownerEmail, ownerFile == "this" ? ownerFor("").databasePath : ownerFile}));
        StateRecorder states(auth);
        QSignalSpy priestChanges(&auth, &AuthService::currentPriestChanged);

        QCOMPARE(failureOf(auth.initialize()), QString());

        // A start publishes one final state and no loading before it.
        QCOMPARE(states.states(),
                 QStringList({restored ? "AuthState.authenticated" : "AuthState.unauthenticated"}));
        QCOMPARE(auth.currentPriest().has_value(), restored);
        QCOMPARE(priestChanges.size(), restored ? 1 : 0);
        if (restored)
            QCOMPARE(auth.currentPriestId(), std::optional<qint64>(id));
        QVERIFY(!auth.isSessionRunning()); // restoring does not start the session
        if (removed) {
            QCOMPARE(stored("current_priest_id"), std::nullopt);
            QCOMPARE(storedOwner(), std::nullopt);
        } else if (!storedId.isEmpty()) {
            // Reached only by the case that restores: the entry must outlive the start, or the one
            // after it would find no session.
            QCOMPARE(stored("current_priest_id"), std::optional<QString>(storedId));
        }
    }

    // Two files, each with a priest of id 1 under the same address: the session
    // stored while the first was in use does not open the second.
    void aSessionOfOneFileDoesNotOpenAnother()
    {
        const qint64 first = addPriest("Abouna@Church.org", "Right1pass");
        await(auth.login("Abouna@Church.org", "Right1pass"));
        // Proves that the session just stored is acceptable for its own file; otherwise the
        // refusal further down could have another cause.
        await(auth.initialize());
        QCOMPARE(auth.currentPriestId(), std::optional<qint64>(first)); // restorable here
        await(store.setSecureValue("current_priest_id", QString::number(first)));
        auth.setCurrentPriest(*auth.currentPriest());
        const QString firstFile = appData->databasePath();

        // From here on the database service uses the second folder, while appData still names the
        // first. Helpers built on appData would therefore look at the first file.
        TempAppData second; // APPDATA now points at another folder
        const qint64 other = addPriest("Abouna@Church.org", "Other1pass");
        // The case depends on this: with equal ids and addresses, the file path in the owner entry
        // is the only part that differs.
        QCOMPARE(other, first);
        StateRecorder states(auth);
        QCOMPARE(failureOf(auth.initialize()), QString());
        QCOMPARE(states.states(), QStringList({"AuthState.unauthenticated"}));
        // A session of another file is removed, not kept for a return to that file.
        QCOMPARE(stored("current_priest_id"), std::nullopt);
        QCOMPARE(storedOwner(), std::nullopt);
        // Refusing the session concerns the store alone; the first database stays where it was.
        QVERIFY(QFile::exists(firstFile));
    }

    // A start against a locked keyring reads once, restores nothing, and leaves
    // the entries as they are for a start with the keyring open.
    void aLockedStoreAtStartRestoresNothingAndRemovesNothing()
    {
        const qint64 id = addPriest("Abouna@Church.org", "Right1pass");
        await(auth.login("Abouna@Church.org", "Right1pass"));
        failureOf(auth.logout()); // nobody current; the store is written again below
        // Both parts are written directly, so the store holds a valid session while the service
        // has nobody current, as it would at a real start.
        await(store.setCurrentPriestId(id));
        await(store.setSessionOwner(ownerFor("Abouna@Church.org")));
        if (!lock())
            QSKIP("the keyring's password is not known here");

        const quint64 callsBefore = store.callsMade();
        QCOMPARE(failureOf(auth.initialize()), QString());
        // One refused read is enough to give up; the owner entry is not asked for afterwards.
        QCOMPARE(store.callsMade() - callsBefore, quint64(1));
        QVERIFY(!auth.currentPriest().has_value());

        unlock();
        QCOMPARE(stored("current_priest_id"), std::optional<QString>(QString::number(id)));
        // The same entries open the session now, so the failed start neither removed them nor
        // marked them for removal.
        QCOMPARE(failureOf(auth.initialize()), QString());
        QCOMPARE(auth.currentPriestId(), std::optional<qint64>(id));
    }

    // A store that does not answer costs one wait of the limit, not one per read.
    void aStoreThatDoesNotAnswerIsAskedOnceAtStart()
    {
        const qint64 id = addPriest("Abouna@Church.org", "Right1pass");
        // The owner entry is left out because the start is expected to stop at its first call,
        // before that entry could matter.
        await(store.setCurrentPriestId(id));
        store.setTimeoutMs(1);
        const quint64 callsBefore = store.callsMade();
        StateRecorder states(auth);
        QCOMPARE(failureOf(auth.initialize()), QString());
        // Each further call would cost the user another full wait, so the count must stay at one.
        QCOMPARE(store.callsMade() - callsBefore, quint64(1));
        QCOMPARE(states.states(), QStringList({"AuthState.error"}));
        QVERIFY(!auth.currentPriest().has_value());
    }

    void databaseFailuresReachTheCallerAndKeepTheStoredId()
    {
        DatabaseService::setPlatformFallbackEnabled(false); // APPDATA is required, as on Windows
        // Dropping the folder takes the variable away, so opening the database fails before any
        // table is read.
        appData.reset();                                    // and now unset
        await(store.setSecureValue("current_priest_id", "5"));
        const QString noAppData = QStringLiteral("Exception: APPDATA not found");
        StateRecorder states(auth);

        // The input passes the field and password checks, so the failure shown comes from the
        // database.
        QCOMPARE(failureOf(
                     auth.registerPriest("القس", "a@b.eg", "0101", "0101", "كنيسة", "Strong1pass")),
                 noAppData);
        QCOMPARE(failureOf(auth.login("a@b.eg", "Strong1pass")), noAppData);
        // A start that cannot read the database is not a logout.
        QCOMPARE(failureOf(auth.initialize()), QString());
        // The switch is static and outlives this test unless it is set back.
        DatabaseService::setPlatformFallbackEnabled(true);

        // Registration and login each publish loading and then error; initialize() adds a single
        // error and returns without a failure of its own.
        QCOMPARE(states.states(),
                 QStringList({"AuthState.loading", "AuthState.error", "AuthState.loading",
                              "AuthState.error", "AuthState.error"}));
        QVERIFY(!auth.currentPriest().has_value());
        // The id may still be good once the database can be read again, so it is kept. This
        // differs from an id without a row, which is removed.
        QCOMPARE(stored("current_priest_id"), std::optional<QString>("5"));
        QCOMPARE(stored("master_password"), std::nullopt);
    }

    void setCurrentPriestStartsTheSession()
    {
        const qint64 id = addPriest("Abouna@Church.org", "Right1pass");
        await(store.setCurrentPriestId(id));
        await(store.setSessionOwner(ownerFor("Abouna@Church.org")));
        // Restoring is used instead of a login because it leaves a current priest without a
        // running session, which is the starting point needed here.
        await(auth.initialize());
        QCOMPARE(auth.currentPriestId(), std::optional<qint64>(id));
        QVERIFY(!auth.isSessionRunning());

        // Moves the clock off kStart, so the check below can tell the moment the session starts
        // from the moment the priest was restored.
        TestSupport::clock().advanceSeconds(5);
        StateRecorder states(auth);
        QSignalSpy priestChanges(&auth, &AuthService::currentPriestChanged);
        auth.setCurrentPriest(*auth.currentPriest());

        QVERIFY(auth.isSessionRunning());
        QCOMPARE(auth.lastActivityTime(), DateTime::parse(kStart).addSecs(5));
        QCOMPARE(states.states(), QStringList({"AuthState.authenticated"}));
        // Announced even though it is the same priest who was already current.
        QCOMPARE(priestChanges.size(), 1);
    }

    void sessionEndsFifteenMinutesAfterItStarted_data()
    {
        QTest::addColumn<bool>("byLogin"); // else by setCurrentPriest
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<bool>("running");
        QTest::newRow("login, 14:50") << true << qint64(14 * 60 + 50) << true;
        // Exactly 900 seconds still counts as running and 901 does not, so the session ends only
        // when the limit has been exceeded.
        QTest::newRow("login, exactly 15:00") << true << qint64(15 * 60) << true;
        QTest::newRow("login, 15:01") << true << qint64(15 * 60 + 1) << false;
        QTest::newRow("login, 15:31") << true << qint64(15 * 60 + 31) << false;
        QTest::newRow("restored, 14:50") << false << qint64(14 * 60 + 50) << true;
        QTest::newRow("restored, 15:31") << false << qint64(15 * 60 + 31) << false;
    }

    void sessionEndsFifteenMinutesAfterItStarted()
    {
        QFETCH(bool, byLogin);
        QFETCH(qint64, elapsed);
        QFETCH(bool, running);
        const qint64 id = addPriest("Abouna@Church.org", "Right1pass");
        if (byLogin) {
            await(auth.login("Abouna@Church.org", "Right1pass"));
        } else {
            await(store.setCurrentPriestId(id));
            await(store.setSessionOwner(ownerFor("Abouna@Church.org")));
            await(auth.initialize());
            auth.setCurrentPriest(*auth.currentPriest());
        }
        // A tick half-way changes nothing, whatever the user did meanwhile.
        TestSupport::clock().advanceSeconds(elapsed / 2);
        // This check must not count as activity. If it restarted the period, the 15:01 case would
        // have only 451 seconds behind it at the second check and would still be running.
        auth.checkSessionTimeout();
        // The remainder is computed instead of adding the half twice, because the division drops a
        // fraction: 901 / 2 is 450, and 901 - 450 gives the missing 451.
        TestSupport::clock().advanceSeconds(elapsed - elapsed / 2);
        auth.checkSessionTimeout();

        if (running) {
            QVERIFY(auth.isSessionRunning());
            QCOMPARE(auth.currentPriestId(), std::optional<qint64>(id));
            QCOMPARE(stored("current_priest_id"), std::optional<QString>(QString::number(id)));
            QCOMPARE(auth.state(), AuthState::authenticated);
        } else {
            // Lapsed: nobody current, the priest kept for his password, the
            // stored session gone.
            QVERIFY(!auth.isSessionRunning());
            QVERIFY(!auth.currentPriest().has_value());
            QVERIFY(auth.isSessionLapsed());
            QCOMPARE(auth.lapsedPriest()->id, std::optional<qint64>(id));
            // checkSessionTimeout() is not awaited and the removal finishes afterwards, so the
            // store is polled until the entry has gone.
            QTRY_COMPARE(stored("current_priest_id"), std::nullopt);
            QCOMPARE(auth.state(), AuthState::unauthenticated);
        }
    }

    // The lapsed priest's password alone starts his session again; no change of
    // priest is announced on the way, so nothing is read again for anyone else.
    void aLapsedSessionResumesWithTheSamePriestsPassword()
    {
        const qint64 id = addPriest("Abouna@Church.org", "Right1pass");
        // Gives the loop below a password that is valid for an account, just not for the lapsed
        // one.
        addPriest("other@church.org", "Other1pass");
        await(auth.login("Abouna@Church.org", "Right1pass"));
        // Connected after the login and before the lapse, so the zero expected at the end covers
        // both the lapse and the resumption.
        QSignalSpy priestChanges(&auth, &AuthService::currentPriestChanged);
        QSignalSpy lapses(&auth, &AuthService::sessionLapsed);
        QSignalSpy resumes(&auth, &AuthService::sessionResumed);
        QSignalSpy problems(&auth, &AuthService::storeProblem);

        // 931 seconds, 31 beyond the limit of 900.
        TestSupport::clock().advanceSeconds(15 * 60 + 31);
        auth.checkSessionTimeout();
        QCOMPARE(lapses.size(), 1);
        // Waits for the removal to finish before resuming, so that it cannot be confused with the
        // writing of the new session.
        QTRY_COMPARE(stored("current_priest_id"), std::nullopt);

        // Another priest's password, a wrong one, an empty one: still lapsed.
        for (const QString &wrong :
             {QStringLiteral("Other1pass"), QStringLiteral("right1pass"), QString()}) {
            QCOMPARE(failureOf(auth.resumeSession(wrong)),
                     QStringLiteral("Exception: كلمة المرور غير صحيحة"));
            QVERIFY(auth.isSessionLapsed());
            QVERIFY(!auth.currentPriest().has_value());
        }

        // Separates the moment of resuming from the moment of the lapse for the time check below.
        TestSupport::clock().advanceSeconds(60);
        QCOMPARE(failureOf(auth.resumeSession("Right1pass")), QString());
        QVERIFY(!auth.isSessionLapsed());
        QCOMPARE(auth.currentPriestId(), std::optional<qint64>(id));
        QVERIFY(auth.isSessionRunning());
        // 931 + 60 = 991 seconds after kStart: the new period counts from the password, not from
        // the login or the lapse.
        QCOMPARE(auth.lastActivityTime(), DateTime::parse(kStart).addSecs(15 * 60 + 31 + 60));
        QCOMPARE(auth.state(), AuthState::authenticated);
        QCOMPARE(resumes.size(), 1);
        QCOMPARE(priestChanges.size(), 0);
        // resumeSession() reports success before the session is necessarily stored, so this is
        // polled as well. The owner entry is then read once, which requires it to be in place by
        // the time the id appears.
        QTRY_COMPARE(stored("current_priest_id"), std::optional<QString>(QString::number(id)));
        QCOMPARE(storedOwner(), ownerFor("Abouna@Church.org"));
        QCOMPARE(problems.size(), 0);
        // Nothing lapsed any more: the same password does nothing now.
        QVERIFY(!failureOf(auth.resumeSession("Right1pass")).isEmpty());
    }

    // The session lapses while the keyring is locked: the stored session cannot
    // be removed, which is said, and the next start does not restore it even
    // after the priest resumed in this run with the keyring still locked.
    void aLapseAtALockedStoreIsSaidAndNotRestoredNextStart()
    {
        const qint64 id = addPriest("Abouna@Church.org", "Right1pass");
        await(auth.login("Abouna@Church.org", "Right1pass"));
        // Locked after the login, so the store holds a complete session that the lapse will fail
        // to remove.
        if (!lock())
            QSKIP("the keyring's password is not known here");
        QSignalSpy problems(&auth, &AuthService::storeProblem);

        TestSupport::clock().advanceSeconds(15 * 60 + 31);
        auth.checkSessionTimeout();
        // The lapse happens at once, but the failed removal becomes known only when the store has
        // answered, hence the polling.
        QTRY_COMPARE(problems.size(), 1);
        QVERIFY(problems.at(0).at(0).toString().startsWith("تعذّر حذف الجلسة المحفوظة"));
        QVERIFY(removalMarked());

        // The password is checked against the database, so a locked keyring does not keep the
        // priest from going on working.
        QCOMPARE(failureOf(auth.resumeSession("Right1pass")), QString());
        QCOMPARE(auth.currentPriestId(), std::optional<qint64>(id));
        // A second message, this time about saving the session; the failure is signalled while the
        // resumption itself stays successful.
        QTRY_COMPARE(problems.size(), 2);
        QVERIFY(problems.at(1).at(0).toString().startsWith("تعذّر حفظ الجلسة"));
        // Nothing new could be stored, so what the keyring holds is still the session that was to
        // be removed, and the marker has to stay.
        QVERIFY(removalMarked());

        unlock();
        // What the locked store kept: the session of before the lapse.
        QCOMPARE(stored("current_priest_id"), std::optional<QString>(QString::number(id)));

        // The next start removes it instead of restoring it.
        StateRecorder next(auth);
        // The entries match the priest and the file, so the marker alone makes this start remove
        // them instead of opening the account.
        QCOMPARE(failureOf(auth.initialize()), QString());
        QCOMPARE(next.states(), QStringList({"AuthState.unauthenticated"}));
        QCOMPARE(stored("current_priest_id"), std::nullopt);
        QCOMPARE(storedOwner(), std::nullopt);
        QVERIFY(!removalMarked());
    }

    void stateTextNamesTheValue_data()
    {
        QTest::addColumn<AuthState>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("loading") << AuthState::loading << "AuthState.loading";
        QTest::newRow("authenticated") << AuthState::authenticated << "AuthState.authenticated";
        QTest::newRow("unauthenticated")
            << AuthState::unauthenticated << "AuthState.unauthenticated";
        QTest::newRow("error") << AuthState::error << "AuthState.error";
    }

    void stateTextNamesTheValue()
    {
        QFETCH(AuthState, state);
        QFETCH(QString, text);
        // StateRecorder builds its lists with the same function, so the state checks of the other
        // tests rest on these four texts.
        QCOMPARE(AuthService::stateText(state), text);
    }
};

// Creates a main() with a core application and no GUI, which supplies the event loop that signals
// and store answers need. The class with Q_OBJECT is defined in this source file, so its generated
// moc code has to be included after it.
QTEST_GUILESS_MAIN(TestAuth)
#include "tst_auth.moc"
