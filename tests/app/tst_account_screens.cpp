// The setup wizard and the login screen without a window: their checks, what they
// send to the services, and what they report (message bars and navigation).
#include "models/priest.h"
#include "screen_messages.h"
#include "screens/1_auth/first_setup_screen_state.h"
#include "screens/1_auth/login_screen_state.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/encryption_service.h"
#include "services/secure_storage_service.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QSignalSpy>
#include <QtTest>

using namespace TestSupport;

namespace {
void fillStep1(FirstSetupScreenState &s, const QString &name = QStringLiteral("القس مرقس"))
{
    s.setProperty("fullName", name);
    s.setProperty("email", "marcos@church.org");
    s.setProperty("phone", "01012345678");
    s.setProperty("whatsapp", "01112345678");
}
} // namespace

class TestAccountScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TempAppData> m_appData;

private slots:
    void initTestCase()
    {
        setTimeZone("Africa/Cairo");
        useOwnSecureStore();
    }

    void init()
    {
        m_appData = std::make_unique<TempAppData>();
        if (AuthService::instance().currentPriest())
            await(AuthService::instance().logout());
        clearSecureStore();
    }

    void cleanup() { m_appData.reset(); }

    void wizardStep1Checks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("whatsapp");
        QTest::addColumn<QString>("message");
        QTest::newRow("all empty: only the name") << ""
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "الاسم مطلوب";
        QTest::newRow("two letters") << "مر"
                                     << ""
                                     << ""
                                     << ""
                                     << "الاسم قصير جداً";
        QTest::newRow("three spaces pass") << "   "
                                           << ""
                                           << ""
                                           << ""
                                           << "البريد الإلكتروني مطلوب";
        QTest::newRow("bad address") << "مرقس"
                                     << "marcos@church"
                                     << ""
                                     << ""
                                     << "البريد الإلكتروني غير صحيح";
        QTest::newRow("address with a space") << "مرقس"
                                              << "marcos@church.org "
                                              << ""
                                              << ""
                                              << "البريد الإلكتروني غير صحيح";
        QTest::newRow("no phone") << "مرقس"
                                  << "m@church.org"
                                  << ""
                                  << ""
                                  << "رقم الهاتف مطلوب";
        QTest::newRow("short phone") << "مرقس"
                                     << "m@church.org"
                                     << "010123"
                                     << ""
                                     << "رقم الهاتف يجب أن يكون 11 رقم";
        QTest::newRow("no whatsapp") << "مرقس"
                                     << "m@church.org"
                                     << "01012345678"
                                     << ""
                                     << "رقم الواتس مطلوب";
        QTest::newRow("any whatsapp text") << "مرقس"
                                           << "m@church.org"
                                           << "01012345678"
                                           << "x"
                                           << "";
    }

    void wizardStep1Checks()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, phone);
        QFETCH(QString, whatsapp);
        QFETCH(QString, message);
        FirstSetupScreenState s;
        s.setProperty("fullName", name);
        s.setProperty("email", email);
        s.setProperty("phone", phone);
        s.setProperty("whatsapp", whatsapp);
        QSignalSpy messages(&s, &ScreenState::message);

        s.nextPage();

        if (message.isEmpty()) {
            QCOMPARE(messages.count(), 0);
            QCOMPARE(s.step(), 1);
        } else {
            QCOMPARE(messages.count(), 1);
            const Message m = lastMessage(messages);
            QCOMPARE(m.text, message);
            QCOMPARE(m.color, ScreenState::kFailure);
            QCOMPARE(m.ms, 3000);
            QCOMPARE(s.step(), 0);
        }
    }

    void wizardStep2And3Checks_data()
    {
        QTest::addColumn<QString>("church");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("step2Message");
        QTest::addColumn<QString>("step3Message");
        QTest::newRow("no church") << ""
                                   << "Abcdef1!"
                                   << "Abcdef1!"
                                   << "اسم الكنيسة مطلوب"
                                   << "";
        QTest::newRow("short church") << "أب"
                                      << "Abcdef1!"
                                      << "Abcdef1!"
                                      << "اسم الكنيسة قصير جداً"
                                      << "";
        QTest::newRow("no password") << "كنيسة"
                                     << ""
                                     << ""
                                     << ""
                                     << "كلمة المرور مطلوبة";
        QTest::newRow("no special character") << "كنيسة"
                                              << "Abcdef12"
                                              << "Abcdef12"
                                              << ""
                                              << "كلمة المرور يجب أن تحتوي على رمز خاص";
        QTest::newRow("confirmation differs in case") << "كنيسة"
                                                      << "Abcdef1!"
                                                      << "abcdef1!"
                                                      << ""
                                                      << "كلمات المرور غير متطابقة";
        QTest::newRow("all good") << "كنيسة"
                                  << "Abcdef1!"
                                  << "Abcdef1!"
                                  << ""
                                  << "";
    }

    void wizardStep2And3Checks()
    {
        QFETCH(QString, church);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, step2Message);
        QFETCH(QString, step3Message);
        FirstSetupScreenState s;
        s.setProperty("churchName", church);
        s.setProperty("password", password);
        s.setProperty("confirmation", confirmation);
        QCOMPARE(s.validateStep2(), step2Message);
        QCOMPARE(s.validateStep3(), step3Message);
    }

    void wizardStepsMoveOnlyThroughTheirChecks()
    {
        FirstSetupScreenState s;
        QCOMPARE(s.progress(), 1.0 / 3);
        s.previousPage(); // nothing before the first step
        QCOMPARE(s.step(), 0);

        fillStep1(s);
        s.nextPage();
        QCOMPARE(s.step(), 1);
        QCOMPARE(s.progress(), 2.0 / 3);

        s.nextPage(); // no church yet
        QCOMPARE(s.step(), 1);
        s.previousPage(); // back without checks, values kept
        QCOMPARE(s.step(), 0);
        QCOMPARE(s.property("fullName").toString(), QStringLiteral("القس مرقس"));

        s.nextPage();
        s.setProperty("churchName", "كنيسة مارمرقس");
        s.nextPage();
        QCOMPARE(s.step(), 2);
        QCOMPARE(s.progress(), 1.0);
        s.nextPage(); // the last step has no next page
        QCOMPARE(s.step(), 2);
    }

    void registrationTrimsTheTextsButNotThePassword()
    {
        Clock::setNow(DateTime::fromLocal(QDate(2026, 12, 15), QTime(10, 0)));
        FirstSetupScreenState s;
        fillStep1(s, QStringLiteral("  القس مرقس  "));
        s.setProperty("email", " marcos@church.org");
        s.setProperty("churchName", " كنيسة مارمرقس ");
        s.setProperty("password", " Abcdef1! ");
        s.setProperty("confirmation", " Abcdef1! ");
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);

        s.completeSetup();
        QVERIFY(s.busy());
        QTRY_VERIFY_WITH_TIMEOUT(!navigations.isEmpty(), 10000);

        QCOMPARE(lastMessage(messages).text, QStringLiteral("✅ تم التسجيل بنجاح!"));
        QCOMPARE(lastMessage(messages).color, ScreenState::kSuccess);
        QCOMPARE(lastMessage(messages).ms, 4000);
        QCOMPARE(navigations.last().at(0).toString(), QStringLiteral("/dashboard"));
        QCOMPARE(navigations.last().at(2).value<ScreenState::NavigationMode>(),
                 ScreenState::PushAndRemoveAll);
        QVERIFY(!s.busy());

        auto db = openDirect(m_appData->databasePath());
        const Rows rows = db->query("SELECT * FROM priests");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("full_name").toString(), QStringLiteral("القس مرقس"));
        QCOMPARE(rows[0].value("email").toString(), QStringLiteral("marcos@church.org"));
        QCOMPARE(rows[0].value("church_name").toString(), QStringLiteral("كنيسة مارمرقس"));
        // The password keeps its spaces.
        QCOMPARE(rows[0].value("password_hash").toString(),
                 EncryptionService::instance().hashPassword(" Abcdef1! "));
        Clock::reset();
    }

    void registrationFailureIsShownAndNothingWritten()
    {
        FirstSetupScreenState s;
        fillStep1(s, QStringLiteral("   "));
        s.setProperty("churchName", "كنيسة");
        s.setProperty("password", "Abcdef1!");
        s.setProperty("confirmation", "Abcdef1!");
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);

        s.completeSetup();
        QTRY_VERIFY(!s.busy());

        QCOMPARE(messages.count(), 1);
        QCOMPARE(lastMessage(messages).text,
                 QStringLiteral("Exception: جميع الحقول المطلوبة مفقودة"));
        QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        QCOMPARE(lastMessage(messages).ms, 3000);
        QCOMPARE(navigations.count(), 0);
        QVERIFY(!QFile::exists(m_appData->databasePath()) ||
                openDirect(m_appData->databasePath())
                        ->scalar("SELECT count(*) FROM priests")
                        .toLongLong() == 0);
        QCOMPARE(await(SecureStorageService::instance().getCurrentPriestId()),
                 std::optional<qint64>());
    }

    void aSecondFinishWhileBusyStartsNothing()
    {
        FirstSetupScreenState s;
        fillStep1(s);
        s.setProperty("churchName", "كنيسة");
        s.setProperty("password", "Abcdef1!");
        s.setProperty("confirmation", "Abcdef1!");
        QSignalSpy messages(&s, &ScreenState::message);

        holdDatabaseWorker();
        s.completeSetup();
        QVERIFY(s.busy());
        s.completeSetup();
        s.nextPage();
        s.previousPage();
        QTRY_VERIFY(!s.busy());
        QTest::qWait(100);
        // One registration: a second would have failed as a duplicate address.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(lastMessage(messages).text, QStringLiteral("✅ تم التسجيل بنجاح!"));
        QCOMPARE(s.step(), 0); // untouched while busy
    }

    void theLoginLinkReplacesTheWizard()
    {
        FirstSetupScreenState s;
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);
        s.openLogin();
        QCOMPARE(navigations.count(), 1);
        QCOMPARE(navigations.last().at(0).toString(), QStringLiteral("/login"));
        QCOMPARE(navigations.last().at(2).value<ScreenState::NavigationMode>(),
                 ScreenState::PushReplacement);
    }

    void loginChecksBeforeAnyLookup_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("no address") << ""
                                    << "Abcdef1!"
                                    << "البريد الإلكتروني مطلوب";
        QTest::newRow("trailing space") << "marcos@church.org "
                                        << "Abcdef1!"
                                        << "البريد الإلكتروني غير صحيح";
        QTest::newRow("empty password") << "marcos@church.org"
                                        << ""
                                        << "كلمة المرور مطلوبة";
        QTest::newRow("seven characters") << "marcos@church.org"
                                          << "Abcd1!x"
                                          << "كلمة المرور قصيرة جداً (8 أحرف على الأقل)";
        QTest::newRow("no capital") << "marcos@church.org"
                                    << "abcdef1!"
                                    << "كلمة المرور يجب أن تحتوي على حرف كبير";
    }

    void loginChecksBeforeAnyLookup()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        DatabaseService::instance().closeForTesting();
        LogCapture log;
        LoginScreenState s;
        s.setProperty("email", email);
        s.setProperty("password", password);
        QSignalSpy messages(&s, &ScreenState::message);

        s.handleLogin();

        QCOMPARE(messages.count(), 1);
        QCOMPARE(lastMessage(messages).text, message);
        QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        QCOMPARE(lastMessage(messages).ms, 3000);
        QVERIFY(!s.busy());
        QTest::qWait(50);
        QVERIFY2(log.lines().isEmpty(), "the database was touched"); // no lookup
    }

    void loginOutcomes_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown address") << "nobody@church.org"
                                         << "Abcdef1!"
                                         << "Exception: البريد الإلكتروني غير موجود";
        QTest::newRow("wrong password") << "marcos@church.org"
                                        << "Abcdef1?"
                                        << "Exception: كلمة المرور غير صحيحة";
        QTest::newRow("success") << "marcos@church.org"
                                 << "Abcdef1!"
                                 << "✅ تم تسجيل الدخول بنجاح!";
    }

    void loginOutcomes()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        Priest p;
        p.fullName = QStringLiteral("القس مرقس");
        p.email = QStringLiteral("marcos@church.org");
        p.phone = p.whatsapp = QStringLiteral("01012345678");
        p.churchName = QStringLiteral("كنيسة");
        p.passwordHash = EncryptionService::instance().hashPassword("Abcdef1!");
        p.createdAt = p.updatedAt = Clock::now();
        const qint64 id = await(DatabaseService::instance().insertPriest(p));

        LoginScreenState s;
        s.setProperty("email", email);
        s.setProperty("password", password);
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);

        holdDatabaseWorker(); // the login is surely still running at the second press
        s.handleLogin();
        QVERIFY(s.busy());
        s.handleLogin(); // a second press while busy does nothing
        QTRY_VERIFY(!s.busy());
        QTest::qWait(50);

        QCOMPARE(messages.count(), 1);
        QCOMPARE(lastMessage(messages).text, message);
        const bool success = message.startsWith(QStringLiteral("✅"));
        QCOMPARE(lastMessage(messages).color,
                 success ? ScreenState::kSuccess : ScreenState::kFailure);
        QCOMPARE(lastMessage(messages).ms, success ? 4000 : 3000);
        QCOMPARE(navigations.count(), success ? 1 : 0);
        if (success) {
            QCOMPARE(navigations.last().at(0).toString(), QStringLiteral("/dashboard"));
            QCOMPARE(navigations.last().at(2).value<ScreenState::NavigationMode>(),
                     ScreenState::PushAndRemoveAll);
        }
        QCOMPARE(await(SecureStorageService::instance().getCurrentPriestId()),
                 success ? std::optional<qint64>(id) : std::optional<qint64>());
    }

    void aScreenClosedDuringItsWorkIsLeftAlone()
    {
        // The login is still running when the screen goes away: nothing may reach
        // the dead screen, and nothing may crash.
        auto *s = new LoginScreenState;
        s->setProperty("email", "nobody@church.org");
        s->setProperty("password", "Abcdef1!");
        holdDatabaseWorker();
        s->handleLogin();
        delete s;
        QTRY_COMPARE(AuthService::instance().state(), AuthService::AuthState::error);

        auto *wizard = new FirstSetupScreenState;
        fillStep1(*wizard);
        wizard->setProperty("churchName", "كنيسة");
        wizard->setProperty("password", "Abcdef1!");
        wizard->setProperty("confirmation", "Abcdef1!");
        wizard->completeSetup();
        delete wizard;
        QTRY_COMPARE(AuthService::instance().state(), AuthService::AuthState::authenticated);
    }

    void newUserOpensTheWizardOnTop()
    {
        LoginScreenState s;
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);
        s.openSetup();
        QCOMPARE(navigations.last().at(0).toString(), QStringLiteral("/setup"));
        QCOMPARE(navigations.last().at(2).value<ScreenState::NavigationMode>(), ScreenState::Push);
    }
};

QTEST_MAIN(TestAccountScreens)
#include "tst_account_screens.moc"
