// Registration, login, logout, restoring a stored session and the 15-minute
// session, against a real database file and the real secure store.
#include "models/priest.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/encryption_service.h"
#include "services/secure_storage_service.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QSignalSpy>
#include <QtTest>

using namespace TestSupport;
using AuthState = AuthService::AuthState;

namespace {
const QString kStart = QStringLiteral("2025-03-01T10:00:00.123456");
const QString kFieldsMissing = QStringLiteral("Exception: جميع الحقول المطلوبة مفقودة");
const QString kWeakPassword = QStringLiteral(
    "Exception: كلمة المرور ضعيفة. يجب أن تحتوي على: أحرف كبيرة وصغيرة، أرقام، رموز، و8 أحرف "
    "على الأقل");
const QString kEmailTaken = QStringLiteral("Exception: هذا البريد الإلكتروني مسجل بالفعل");
const QString kEmailUnknown = QStringLiteral("Exception: البريد الإلكتروني غير موجود");
const QString kWrongPassword = QStringLiteral("Exception: كلمة المرور غير صحيحة");
const QString kStoreTimeout = QStringLiteral("انتهت مهلة الاستجابة من مخزن البيانات الآمن");

// The states published while it exists, as their text forms.
class StateRecorder {
public:
    explicit StateRecorder(AuthService &auth) : m_spy(&auth, &AuthService::stateChanged) {}
    QStringList states() const
    {
        QStringList out;
        for (const QList<QVariant> &args : m_spy)
            out.append(AuthService::stateText(args.at(0).value<AuthState>()));
        return out;
    }

private:
    QSignalSpy m_spy;
};
} // namespace

class TestAuth : public QObject {
    Q_OBJECT

    AuthService &auth = AuthService::instance();
    SecureStorageService &store = SecureStorageService::instance();
    DatabaseService &db = DatabaseService::instance();
    std::unique_ptr<TempAppData> appData;

    std::optional<QString> stored(const QString &key) { return await(store.getSecureValue(key)); }

    Rows priestRows()
    {
        return openDirect(appData->databasePath())->query("SELECT * FROM priests");
    }

    qint64 addPriest(const QString &email, const QString &password)
    {
        Priest p;
        p.fullName = QStringLiteral("القس لوقا");
        p.email = email;
        p.phone = QStringLiteral("01012345678");
        p.whatsapp = QStringLiteral("01012345678");
        p.churchName = QStringLiteral("كنيسة الملاك");
        p.passwordHash = EncryptionService::instance().hashPassword(password);
        p.createdAt = p.updatedAt = DateTime::parse("2024-01-01T00:00:00");
        return await(db.insertPriest(p));
    }

private slots:
    void initTestCase()
    {
        setTimeZone("Africa/Cairo");
        useOwnSecureStore();
    }

    void init()
    {
        store.setTimeoutMs(10000);
        await(auth.logout()); // nobody current, no session
        clearSecureStore();
        appData = std::make_unique<TempAppData>();
        Clock::setNow(DateTime::parse(kStart));
    }

    void cleanup()
    {
        store.setTimeoutMs(10000);
        await(auth.logout());
        appData.reset();
        Clock::reset();
    }

