// The settings screen and the two account screens without a window: what their
// checks refuse, what reaches the priests table (and what never does), the
// priest shown afterwards, the developer's contact and logout. Logout and login
// touch the secure store: run inside the private keyring.
#include "providers/providers.h"
#include "screen_messages.h"
#include "screens/auth/login_screen_state.h"
#include "screens/dashboard/dashboard_screen_state.h"
#include "screens/settings/change_password_screen_state.h"
#include "screens/settings/edit_profile_screen_state.h"
#include "screens/settings/settings_screen_state.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/developer_contact.h"
#include "services/encryption_service.h"
#include "services/secure_storage_service.h"
#include "test_context.h"
#include "test_support.h"
#include "utils/clock.h"
#include "utils/text_input.h"
#include "utils/validators.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Drives the screen-state objects directly and judges them from two sides: the signals they emit,
// caught by spies, and the rows left in the database file, read through a second SQLite
// connection. init() gives a test a new data folder, two priests and a logged-in session; the
// second priest is the control row that must stay as it was. A typical test sets the properties,
// calls the action, waits for busy() to fall and compares. The auth service, the secure store and
// the clock outlive a single test, so cleanup() has to put them back.
Q_IMPORT_QML_PLUGIN(QelvoraPlugin)

using namespace TestSupport;

namespace {
// What both seeded priests start with. Its nine characters include a capital, a digit and a
// special character, so where it is the current password, a refusal comes from the other fields.
const QString kOldPassword = QStringLiteral("Old#Pass1");
// Stamped at registration; only a password change may move it.
const QString kStamp = QStringLiteral("2024-05-01T09:30:00.000");

// Hashes with the application's own service, so a stored hash can be compared with digest(text).
// That needs equal texts to give equal hashes; a random salt in each call would break every such
// comparison.
QString digest(const QString &password)
{
    return EncryptionService().hashPassword(password);
}
} // namespace