    void registrationWritesTheAccountAndStartsTheSession()
    {
        StateRecorder states(auth);
        QSignalSpy priestChanges(&auth, &AuthService::currentPriestChanged);
        await(store.setSecureValue("master_password", "old digest"));

        // The texts arrive trimmed from the form; the service keeps them as given.
        QCOMPARE(failureOf(auth.registerPriest(" القس مرقس", "Marcos@Church.org", "01012345678", "",
                                               "كنيسة مارمرقس ", "Strong1pass")),
                 QString());

        const Rows rows = priestRows();
        QCOMPARE(rows.size(), 1);
        const Row &row = rows[0];
        const qint64 id = row.value("id").toLongLong();
        const QString digest = EncryptionService::instance().hashPassword("Strong1pass");
        QCOMPARE(row.value("full_name").toString(), QStringLiteral(" القس مرقس"));
        QCOMPARE(row.value("email").toString(), QStringLiteral("Marcos@Church.org"));
        QCOMPARE(row.value("phone").toString(), QStringLiteral("01012345678"));
        QCOMPARE(row.value("whatsapp").toString(), QString()); // not checked here
        QCOMPARE(row.value("church_name").toString(), QStringLiteral("كنيسة مارمرقس "));
        QCOMPARE(row.value("password_hash").toString(), digest);
        QCOMPARE(row.value("created_at").toString(), kStart);
        QCOMPARE(row.value("updated_at").toString(), kStart);

        QCOMPARE(stored("current_priest_id"), std::optional<QString>(QString::number(id)));
        QCOMPARE(stored("master_password"), std::optional<QString>(digest));

        QCOMPARE(states.states(), QStringList({"AuthState.loading", "AuthState.authenticated"}));
        QCOMPARE(auth.state(), AuthState::authenticated);
        QVERIFY(auth.currentPriest().has_value());
        QCOMPARE(auth.currentPriest()->toJson(), row);
        QCOMPARE(auth.currentPriestId(), std::optional<qint64>(id));
        QCOMPARE(priestChanges.size(), 1);
        QVERIFY(auth.isSessionRunning());
        QCOMPARE(auth.lastActivityTime(), DateTime::parse(kStart));
    }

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
        QTest::newRow("fields checked before the password") << ""
                                                            << "new@church.org"
                                                            << "كنيسة"
                                                            << "weak" << kFieldsMissing;
        QTest::newRow("seven characters") << "القس"
                                          << "new@church.org"
                                          << "كنيسة"
                                          << "Strong1" << kWeakPassword;
        QTest::newRow("no digit") << "القس"
                                  << "new@church.org"
                                  << "كنيسة"
                                  << "Strongpass" << kWeakPassword;
        QTest::newRow("no capital") << "القس"
                                    << "new@church.org"
                                    << "كنيسة"
                                    << "strong1pass" << kWeakPassword;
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

        addPriest("taken@church.org", "Other1pass");
        await(store.setSecureValue("master_password", "old digest"));
        const Rows rowsBefore = priestRows();
        StateRecorder states(auth);
        QSignalSpy priestChanges(&auth, &AuthService::currentPriestChanged);

        QCOMPARE(failureOf(auth.registerPriest(fullName, email, "01012345678", "01012345678",
                                               church, password)),
                 error);