// Qt Test runs init() and cleanup() around each row of a _data table, not only around each
// function, so no row sees the database another row has changed.
class TestSettingsScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TempAppData> m_appData;
    // The row id of the priest who is logged in and whose row the tests change.
    qint64 m_priest = 0;
    // The row id of the control priest: comparing this row before and after catches an UPDATE that
    // reaches too far.
    qint64 m_other = 0;
    // True while a test has the keyring locked. cleanup() reads it, because a failed comparison
    // leaves the test function early and would otherwise pass the locked store on to the next
    // test.
    bool m_locked = false;

    // Opens a new connection for each call, and the temporary closes it at the end of the
    // statement. The checks therefore look at the file itself and not at what the database service
    // reports. m_appData must be set first.
    std::unique_ptr<SqliteConnection> direct() { return openDirect(m_appData->databasePath()); }

    // Writes the row straight into the table, without registration, and returns its id. The count
    // before it is wanted only for its side effect: without it the raw insert would find no
    // priests table.
    qint64 addPriest(const QString &name, const QString &email)
    {
        await(TestSupport::database().countPriests()); // the file and its tables
        // Both time stamps get the same old value, so a later move of updated_at shows up at once.
        return direct()->insert(QStringLiteral("priests"),
                                Row{{"full_name", name},
                                    {"email", email},
                                    {"phone", "0101"},
                                    {"whatsapp", "0111"},
                                    {"church_name", "كنيسة مارمرقس"},
                                    {"password_hash", digest(kOldPassword)},
                                    {"created_at", kStamp},
                                    {"updated_at", kStamp}});
    }

    // Returns the complete row, so one comparison of before and after covers every column. An id
    // with no row gives an empty Row.
    Row rowOf(qint64 id)
    {
        const Rows rows = direct()->query("SELECT * FROM priests WHERE id = ?", {id});
        return rows.isEmpty() ? Row() : rows.first();
    }

    // Hands the priest to the auth service directly, without the password check of login(). Tests
    // about the stored session call login() themselves.
    void logIn()
    {
        const auto priest = await(TestSupport::database().getPriestById(m_priest));
        QVERIFY(priest);
        TestSupport::auth().setCurrentPriest(*priest);
    }

    // Replaces the whole settings file, so a test may call it twice. The text reaches the disk
    // when the QFile closes at the end of the function; the tests build the settings state only
    // after that.
    void writeSettings(const QString &text)
    {
        QDir().mkpath(DatabaseService::folderPath());
        QFile f(QDir(DatabaseService::folderPath()).filePath("qelvora.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    // Presses "حفظ كلمة المرور" and waits for the change to end.
    void submit(ChangePasswordScreenState &s, const QString &current, const QString &next,
                const QString &confirmation)
    {
        // The texts are set by property name, the way QML reaches them.
        s.setProperty("currentPassword", current);
        s.setProperty("newPassword", next);
        s.setProperty("confirmation", confirmation);
        s.changePassword();
        // QTRY_VERIFY keeps the event loop turning, for up to five seconds by default, so that the
        // worker's answer can be delivered. A plain check here would run before the change had
        // ended.
        QTRY_VERIFY(!s.busy());
    }

private slots:
    // The time zone is fixed so that local times do not depend on the machine. The tests' own
    // secure store is chosen before the clearing, so that the clearing applies to that one.
    void initTestCase()
    {
        setTimeZone("Africa/Cairo");
        useOwnSecureStore();
        clearSecureStore();
    }

    // The order matters: addPriest() opens the file through m_appData, and logIn() needs the id
    // that the first insert returned.
    void init()
    {
        m_appData = std::make_unique<TempAppData>();
        m_priest = addPriest("القس مرقس", "marcos@church.org");
        m_other = addPriest("القس بولس", "boulos@church.org");
        logIn();
    }

    // Undoes the test from the outside in: unlock the store, end the session, drop the folder,
    // then release the clock so that a fixed time does not leak into the next test.
    void cleanup()
    {
        // Must come before the logout, which has to reach the secure store.
        if (m_locked)
            unlockSecureStore();
        m_locked = false;
        auto &auth = TestSupport::auth();
        // A lapsed session is asked for as well, since it too has to be ended before the next
        // test. failureOf() takes a failed logout as a value, which is dropped, so it cannot stop
        // the rest of the cleanup.
        if (auth.currentPriest() || auth.isSessionLapsed())
            failureOf(auth.logout());
        m_appData.reset();
        TestSupport::clock().reset();
    }

    void cleanupTestCase() { clearSecureStore(); }

    // ---- change password ---------------------------------------------------

    void changePasswordFieldChecks_data()
    {
        // Three typed texts, then the error expected under each field; an empty error means that
        // the field must show none.
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("currentError");
        QTest::addColumn<QString>("newError");
        QTest::addColumn<QString>("confirmationError");
        // The confirmation stays without an error because two empty texts are equal.
        QTest::newRow("all empty") << "" << "" << "" << "أدخل كلمة المرور الحالية"
                                   << "أدخل كلمة المرور الجديدة" << "";
        QTest::newRow("new of spaces only") << kOldPassword << "   " << "   " << ""
                                            << "أدخل كلمة المرور الجديدة" << "";
        // Six characters: what a weaker rule would let through, and the login refuses.
        QTest::newRow("six characters") << kOldPassword << "Ab1!cd" << "Ab1!cd" << ""
                                        << "كلمة المرور قصيرة جداً (8 أحرف على الأقل)" << "";
        // Eleven characters as typed but seven once trimmed, one below the minimum of eight: the
        // length is measured after trimming.
        QTest::newRow("short once trimmed") << kOldPassword << "  Ab1!cde  " << "  Ab1!cde  " << ""
                                            << "كلمة المرور قصيرة جداً (8 أحرف على الأقل)" << "";
        // This row and the next two are eight characters long and break one rule each, so the
        // message shows which rule was applied.
        QTest::newRow("no capital") << kOldPassword << "abcdef1!" << "abcdef1!" << ""
                                    << "كلمة المرور يجب أن تحتوي على حرف كبير" << "";
        QTest::newRow("no digit") << kOldPassword << "Abcdefg!" << "Abcdefg!" << ""
                                  << "كلمة المرور يجب أن تحتوي على رقم" << "";
        QTest::newRow("no special character") << kOldPassword << "Abcdefg1" << "Abcdefg1" << ""
                                              << "كلمة المرور يجب أن تحتوي على رمز خاص" << "";
        QTest::newRow("mismatch") << kOldPassword << "New#Pass2" << "New#Pass3" << "" << ""
                                  << "كلمتا المرور غير متطابقتين";
        // The confirmation is compared as typed. Trimmed, both texts would be equal, yet the
        // trailing space is still a mismatch.
        QTest::newRow("confirmation differs by a space") << kOldPassword << "New#Pass2"
                                                         << "New#Pass2 " << "" << ""
                                                         << "كلمتا المرور غير متطابقتين";
        // All three errors appear together, so the checks do not stop at the first bad field.
        // Within a field only one is shown: "abc" also lacks a capital, a digit and a special
        // character, but the length is what gets reported.
        QTest::newRow("every field wrong") << "" << "abc" << "abd" << "أدخل كلمة المرور الحالية"
                                           << "كلمة المرور قصيرة جداً (8 أحرف على الأقل)"
                                           << "كلمتا المرور غير متطابقتين";
    }

    // A refused form reaches neither the file nor the message bar.
    void changePasswordFieldChecks()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirmation);
        QFETCH(QString, currentError);
        QFETCH(QString, newError);
        QFETCH(QString, confirmationError);
        const Row before = rowOf(m_priest);
        ChangePasswordScreenState s(nullptr, TestSupport::collaborators());
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy done(&s, &ChangePasswordScreenState::passwordChanged);

        submit(s, current, next, confirmation);
        QCOMPARE(s.currentError(), currentError);
        QCOMPARE(s.newError(), newError);
        QCOMPARE(s.confirmationError(), confirmationError);
        // Gives a late message or signal time to arrive; without the wait the zero counts could
        // pass too early.
        QTest::qWait(50);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(done.count(), 0);
        QCOMPARE(rowOf(m_priest), before);
    }

    // Whatever the new-password field accepts, the login accepts too.
    void theNewPasswordRuleIsTheLoginRule_data()
    {
        QTest::addColumn<QString>("typed");
        // The texts lie around the limits: "Ab1!cde" has seven characters and "Abcdef1!" has
        // eight. The spaces, the tab and the line break test the trimming, and the Arabic letters
        // test that the length and character rules agree beyond ASCII.
        for (const char *p : {"Abcdef1!", "  Abcdef1!  ", "abcdef1!", "ABCDEF1!", "Abcdefg1",
                              "Ab1!", "Ab1!cd", "Ab1!cde", "\tAbcdef1!\n", "كلمةسر1!Aa", " "})
            QTest::newRow(p) << QString::fromUtf8(p);
    }

    void theNewPasswordRuleIsTheLoginRule()
    {
        QFETCH(QString, typed);
        const auto fieldSays = ChangePasswordScreenState::newPasswordProblem(typed);
        // The field gets the text as typed and the login rule gets it trimmed, because the trimmed
        // text is what is stored.
        const auto loginSays = Validators::validatePassword(typed.trimmed());
        // Agreement is required in both directions: a looser field would store a password that the
        // login then refuses, a stricter one would turn away a usable password.
        QCOMPARE(fieldSays.has_value(), loginSays.has_value());
        // A blank text is left out of the comparison of wording, since the field has its own
        // request to enter the new password. That both sides refuse it is already checked above.
        if (loginSays && !typed.trimmed().isEmpty())
            QCOMPARE(*fieldSays, *loginSays);
    }

    void wrongCurrentPasswordWritesNothing_data()
    {
        QTest::addColumn<QString>("current");
        QTest::newRow("another password") << "Old#Pass2";
        // An empty current password is refused at the field, but spaces pass that check and come
        // back as a wrong password in the message bar.
        QTest::newRow("spaces only") << "   ";
        QTest::newRow("the other case") << "old#pass1";
    }

    void wrongCurrentPasswordWritesNothing()
    {
        QFETCH(QString, current);
        const Row before = rowOf(m_priest);
        ChangePasswordScreenState s(nullptr, TestSupport::collaborators());
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy done(&s, &ChangePasswordScreenState::passwordChanged);

        // The new password and its confirmation are valid, so only the current password can be the
        // cause of the refusal.
        submit(s, current, "New#Pass2", "New#Pass2");
        QCOMPARE(messages.count(), 1);
        const Message m = lastMessage(messages);
        QCOMPARE(m.text, QStringLiteral("كلمة المرور الحالية غير صحيحة"));
        QCOMPARE(m.color, ScreenState::kFailure);
        QCOMPARE(m.ms, 4000);
        QCOMPARE(done.count(), 0);
        QCOMPARE(rowOf(m_priest), before);
    }

    // The typed texts are trimmed: the current one still verifies with spaces
    // around it, and the new one is stored without them. Afterwards the old
    // password no longer logs in and the new one does, through the login screen.
    void changeThenLogInWithTheNewPassword()
    {
        // A fixed time later than kStamp: it proves that updated_at moved, and lets the test
        // compare the exact stored text.
        TestSupport::clock().setNow(DateTime::parse("2025-03-07T10:15:00"));
        const Row otherBefore = rowOf(m_other);
        const Row before = rowOf(m_priest);
        ChangePasswordScreenState s(nullptr, TestSupport::collaborators());
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy done(&s, &ChangePasswordScreenState::passwordChanged);
        QSignalSpy closes(&s, &ScreenState::closeRequested);

        // The new password and its confirmation carry the same spaces, because the two are
        // compared before trimming.
        submit(s, "  " + kOldPassword + " ", " New#Pass2  ", " New#Pass2  ");
        QCOMPARE(messages.count(), 0);
        QCOMPARE(done.count(), 1);
        QCOMPARE(closes.count(), 0); // the dialog's button closes the screen
        s.finish();
        QCOMPARE(closes.count(), 1);

        Row after = rowOf(m_priest);
        QCOMPARE(after.value("password_hash").toString(), digest("New#Pass2"));
        QCOMPARE(after.value("updated_at").toString(), QStringLiteral("2025-03-07T10:15:00.000"));
        // password_hash and updated_at are absent from this list because they are the two columns
        // meant to change, and they are checked above.
        for (const char *column : {"id", "full_name", "email", "phone", "whatsapp", "church_name",
                                   "created_at"})
            QCOMPARE(after.value(column), before.value(column));
        QCOMPARE(rowOf(m_other), otherBefore);
        // The session goes on.
        QVERIFY(TestSupport::auth().currentPriest());
        QVERIFY(TestSupport::auth().isSessionRunning());

        // The session has to end first, so that the logins below depend on the stored hash and not
        // on the priest still in memory.
        await(TestSupport::auth().logout());
        QCOMPARE(failureOf(TestSupport::auth().login("marcos@church.org", kOldPassword)),
                 QStringLiteral("Exception: كلمة المرور غير صحيحة"));
        LoginScreenState login(nullptr, TestSupport::collaborators());
        QSignalSpy loginNavigations(&login, &ScreenState::navigationRequested);
        login.setProperty("email", "marcos@church.org");
        login.setProperty("password", "New#Pass2");
        login.handleLogin();
        // Waits up to ten seconds instead of the default five for the whole login to end in a
        // navigation.
        QTRY_COMPARE_WITH_TIMEOUT(loginNavigations.count(), 1, 10000);
        QCOMPARE(loginNavigations.first().at(0).toString(), QStringLiteral("/dashboard"));
        QCOMPARE(TestSupport::auth().currentPriestId(), std::optional<qint64>(m_priest));
    }

    void aSecondPressWhileChangingIsIgnored()
    {
        ChangePasswordScreenState s(nullptr, TestSupport::collaborators());
        s.setProperty("currentPassword", kOldPassword);
        s.setProperty("newPassword", "New#Pass2");
        s.setProperty("confirmation", "New#Pass2");
        QSignalSpy done(&s, &ChangePasswordScreenState::passwordChanged);
        // Keeps the database worker occupied, so the first change is still under way when the
        // second press comes. Otherwise it might already have ended and the second press would be
        // a legitimate one.
        holdDatabaseWorker();
        s.changePassword();
        QVERIFY(s.busy());
        // Changed meanwhile: a second change would store this one.
        s.setProperty("newPassword", "Other#Pass3");
        s.setProperty("confirmation", "Other#Pass3");
        s.changePassword();
        QTRY_VERIFY(!s.busy());
        // If the second press had started a change after all, it would show up in this time as a
        // second signal or another hash.
        QTest::qWait(100);
        QCOMPARE(done.count(), 1);
        QCOMPARE(rowOf(m_priest).value("password_hash").toString(), digest("New#Pass2"));
    }

    void changePasswordFailures()
    {
        // Nobody logged in (the session ended while the screen was open): nothing.
        {
            // Logs out before the state is built, so the form is valid but there is no priest
            // whose password could change.
            failureOf(TestSupport::auth().logout());
            const Row before = rowOf(m_priest);
            ChangePasswordScreenState s(nullptr, TestSupport::collaborators());
            QSignalSpy messages(&s, &ScreenState::message);
            submit(s, kOldPassword, "New#Pass2", "New#Pass2");
            QTest::qWait(50);
            QCOMPARE(messages.count(), 0);
            QCOMPARE(rowOf(m_priest), before);
            // The next block needs a logged-in priest again; without one it would end silently
            // like this block and never reach the table.
            logIn();
        }
        // A failing file: its own error after "حدث خطأ: ".
        {
            // With the table renamed, SQLite itself reports the error. The block comes last
            // because nothing after it can read priests; cleanup() discards the file.
            direct()->execute("ALTER TABLE priests RENAME TO priests_elsewhere");
            ChangePasswordScreenState s(nullptr, TestSupport::collaborators());
            QSignalSpy messages(&s, &ScreenState::message);
            submit(s, kOldPassword, "New#Pass2", "New#Pass2");
            QCOMPARE(messages.count(), 1);
            QCOMPARE(lastMessage(messages).text, QStringLiteral("حدث خطأ: no such table: priests"));
            QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        }
    }

    // ---- edit profile ------------------------------------------------------

    void editProfileStartsFromThePriest()
    {
        EditProfileScreenState s(nullptr, TestSupport::collaborators());
        QCOMPARE(s.property("fullName").toString(), QStringLiteral("القس مرقس"));
        QCOMPARE(s.property("email").toString(), QStringLiteral("marcos@church.org"));
        QCOMPARE(s.property("phone").toString(), QStringLiteral("0101"));
        QCOMPARE(s.property("whatsapp").toString(), QStringLiteral("0111"));
        // Asks the meta-object, because that is what decides whether QML may write to the
        // property.
        QVERIFY(!s.metaObject()->property(s.metaObject()->indexOfProperty("email")).isWritable());

        failureOf(TestSupport::auth().logout());
        // A state built with nobody logged in must start with empty texts.
        EditProfileScreenState empty(nullptr, TestSupport::collaborators());
        for (const char *field : {"fullName", "email", "phone", "whatsapp"})
            QCOMPARE(empty.property(field).toString(), QString());
    }

    // Three columns change, trimmed; the e-mail address, the password and the
    // time stamp stay, and so does every other priest's row. The banners show
    // the new name at once, and the session runs on untouched.
    void editProfileSavesTrimmedTextsOnly()
    {
        TestSupport::clock().setNow(DateTime::parse("2025-03-07T10:00:00"));
        auto &auth = TestSupport::auth();
        const Row otherBefore = rowOf(m_other);
        const Row before = rowOf(m_priest);
        // Kept to show later that saving a profile does not count as activity in the session.
        const DateTime sessionStart = auth.lastActivityTime();
        // Both banners are built before the save, so the new name can reach them only through the
        // change of priest and not through their construction.
        DashboardScreenState dashboard(nullptr, TestSupport::collaborators());
        SettingsScreenState settings(nullptr, TestSupport::collaborators());
        QSignalSpy dashboardNames(&dashboard, &DashboardScreenState::priestChanged);
        // Five minutes pass before the save: if the save touched the session, lastActivityTime()
        // would become 10:05 and no longer equal sessionStart.
        TestSupport::clock().setNow(DateTime::parse("2025-03-07T10:05:00"));

        EditProfileScreenState s(nullptr, TestSupport::collaborators());
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy saved(&s, &EditProfileScreenState::profileSaved);
        QSignalSpy closes(&s, &ScreenState::closeRequested);
        s.setProperty("fullName", "  أبونا مرقس الأنبا بيشوي \t");
        s.setProperty("phone", " 0222 ");
        // No-break spaces on both sides, as a pasted number may carry them: trimming has to remove
        // these as well as plain spaces.
        s.setProperty("whatsapp", "\u00A00123\u00A0");
        s.updateProfile();
        // The save runs asynchronously: busy() is true as soon as the call returns and falls when
        // the answer is delivered.
        QVERIFY(s.busy());
        QTRY_VERIFY(!s.busy());
        QCOMPARE(messages.count(), 0);
        QCOMPARE(saved.count(), 1);
        QCOMPARE(closes.count(), 0);
        s.finish();
        QCOMPARE(closes.count(), 1);

        const Row after = rowOf(m_priest);
        QCOMPARE(after.value("full_name").toString(), QStringLiteral("أبونا مرقس الأنبا بيشوي"));
        QCOMPARE(after.value("phone").toString(), QStringLiteral("0222"));
        QCOMPARE(after.value("whatsapp").toString(), QStringLiteral("0123"));
        for (const char *column :
             {"id", "email", "password_hash", "church_name", "created_at", "updated_at"})
            QCOMPARE(after.value(column), before.value(column));
        // Saving a profile leaves updated_at at the registration value, unlike the password
        // change, which moves it.
        QCOMPARE(after.value("updated_at").toString(), kStamp);
        QCOMPARE(rowOf(m_other), otherBefore);

        // The priest in memory must follow the file, since the banners take their names from the
        // session and not from the table.
        QCOMPARE(auth.currentPriest()->fullName, QStringLiteral("أبونا مرقس الأنبا بيشوي"));
        QCOMPARE(auth.currentPriest()->phone, QStringLiteral("0222"));
        QCOMPARE(auth.currentPriest()->email, QStringLiteral("marcos@church.org"));
        // At least one signal is enough; the number of notifications is not part of the rule, only
        // the name shown afterwards.
        QVERIFY(dashboardNames.count() >= 1);
        QCOMPARE(dashboard.priestName(), QStringLiteral("أبونا مرقس الأنبا بيشوي"));
        QCOMPARE(settings.headerName(), QStringLiteral("أبونا مرقس الأنبا بيشوي"));
        QCOMPARE(settings.priestName(), QStringLiteral("أبونا مرقس الأنبا بيشوي"));
        QVERIFY(auth.isSessionRunning());
        QCOMPARE(auth.lastActivityTime(), sessionStart);
    }

    void editProfileRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("phoneError");
        QTest::newRow("empty name") << "" << "0222" << "الاسم مطلوب" << "";
        QTest::newRow("spaces") << "    " << "0222" << "الاسم مطلوب" << "";
        // A zero-width space and a right-to-left override: neither is white space, yet a name made
        // only of them must count as empty.
        QTest::newRow("invisible characters") << "\u200B\u202E" << "" << "الاسم مطلوب" << "";
        // 101 characters against a limit of 100, and below 21 against 20, so each text is just one
        // over. The expected wording comes from the same helper, so only the label and the limit
        // are fixed here.
        QTest::newRow("name too long")
            << QString(101, QChar(u'م')) << ""
            << TextInput::tooLongMessage(QStringLiteral("الاسم بالكامل"), 100) << "";
        QTest::newRow("phone too long")
            << "أبونا مرقس" << QString(21, QChar(u'1')) << ""
            << TextInput::tooLongMessage(QStringLiteral("رقم الهاتف"), 20);
    }

    void editProfileRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, nameError);
        QFETCH(QString, phoneError);
        const Row before = rowOf(m_priest);
        EditProfileScreenState s(nullptr, TestSupport::collaborators());
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy saved(&s, &EditProfileScreenState::profileSaved);
        s.setProperty("fullName", name);
        s.setProperty("phone", phone);
        s.updateProfile();
        // Checked without waiting: a refusal is decided inside updateProfile() and starts no save.
        QVERIFY(!s.busy());
        QCOMPARE(s.fullNameError(), nameError);
        QCOMPARE(s.phoneError(), phoneError);
        QTest::qWait(50);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(saved.count(), 0);
        QCOMPARE(rowOf(m_priest), before);
    }

    void editProfileFailures_data()
    {
        // The situation is a keyword that the test turns into a broken state; a text that matches
        // neither of the first two falls through to the renamed table.
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("nobody logged in")
            << "logged out" << "حدث خطأ: Exception: لا يوجد كاهن مسجل الدخول";
        QTest::newRow("the priest's row is gone")
            << "row deleted" << "حدث خطأ: Exception: لم يعد حساب الكاهن موجودًا";
        QTest::newRow("the table is gone") << "table renamed" << "حدث خطأ: no such table: priests";
    }

    // A failure is said in red and never as a success.
    void editProfileFailures()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        // Built while everything still works, so its fields are filled in and the failure strikes
        // an open screen.
        EditProfileScreenState s(nullptr, TestSupport::collaborators());
        // Has to be read before the table may be renamed, as rowOf() queries priests by name.
        const Row otherBefore = rowOf(m_other);
        if (situation == "logged out")
            failureOf(TestSupport::auth().logout());
        else if (situation == "row deleted")
            direct()->execute("DELETE FROM priests WHERE id = ?", {m_priest});
        else
            direct()->execute("ALTER TABLE priests RENAME TO priests_elsewhere");
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy saved(&s, &EditProfileScreenState::profileSaved);
        s.setProperty("fullName", "أبونا مرقس");
        s.updateProfile();
        QTRY_VERIFY(!s.busy());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(lastMessage(messages).text, message);
        QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        QCOMPARE(saved.count(), 0);
        // In the renamed case there is no priests table left for rowOf() to read.
        if (situation != "table renamed")
            QCOMPARE(rowOf(m_other), otherBefore);
        // A failed save must not leave the new name in memory. After the logout there is no priest
        // to look at, hence the condition.
        if (TestSupport::auth().currentPriest())
            QCOMPARE(TestSupport::auth().currentPriest()->fullName, QStringLiteral("القس مرقس"));
    }

    // ---- settings ----------------------------------------------------------

    void theBannerNamesThePriestOrThePriesthood()
    {
        SettingsScreenState s(nullptr, TestSupport::collaborators());
        QSignalSpy changes(&s, &SettingsScreenState::priestChanged);
        QCOMPARE(s.headerName(), QStringLiteral("القس مرقس"));
        QCOMPARE(s.churchName(), QStringLiteral("كنيسة مارمرقس"));
        await(TestSupport::auth().logout());
        QVERIFY(changes.count() >= 1);
        QCOMPARE(s.headerName(), QStringLiteral("الكاهن"));
        QCOMPARE(s.priestName(), QString());
        QCOMPARE(s.churchName(), QString());
    }

    void theCardsOpenTheAccountScreens()
    {
        SettingsScreenState s(nullptr, TestSupport::collaborators());
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);
        s.openEditProfile();
        s.openChangePassword();
        QCOMPARE(navigations.count(), 2);
        QCOMPARE(navigations.at(0).at(0).toString(), QStringLiteral("/settings/edit-profile"));
        QCOMPARE(navigations.at(1).at(0).toString(), QStringLiteral("/settings/change-password"));
        // The third argument is the navigation mode: the account screens are pushed, whereas
        // logout uses PushAndRemoveAll.
        for (const auto &n : navigations)
            QCOMPARE(n.at(2).value<ScreenState::NavigationMode>(), ScreenState::Push);
    }

    void developerContactFromTheSettingsFile_data()
    {
        QTest::addColumn<QString>("file"); // "-": no file
        QTest::addColumn<QString>("name");  // "*": the build's
        QTest::addColumn<QString>("phone"); // "*": the build's
        QTest::newRow("no file") << "-" << "*" << "*";
        QTest::newRow("both set") << "[developer]\nname=مينا فهيم\nphone=+20 100 000 0000\n"
                                  << "مينا فهيم" << "+20 100 000 0000";
        // Each key falls back by itself: a phone in the file does not stop the name from coming
        // from the build.
        QTest::newRow("phone only") << "[developer]\nphone=01000000000\n" << "*" << "01000000000";
        // A phone that is present but blank overrides the build's number with none, whereas an
        // absent key falls back to it. This is how a number can be switched off.
        QTest::newRow("phone emptied") << "[developer]\nphone=\"  \"\n" << "*" << "";
        QTest::newRow("other sections only") << "[session]\nremovalPending=false\n" << "*" << "*";
    }

    void developerContactFromTheSettingsFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        // For "-" nothing is written, and the folder that init() made for this row holds no
        // settings file from an earlier one.
        if (file != "-")
            writeSettings(file);
        // Comparing with the build's own values keeps the test valid whatever contact the build
        // was given.
        const DeveloperContact builtIn = DeveloperContact::builtIn();
        const QString expectedName = name == "*" ? builtIn.name : name;
        const QString expectedPhone = phone == "*" ? builtIn.phone : phone;

        SettingsScreenState s(nullptr, TestSupport::collaborators());
        QCOMPARE(s.developerName(), expectedName);
        QCOMPARE(s.developerPhone(), expectedPhone);
        QCOMPARE(s.hasDeveloperPhone(), !expectedPhone.isEmpty());
    }

    // "نسخ الرقم" puts exactly the number on the clipboard and says so in the
    // floating bar; without a number it leaves the clipboard alone.
    void copyingTheDeveloperNumber()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        // A known text, so that a clipboard left alone can be told from one that was emptied.
        clipboard->setText(QStringLiteral("before"));
        // The quotes keep the spaces in the value; the copy must come out without them.
        writeSettings("[developer]\nphone=\"  +20 100 000 0000 \"\n");
        {
            SettingsScreenState s(nullptr, TestSupport::collaborators());
            QSignalSpy floating(&s, &SettingsScreenState::floatingMessage);
            QVERIFY(s.copyDeveloperPhone());
            QCOMPARE(clipboard->text(), QStringLiteral("+20 100 000 0000"));
            QCOMPARE(floating.count(), 1);
            QCOMPARE(floating.first().at(0).toString(), QStringLiteral("تم نسخ رقم المطور"));
            QCOMPARE(floating.first().at(1).value<QColor>(), ScreenState::kSuccess);
        }
        clipboard->setText(QStringLiteral("before"));
        writeSettings("[developer]\nphone=\n");
        {
            // A second state is built after the file is rewritten, so the result does not depend
            // on whether the first one would notice the new file.
            SettingsScreenState s(nullptr, TestSupport::collaborators());
            QSignalSpy floating(&s, &SettingsScreenState::floatingMessage);
            QVERIFY(!s.copyDeveloperPhone());
            QCOMPARE(clipboard->text(), QStringLiteral("before"));
            QCOMPARE(floating.count(), 0);
        }
    }

    void logoutGoesToTheLoginAlone()
    {
        // A real login, unlike the one in init(), so that there is a stored session for the logout
        // to remove.
        await(TestSupport::auth().login("marcos@church.org", kOldPassword));
        SettingsScreenState s(nullptr, TestSupport::collaborators());
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);
        QSignalSpy messages(&s, &ScreenState::message);
        s.logout();
        QTRY_COMPARE_WITH_TIMEOUT(navigations.count(), 1, 10000);
        QCOMPARE(navigations.first().at(0).toString(), QStringLiteral("/login"));
        QCOMPARE(navigations.first().at(2).value<ScreenState::NavigationMode>(),
                 ScreenState::PushAndRemoveAll);
        QCOMPARE(messages.count(), 0);
        QVERIFY(!TestSupport::auth().currentPriest());
        // Looks in the secure store itself: clearing only the priest in memory would leave the
        // session there for the next start.
        QCOMPARE(await(TestSupport::secureStorage().getCurrentPriestId()), std::nullopt);
        QCOMPARE(s.headerName(), QStringLiteral("الكاهن"));
    }

    // The locked keyring keeps the stored session: the red bar says so under
    // its own heading, and the login opens (the priest is forgotten anyway).
    void logoutAtALockedStoreIsShownInRed()
    {
        // The login has to come before the locking, because it writes to the store that is about
        // to be closed.
        await(TestSupport::auth().login("marcos@church.org", kOldPassword));
        if (!canLockSecureStore())
            QSKIP("the keyring's password is not known here");
        lockSecureStore();
        // Set right after the locking and before anything that can fail, so that cleanup() unlocks
        // the store however the test ends.
        m_locked = true;
        SettingsScreenState s(nullptr, TestSupport::collaborators());
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);
        QSignalSpy messages(&s, &ScreenState::message);
        s.logout();
        QTRY_COMPARE_WITH_TIMEOUT(navigations.count(), 1, 15000);
        QCOMPARE(navigations.first().at(0).toString(), QStringLiteral("/login"));
        QCOMPARE(messages.count(), 1);
        const Message m = lastMessage(messages);
        QCOMPARE(m.color, ScreenState::kFailure);
        // Only the heading and the start of the error are fixed, since the rest is the store's own
        // wording; on failure the whole text is printed.
        QVERIFY2(m.text.startsWith(QStringLiteral("حدث خطأ أثناء تسجيل الخروج\nException: ")),
                 qPrintable(m.text));
        QVERIFY(!TestSupport::auth().currentPriest());
        // The logout that could not remove the session leaves a mark that the removal is still
        // due.
        QVERIFY(AuthService::sessionRemovalPending());
    }
};

// The clipboard test needs a QGuiApplication, which QTEST_MAIN provides when Qt GUI is in use. The
// .moc file is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestSettingsScreens)
#include "tst_settings_screens.moc"