        QCOMPARE(priestRows(), rowsBefore);
        QCOMPARE(stored("current_priest_id"), std::nullopt);
        QCOMPARE(stored("master_password"), std::optional<QString>("old digest"));
        QCOMPARE(states.states(), QStringList({"AuthState.loading", "AuthState.error"}));
        QVERIFY(!auth.currentPriest().has_value());
        QCOMPARE(priestChanges.size(), 0);
        QVERIFY(!auth.isSessionRunning());
    }

    void registrationFailingAtTheStoreKeepsTheRow()
    {
        store.setTimeoutMs(1); // the store cannot answer in time
        StateRecorder states(auth);
        QCOMPARE(failureOf(auth.registerPriest("القس", "new@church.org", "0101", "0101", "كنيسة",
                                               "Strong1pass")),
                 "Exception: خطأ في تخزين البيانات: " + kStoreTimeout);
        QCOMPARE(states.states(), QStringList({"AuthState.loading", "AuthState.error"}));
        QCOMPARE(priestRows().size(), 1);
        QVERIFY(!auth.currentPriest().has_value());
        QVERIFY(!auth.isSessionRunning());

        // The account exists: registering again is refused, logging in works.
        QTest::qWait(100); // let the late answers of the store arrive
        store.setTimeoutMs(10000);
        QCOMPARE(failureOf(auth.registerPriest("القس", "new@church.org", "0101", "0101", "كنيسة",
                                               "Strong1pass")),
                 kEmailTaken);
        QCOMPARE(failureOf(auth.login("new@church.org", "Strong1pass")), QString());
    }

    void loginFailuresWriteNothing_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown address") << "nobody@church.org"
                                         << "Right1pass" << kEmailUnknown;
        QTest::newRow("address in other case") << "abouna@church.org"
                                               << "Right1pass" << kEmailUnknown;
        QTest::newRow("address with a space") << " Abouna@Church.org"
                                              << "Right1pass" << kEmailUnknown;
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
        addPriest("first@church.org", "First1pass");
        const qint64 id = addPriest("Abouna@Church.org", "Right1pass");
        await(store.setSecureValue("master_password", "old digest"));
        StateRecorder states(auth);
        QSignalSpy priestChanges(&auth, &AuthService::currentPriestChanged);

        QCOMPARE(failureOf(auth.login("Abouna@Church.org", "Right1pass")), QString());

        QCOMPARE(stored("current_priest_id"), std::optional<QString>(QString::number(id)));
        QCOMPARE(stored("master_password"), std::optional<QString>("old digest"));
        QCOMPARE(states.states(), QStringList({"AuthState.loading", "AuthState.authenticated"}));
        QCOMPARE(auth.currentPriestId(), std::optional<qint64>(id));
        QCOMPARE(auth.currentPriest()->email, QStringLiteral("Abouna@Church.org"));
        QCOMPARE(priestChanges.size(), 1);
        QVERIFY(auth.isSessionRunning());
        QCOMPARE(auth.lastActivityTime(), DateTime::parse(kStart));
    }

    void loginFailingAtTheStoreKeepsThePriestWithoutSession()
    {
        const qint64 id = addPriest("Abouna@Church.org", "Right1pass");
        store.setTimeoutMs(1);
        StateRecorder states(auth);
        QCOMPARE(failureOf(auth.login("Abouna@Church.org", "Right1pass")),
                 "Exception: خطأ في تخزين البيانات: " + kStoreTimeout);
        QCOMPARE(states.states(), QStringList({"AuthState.loading", "AuthState.error"}));
        QCOMPARE(auth.currentPriestId(), std::optional<qint64>(id));
        QVERIFY(!auth.isSessionRunning());
        QTest::qWait(100);
    }

    void logoutForgetsThePriestAndKeepsTheMasterPassword()
    {
        addPriest("Abouna@Church.org", "Right1pass");
        await(auth.login("Abouna@Church.org", "Right1pass"));
        await(store.setMasterPassword("digest"));
        StateRecorder states(auth);
        QSignalSpy priestChanges(&auth, &AuthService::currentPriestChanged);

        QCOMPARE(failureOf(auth.logout()), QString());

        QCOMPARE(stored("current_priest_id"), std::nullopt);
        QCOMPARE(stored("master_password"), std::optional<QString>("digest"));
        QVERIFY(!auth.currentPriest().has_value());
        QCOMPARE(states.states(), QStringList({"AuthState.unauthenticated"}));
        QCOMPARE(priestChanges.size(), 1);
        QVERIFY(!auth.isSessionRunning());

        // Again, with nothing stored: still no failure.
        QCOMPARE(failureOf(auth.logout()), QString());
        QCOMPARE(auth.state(), AuthState::unauthenticated);
    }

    void logoutFailingAtTheStoreIsSwallowed()
    {
        const qint64 id = addPriest("Abouna@Church.org", "Right1pass");
        await(auth.login("Abouna@Church.org", "Right1pass"));
        store.setTimeoutMs(1);
        StateRecorder states(auth);

        QCOMPARE(failureOf(auth.logout()), QString());

        QCOMPARE(states.states(), QStringList({"AuthState.error"}));
        QCOMPARE(auth.currentPriestId(), std::optional<qint64>(id));
        QVERIFY(!auth.isSessionRunning());
        QTest::qWait(100);
    }

    void initializeRestoresAStoredSession_data()
    {
        QTest::addColumn<QString>("storedId"); // "priest": the id of an existing priest
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("priestKnown");
        QTest::addColumn<bool>("idKept");
        QTest::newRow("nothing stored") << ""
                                        << "AuthState.unauthenticated" << false << false;
        QTest::newRow("id without a row") << "42"
                                          << "AuthState.unauthenticated" << false << false;
        QTest::newRow("id of a priest") << "priest"
                                        << "AuthState.authenticated" << true << true;
        QTest::newRow("not a number") << "abc"
                                      << "AuthState.error" << false << true;
    }

    void initializeRestoresAStoredSession()
    {
        QFETCH(QString, storedId);
        QFETCH(QString, state);
        QFETCH(bool, priestKnown);
        QFETCH(bool, idKept);
        const qint64 id = addPriest("Abouna@Church.org", "Right1pass");
        if (storedId == "priest")
            storedId = QString::number(id);
        if (!storedId.isEmpty())
            await(store.setSecureValue("current_priest_id", storedId));
        StateRecorder states(auth);
        QSignalSpy priestChanges(&auth, &AuthService::currentPriestChanged);

        QCOMPARE(failureOf(auth.initialize()), QString());

        QCOMPARE(states.states(), QStringList({state}));
        QCOMPARE(auth.currentPriest().has_value(), priestKnown);
        QCOMPARE(priestChanges.size(), priestKnown ? 1 : 0);
        if (priestKnown)
            QCOMPARE(auth.currentPriestId(), std::optional<qint64>(id));
        QVERIFY(!auth.isSessionRunning()); // restoring does not start the session
        QCOMPARE(stored("current_priest_id"),
                 idKept ? std::optional<QString>(storedId) : std::nullopt);
    }

    void databaseFailuresReachTheCallerAndKeepTheStoredId()
    {
        DatabaseService::setPlatformFallbackEnabled(false); // APPDATA is required, as on Windows
        appData.reset();                                    // and now unset
        await(store.setSecureValue("current_priest_id", "5"));
        const QString noAppData = QStringLiteral("Exception: APPDATA not found");
        StateRecorder states(auth);

        QCOMPARE(failureOf(
                     auth.registerPriest("القس", "a@b.eg", "0101", "0101", "كنيسة", "Strong1pass")),
                 noAppData);
        QCOMPARE(failureOf(auth.login("a@b.eg", "Strong1pass")), noAppData);
        // A start that cannot read the database is not a logout.
        QCOMPARE(failureOf(auth.initialize()), QString());
        DatabaseService::setPlatformFallbackEnabled(true);

        QCOMPARE(states.states(),
                 QStringList({"AuthState.loading", "AuthState.error", "AuthState.loading",
                              "AuthState.error", "AuthState.error"}));
        QVERIFY(!auth.currentPriest().has_value());
        QCOMPARE(stored("current_priest_id"), std::optional<QString>("5"));
        QCOMPARE(stored("master_password"), std::nullopt);
    }

    void setCurrentPriestStartsTheSession()
    {
        const qint64 id = addPriest("Abouna@Church.org", "Right1pass");
        await(store.setCurrentPriestId(id));
        await(auth.initialize());
        QVERIFY(!auth.isSessionRunning());

        Clock::advanceSeconds(5);
        StateRecorder states(auth);
        QSignalSpy priestChanges(&auth, &AuthService::currentPriestChanged);
        auth.setCurrentPriest(*auth.currentPriest());

        QVERIFY(auth.isSessionRunning());
        QCOMPARE(auth.lastActivityTime(), DateTime::parse(kStart).addSecs(5));
        QCOMPARE(states.states(), QStringList({"AuthState.authenticated"}));
        QCOMPARE(priestChanges.size(), 1);
    }

    void sessionEndsFifteenMinutesAfterItStarted_data()
    {
        QTest::addColumn<bool>("byLogin"); // else by setCurrentPriest
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<bool>("running");
        QTest::newRow("login, 14:50") << true << qint64(14 * 60 + 50) << true;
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
            await(auth.initialize());
            auth.setCurrentPriest(*auth.currentPriest());
        }
        // A tick half-way changes nothing, whatever the user did meanwhile.
        Clock::advanceSeconds(elapsed / 2);
        auth.checkSessionTimeout();
        Clock::advanceSeconds(elapsed - elapsed / 2);
        auth.checkSessionTimeout();

        if (running) {
            QVERIFY(auth.isSessionRunning());
            QCOMPARE(auth.currentPriestId(), std::optional<qint64>(id));
            QCOMPARE(stored("current_priest_id"), std::optional<QString>(QString::number(id)));
            QCOMPARE(auth.state(), AuthState::authenticated);
        } else {
            QVERIFY(!auth.isSessionRunning());
            QTRY_VERIFY(!auth.currentPriest().has_value());
            QCOMPARE(stored("current_priest_id"), std::nullopt);
            QCOMPARE(auth.state(), AuthState::unauthenticated);
        }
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
        QCOMPARE(AuthService::stateText(state), text);
    }
};

QTEST_GUILESS_MAIN(TestAuth)
#include "tst_auth.moc"
