// The setup wizard and the login screen without a window: their checks, what they
// send to the services, and what they report (message bars and navigation).
#include "models/priest.h"
#include "screen_messages.h"
#include "screens/auth/first_setup_screen_state.h"
#include "screens/auth/login_screen_state.h"
#include "screens/auth/session_lapse_state.h"
#include "screens/auth/splash_screen_state.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/encryption_service.h"
#include "services/secure_storage_service.h"
#include "test_context.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace {
// A child run of this program answers where the splash screen leads, on the
// environment it was given (APPDATA, the session bus), and exits.
constexpr char kSplashChild[] = "QELVORA_SPLASH_CHILD";

// Builds its own QCoreApplication, so main has to branch here before it creates the
// QGuiApplication: a process holds one application object at a time. The route goes to standard
// output as one line, and the exit code tells the parent how the run ended: 0 once a route came, 2
// when none came within 30 seconds.
int runSplashChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SplashScreenState splash(nullptr, TestSupport::collaborators());
    splash.setProperty("delayMs", 0);
    // Connected before checkAuthStatus so that the first answer finds a receiver. The signal
    // carries more arguments than this lambda takes; Qt drops the trailing ones, and the route is
    // the first.
    QObject::connect(&splash, &ScreenState::navigationRequested, &app, [](const QString &route) {
        QTextStream(stdout) << route << Qt::endl;
        QCoreApplication::exit(0);
    });
    splash.checkAuthStatus();
    // Thirty seconds is less than the 40 seconds the parent waits, so a child without a route ends
    // by itself with code 2, and the parent sees an exit code instead of a process that has to be
    // killed.
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(2); });
    // The code is kept rather than returned at once, because the database is shut down after the
    // event loop has ended and while the application object still exists.
    const int code = app.exec();
    TestSupport::database().shutdown();
    return code;
}

// Inserts through the database service and not through a registration, so the calling test decides
// by itself what the secure store holds. The hash comes from EncryptionService, which lets a test
// log in later with the same password. The full name is a fixed prefix plus the address, and
// theLapseQuestionResumesOrLogsOut compares that text.
qint64 addPriestRow(const QString &email, const QString &password)
{
    Priest p;
    p.fullName = QStringLiteral("القس ") + email;
    p.email = email;
    p.phone = QStringLiteral("01012345678");
    p.whatsapp = QStringLiteral("01012345678");
    p.churchName = QStringLiteral("كنيسة الملاك");
    p.passwordHash = EncryptionService().hashPassword(password);
    p.createdAt = p.updatedAt = TestSupport::clock().now();
    return await(TestSupport::database().insertPriest(p));
}

// Fills the four fields of the first step and nothing else: a test that finishes the wizard sets
// the church, the password and the confirmation itself. The fields are set by name through
// setProperty, so a renamed property still compiles here, and the value would land in a new
// dynamic property instead of the declared one.
void fillStep1(FirstSetupScreenState &s, const QString &name = QStringLiteral("القس مرقس"))
{
    s.setProperty("fullName", name);
    s.setProperty("email", "marcos@church.org");
    s.setProperty("phone", "01012345678");
    s.setProperty("whatsapp", "01112345678");
}
// What stands at a path, without following a link: its type and mode, the
// link's target, the bytes of what it leads to, and the folder's other entries
// (a journal left behind would show there).
QString stateOf(const QString &path)
{
    struct stat st {};
    // With stat instead of lstat, a link and a plain copy of its target would give the same text,
    // and a link that leads nowhere would count as absent.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    // The mode is written in octal with its file type bits, so one number shows both a changed
    // type and a changed permission: a regular file with 0400 gives "mode 100400", a folder with
    // 0755 gives "mode 40755".
    QString out = QStringLiteral("mode %1").arg(st.st_mode, 0, 8);
    const QFileInfo info(path);
    // The recursion describes the target as fully as the path itself, with its mode, its bytes and
    // its neighbours, and it ends at the first path that is not a link.
    if (info.isSymLink())
        out += QStringLiteral(" -> ") + info.symLinkTarget() + QStringLiteral(" ") +
               stateOf(info.symLinkTarget());
    // The type comes from lstat, so this is false for a link, whose bytes are hashed in the
    // recursive call above, and for a folder. A file with mode 0200 that its owner cannot open
    // takes the size branch, and does so both before and after the splash run, which keeps the two
    // texts comparable.
    if (S_ISREG(st.st_mode)) {
        QFile f(path);
        // The owner may not be able to read it, but the test runs as its owner
        // or as root; a file it cannot read is compared by size alone.
        out += f.open(QIODevice::ReadOnly)
                   ? QStringLiteral(" sha256 ") +
                         QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                   : QStringLiteral(" size %1").arg(info.size());
    }
    // Lists names only, not sizes or contents. QDir sorts by name unless told otherwise, so two
    // calls on an unchanged folder give the same text, while an extra file beside the database
    // changes it.
    out += QStringLiteral(" beside ") +
           QDir(info.absolutePath())
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
               .join(',');
    return out;
}

// The application's own file, sound, holding one priest, where APPDATA points.
qint64 makeSoundDatabase()
{
    Priest p;
    p.fullName = QStringLiteral("القس يوحنا");
    p.email = QStringLiteral("youhanna@church.org");
    p.phone = p.whatsapp = QStringLiteral("01012345678");
    p.churchName = QStringLiteral("كنيسة مارجرجس");
    // Not made by hashPassword, unlike the one in addPriestRow: the tests that use this row start
    // only the splash screen and give no password.
    p.passwordHash = QString(64, QLatin1Char('a'));
    p.createdAt = p.updatedAt = TestSupport::clock().now();
    // The insert is awaited before the reopen, so it has finished by the time the caller
    // truncates, moves, locks or replaces the file.
    const qint64 id = await(TestSupport::database().insertPriest(p));
    TestSupport::reopenDatabase();
    return id;
}

// Returns void because a failed QCOMPARE leaves its function with a bare return. That return ends
// this helper alone: the test is marked as failed, but the caller continues with its next line.
void setMode(const QString &path, mode_t mode)
{
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}
} // namespace

// Qt Test runs each private slot as a test, apart from the _data slots, which supply rows, and the
// four set-up and clean-up slots. Every test and every row gets a fresh folder in m_appData, but
// the services behind TestSupport are shared by the whole process. What a test changes in them has
// to be undone: init and cleanup handle the session, the secure store and its timeout, while a
// test that moves the clock or the busy timeout puts it back itself.
class TestAccountScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TempAppData> m_appData;
    // True from lock() until the store is unlocked again. It is a member because a failed check
    // leaves a test at once, and cleanup then has to know whether there is something to unlock.
    bool m_locked = false;

    // False means that the store cannot be locked on this machine; the callers then skip their
    // test instead of failing it. The flag is set after the lock, so cleanup does not try to
    // unlock a store that was left open.
    bool lock()
    {
        if (!canLockSecureStore())
            return false;
        lockSecureStore();
        m_locked = true;
        return true;
    }

    // Where the splash screen leads now, and the splash state's messages.
    QString splashRoute()
    {
        SplashScreenState splash(nullptr, TestSupport::collaborators());
        splash.setProperty("delayMs", 0);
        QSignalSpy navigations(&splash, &ScreenState::navigationRequested);
        splash.checkAuthStatus();
        // Problems come back as bracketed text because QVERIFY cannot be used in a function that
        // returns a value. The caller's QCOMPARE then fails and prints the text, which cannot be
        // taken for a route, since the expected routes begin with a slash.
        if (!QTest::qWaitFor([&] { return !navigations.isEmpty(); }, 15000))
            return QStringLiteral("(none)");
        // Argument 0 of the signal is the route and argument 2 the navigation mode. The splash
        // screen has to replace itself, so a right route with another mode is reported as an error
        // too.
        if (navigations.first().at(2).value<ScreenState::NavigationMode>() !=
            ScreenState::PushReplacement)
            return QStringLiteral("(not a replacement)");
        return navigations.first().at(0).toString();
    }

private slots:
    void initTestCase()
    {
        // A fixed zone keeps local DateTime values, such as the 10:00 that a registration test
        // sets on the clock, from depending on the machine that runs the tests.
        setTimeZone("Africa/Cairo");
        useOwnSecureStore();
    }

    // Runs before every test and every data row. An earlier one may have left a session behind, as
    // the successful row of loginOutcomes does, and the service outlives it. The store is cleared
    // after the logout, so ids that a test wrote straight into the store go as well.
    void init()
    {
        m_appData = std::make_unique<TempAppData>();
        auto &auth = TestSupport::auth();
        if (auth.currentPriest() || auth.isSessionLapsed())
            failureOf(auth.logout());
        clearSecureStore();
    }

    // Also runs after a test that failed or was skipped halfway, so it cannot rely on the test's
    // own last lines. The store is unlocked first and the folder goes last, after the event loop
    // has had time to deliver what was still under way.
    void cleanup()
    {
        if (m_locked)
            unlockSecureStore();
        m_locked = false;
        // splashLeadsByWhatTheStoreAndTheFileHold lowers this to 1 ms. Without the reset here, a
        // row that fails before its own reset would leave the next tests with a store that seems
        // not to answer.
        TestSupport::secureStorage().setTimeoutMs(10000);
        QTest::qWait(20); // late answers of a store that timed out
        m_appData.reset();
    }

    // Each row fills the fields up to the one it tests and leaves the later ones empty, so the
    // table also fixes the order of the checks: name, address, phone, WhatsApp number, and one
    // message for the first that fails. An empty expected message means that the step is passed.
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
        QTest::newRow("three spaces are no name") << "   "
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "الاسم مطلوب";
        // U+200B is a format character and not a space, so trimming would leave three characters
        // and the name would pass as long enough. TextInput::isBlank counts format characters as
        // blank, which matches the "required" message expected here rather than "too short".
        QTest::newRow("zero-width spaces are no name") << QString(3, QChar(0x200B)) << ""
                                                       << ""
                                                       << ""
                                                       << "الاسم مطلوب";
        QTest::newRow("an override is no name") << QString(QChar(0x202E)) + "  "
                                                << ""
                                                << ""
                                                << ""
                                                << "الاسم مطلوب";
        // 1 << 20 is 1,048,576 characters against a limit of 100 (TextInput::kNameMax). The
        // expected text is what tooLongMessage builds from the field's label and the limit; it
        // does not repeat what was typed, so the message stays short however long the paste was.
        QTest::newRow("a megabyte pasted as the name")
            << QString(1 << 20, QChar(u'م')) << ""
            << ""
            << ""
            << "«الاسم الكامل» لا يقبل أكثر من 100 حرف؛ اختصر النص";
        QTest::newRow("invisible whatsapp")
            << "مرقس"
            << "m@church.org"
            << "01012345678" << QString(QChar(0x200B)) << "رقم الواتس مطلوب";
        // Twenty-one digits is one more than TextInput::kPhoneMax allows, so this row fails as
        // soon as the limit is moved or the comparison is off by one.
        QTest::newRow("whatsapp over its limit")
            << "مرقس"
            << "m@church.org"
            << "01012345678" << QString(21, u'1')
            << "«رقم الواتس» لا يقبل أكثر من 20 حرف؛ اختصر النص";
        QTest::newRow("bad address") << "مرقس"
                                     << "marcos@church"
                                     << ""
                                     << ""
                                     << "البريد الإلكتروني غير صحيح";
        // The step refuses the trailing space instead of trimming it.
        // registrationTrimsTheTextsButNotThePassword can use an address with a leading space
        // because it calls completeSetup directly and does not pass through nextPage.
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
        // One letter is enough: unlike the phone field, the WhatsApp field has no format to meet.
        // The rows above show its two rules, not blank and not over 20 characters.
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
        FirstSetupScreenState s(nullptr, TestSupport::collaborators());
        s.setProperty("fullName", name);
        s.setProperty("email", email);
        s.setProperty("phone", phone);
        s.setProperty("whatsapp", whatsapp);
        // Created after the fields are filled and just before nextPage, so the count covers that
        // one call. The results are read without running the event loop, which means the checks
        // and the step change have to happen inside nextPage itself.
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

    // Both expected messages are checked in every row, each from its own validator. A row with a
    // bad church therefore still carries a good password and an empty second message, and the
    // other way round.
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
        // Eight characters with a capital, small letters and digits, so the special character is
        // the one rule left to break.
        QTest::newRow("no special character") << "كنيسة"
                                              << "Abcdef12"
                                              << "Abcdef12"
                                              << ""
                                              << "كلمة المرور يجب أن تحتوي على رمز خاص";
        // Both texts are the same but for the case of the first letter, which shows that the
        // comparison is exact. The password itself is valid, so the mismatch is the message that
        // appears.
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
        FirstSetupScreenState s(nullptr, TestSupport::collaborators());
        s.setProperty("churchName", church);
        s.setProperty("password", password);
        s.setProperty("confirmation", confirmation);
        // The validators are called directly, so the wizard may still be on its first step with
        // that step's fields empty. They return an empty string, not a null optional, when the
        // step is in order.
        QCOMPARE(s.validateStep2(), step2Message);
        QCOMPARE(s.validateStep3(), step3Message);
    }

    void wizardStepsMoveOnlyThroughTheirChecks()
    {
        FirstSetupScreenState s(nullptr, TestSupport::collaborators());
        // The progress is the step number plus one, divided by three: steps 0, 1 and 2 give 1/3,
        // 2/3 and 1. QCOMPARE compares doubles with a small tolerance, so the division needs no
        // exact match.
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
        // The clock is shared by all tests, so the last line of this one resets it.
        TestSupport::clock().setNow(DateTime::fromLocal(QDate(2026, 12, 15), QTime(10, 0)));
        FirstSetupScreenState s(nullptr, TestSupport::collaborators());
        fillStep1(s, QStringLiteral("  القس مرقس  "));
        s.setProperty("email", " marcos@church.org");
        s.setProperty("churchName", " كنيسة مارمرقس ");
        s.setProperty("password", " Abcdef1! ");
        s.setProperty("confirmation", " Abcdef1! ");
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);

        // Called from the first step, without nextPage. The steps' checks are therefore not in the
        // way, and the surrounding spaces reach the registration, where their handling is tested.
        s.completeSetup();
        // busy has to be true on return from completeSetup, before any event is processed, because
        // it is what turns away a second press.
        QVERIFY(s.busy());
        QTRY_VERIFY_WITH_TIMEOUT(!navigations.isEmpty(), 10000);

        QCOMPARE(lastMessage(messages).text, QStringLiteral("✅ تم التسجيل بنجاح!"));
        QCOMPARE(lastMessage(messages).color, ScreenState::kSuccess);
        QCOMPARE(lastMessage(messages).ms, 4000);
        QCOMPARE(navigations.last().at(0).toString(), QStringLiteral("/dashboard"));
        QCOMPARE(navigations.last().at(2).value<ScreenState::NavigationMode>(),
                 ScreenState::PushAndRemoveAll);
        QVERIFY(!s.busy());

        // Reads the file through a connection of its own, so the comparison is with what was
        // written to the file and not with what the service holds in memory.
        auto db = openDirect(m_appData->databasePath());
        const Rows rows = db->query("SELECT * FROM priests");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("full_name").toString(), QStringLiteral("القس مرقس"));
        QCOMPARE(rows[0].value("email").toString(), QStringLiteral("marcos@church.org"));
        QCOMPARE(rows[0].value("church_name").toString(), QStringLiteral("كنيسة مارمرقس"));
        // The password keeps its spaces.
        QCOMPARE(rows[0].value("password_hash").toString(),
                 EncryptionService().hashPassword(" Abcdef1! "));
        TestSupport::clock().reset();
    }

    // What the file receives of texts pasted with a NUL or a line break:
    // one clean line each, never the control characters.
    void registrationStoresOneCleanLinePerField()
    {
        FirstSetupScreenState s(nullptr, TestSupport::collaborators());
        // A cleaning like TextInput::cleanLine gives the expected text: the NUL is dropped and the
        // line break becomes a space, so one space remains between the two words. In the church
        // name "\r\n" counts as one break and also leaves one space, not two.
        fillStep1(s, QStringLiteral("القس") + QChar(0) + QStringLiteral("\nمرقس"));
        s.setProperty("churchName", QStringLiteral("كنيسة\r\nمارمرقس"));
        s.setProperty("password", "Abcdef1!");
        s.setProperty("confirmation", "Abcdef1!");
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);
        // This test goes through the steps, unlike the one before, so their checks have to accept
        // the text with its control characters still in it.
        s.nextPage();
        s.nextPage();
        QCOMPARE(s.step(), 2);
        s.completeSetup();
        QTRY_VERIFY_WITH_TIMEOUT(!navigations.isEmpty(), 10000);

        auto db = openDirect(m_appData->databasePath());
        const Rows rows = db->query("SELECT full_name, church_name FROM priests");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("full_name").toString(), QStringLiteral("القس مرقس"));
        QCOMPARE(rows[0].value("church_name").toString(), QStringLiteral("كنيسة مارمرقس"));
    }

    // ---- the splash screen and the database file -------------------------

    // A file that exists but cannot be used: the splash names what is wrong and
    // where, opens no other screen, and leaves the file as it found it.
    void splashNamesAFileThatCannotBeUsed_data()
    {
        // The fault names what the test does to a sound file, and the kind is the problemKind
        // expected for it. Several faults may share a kind: random bytes and a cut file are both
        // "damaged", and the two read-only rows differ only in their mode, 0400 and 0444.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("kind");
        QTest::newRow("random bytes") << "random"
                                      << "damaged";
        QTest::newRow("a truncated copy") << "truncated"
                                          << "damaged";
        QTest::newRow("a folder at the path") << "folder"
                                              << "folder";
        QTest::newRow("a link at the path") << "link"
                                            << "link";
        QTest::newRow("a read-only file") << "readOnly"
                                          << "notWritable";
        QTest::newRow("a file readable by everyone, read-only") << "readOnlyShared"
                                                                << "notWritable";
        QTest::newRow("a file without read permission") << "unreadable"
                                                        << "unreadable";
        QTest::newRow("held by BEGIN EXCLUSIVE") << "locked"
                                                 << "locked";
        QTest::newRow("a newer user_version") << "newer"
                                              << "newer";
    }

    void splashNamesAFileThatCannotBeUsed()
    {
        QFETCH(QString, fault);
        QFETCH(QString, kind);
        const QString path = m_appData->databasePath();
        makeSoundDatabase();
        const QString elsewhere = m_appData->path() + QStringLiteral("/elsewhere.db");
        // Declared outside the branches because the exclusive lock lasts as long as this
        // connection: inside its branch, the connection would close before the splash screen looks
        // at the file.
        std::unique_ptr<SqliteConnection> holder;
        if (fault == "random") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QByteArray noise(8192, Qt::Uninitialized);
            // fillRange counts in 32-bit values, hence the division: 8192 bytes are 2048 values.
            // The buffer starts uninitialized, so the count has to cover all of it.
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(noise.data()),
                                                  noise.size() / 4);
            f.write(noise);
        } else if (fault == "truncated") {
            QFile f(path);
            // At least 32,768 bytes are required so that the half that stays is 16,384 bytes or
            // more: a file with a beginning but no end, and not one that is nearly empty. QFile
            // can measure and resize a file by its name without opening it.
            QVERIFY(f.size() >= 8 * 4096);
            QVERIFY(f.resize(f.size() / 2));
        } else if (fault == "folder") {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkdir(path));
            setMode(path, 0755);
        } else if (fault == "link") {
            // The real database moves away and a link takes its name, so the data behind the link
            // is sound and the link itself is the fault. The target gets a fixed mode of 0644,
            // which stateOf compares too.
            QVERIFY(QFile::rename(path, elsewhere));
            setMode(elsewhere, 0644);
            QVERIFY(QFile::link(elsewhere, path));
        } else if (fault == "readOnly") {
            setMode(path, 0400);
        } else if (fault == "readOnlyShared") {
            setMode(path, 0444);
        } else if (fault == "unreadable") {
            setMode(path, 0200);
        } else if (fault == "locked") {
            // Shortened from 5000 ms so that the wait for the lock ends well within the 10 seconds
            // allowed below. It is a static setting and would reach later tests, so it is put back
            // after the checks.
            SqliteConnection::setBusyTimeoutMs(200);
            holder = openDirect(path);
            holder->execute("BEGIN EXCLUSIVE");
        } else if (fault == "newer") {
            // The returned connection is a temporary and closes at the end of this statement,
            // before the state of the file is recorded. One above the supported version is the
            // smallest value that counts as newer.
            openDirect(path)->setUserVersion(DatabaseService::kSchemaVersion + 1);
        }
        // Taken after the fault is in place and before the splash screen starts, so the comparison
        // at the end shows what the splash run changed and not what the test did.
        const QString before = stateOf(path);

        SplashScreenState s(nullptr, TestSupport::collaborators());
        s.setProperty("delayMs", 0);
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);
        s.checkAuthStatus();
        QTRY_VERIFY_WITH_TIMEOUT(!s.problemKind().isEmpty(), 10000);

        QCOMPARE(s.problemKind(), kind);
        QCOMPARE(s.problemPath(), path);
        QVERIFY(!s.problemText().isEmpty());
        // Only a damaged file is mended by a backup.
        QCOMPARE(s.problemHint().contains(QStringLiteral("نسخة احتياطية")), kind == "damaged");
        // A navigation could still arrive after the problem was reported; counting at once would
        // not catch it.
        QTest::qWait(100);
        QCOMPARE(navigations.count(), 0);
        if (holder)
            holder->execute("ROLLBACK");
        // The lock is rolled back and its connection closed before the file is looked at again, so
        // that the test's own connection has no part in the second state.
        holder.reset();
        SqliteConnection::setBusyTimeoutMs(5000);
        QCOMPARE(stateOf(path), before);
    }

    // "إعادة المحاولة" runs the whole start again: once the file is mended the
    // start goes on as with any sound file.
    void retryAfterTheFileIsMended()
    {
        const QString path = m_appData->databasePath();
        makeSoundDatabase();
        QVERIFY(QFile::rename(path, path + ".kept"));
        QVERIFY(QDir().mkdir(path));

        SplashScreenState s(nullptr, TestSupport::collaborators());
        s.setProperty("delayMs", 0);
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);
        s.checkAuthStatus();
        QTRY_COMPARE_WITH_TIMEOUT(s.problemKind(), QStringLiteral("folder"), 10000);

        s.retry(); // still a folder
        // The kind already reads "folder" from the first attempt, so it cannot show that the
        // second one has run. The end of busy can.
        QTRY_VERIFY(!s.busy());
        QCOMPARE(s.problemKind(), QStringLiteral("folder"));
        QCOMPARE(navigations.count(), 0);

        // rmdir succeeds only on an empty folder, so this line also proves that two attempts to
        // start have put nothing inside it.
        QVERIFY(QDir().rmdir(path));
        QVERIFY(QFile::rename(path + ".kept", path));
        s.retry();
        QTRY_VERIFY_WITH_TIMEOUT(!navigations.isEmpty(), 10000);
        QCOMPARE(s.problemKind(), QString());
        // The file holds an account and no session is stored: the login screen.
        QCOMPARE(navigations.last().at(0).toString(), QStringLiteral("/login"));
    }

    // The wizard is for a file without any account; a sound file with accounts
    // and no stored session opens the login screen.
    void splashDestinationWithoutASession_data()
    {
        QTest::addColumn<bool>("accounts");
        QTest::addColumn<QString>("route");
        QTest::newRow("a new file") << false << "/setup";
        QTest::newRow("a file with an account") << true << "/login";
    }

    void splashDestinationWithoutASession()
    {
        QFETCH(bool, accounts);
        QFETCH(QString, route);
        // Without this call the test puts no database in the fresh folder, which is the state of a
        // first start.
        if (accounts)
            makeSoundDatabase();
        SplashScreenState s(nullptr, TestSupport::collaborators());
        s.setProperty("delayMs", 0);
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);
        s.checkAuthStatus();
        QTRY_VERIFY_WITH_TIMEOUT(!navigations.isEmpty(), 10000);
        QCOMPARE(navigations.last().at(0).toString(), route);
        QCOMPARE(s.problemKind(), QString());
    }

    void registrationFailureIsShownAndNothingWritten()
    {
        FirstSetupScreenState s(nullptr, TestSupport::collaborators());
        // Three spaces would not pass the first step, so the test calls completeSetup directly.
        // The refusal then comes back as a failure of the registration, which is why the expected
        // text begins with "Exception:".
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
        // No file at all is as good as a file without rows. The order of the two conditions
        // matters: the file is opened only once it is known to exist.
        QVERIFY(!QFile::exists(m_appData->databasePath()) ||
                openDirect(m_appData->databasePath())
                        ->scalar("SELECT count(*) FROM priests")
                        .toLongLong() == 0);
        QCOMPARE(await(TestSupport::secureStorage().getCurrentPriestId()),
                 std::optional<qint64>());
    }

    void aSecondFinishWhileBusyStartsNothing()
    {
        FirstSetupScreenState s(nullptr, TestSupport::collaborators());
        fillStep1(s);
        s.setProperty("churchName", "كنيسة");
        s.setProperty("password", "Abcdef1!");
        s.setProperty("confirmation", "Abcdef1!");
        QSignalSpy messages(&s, &ScreenState::message);

        // Has to come before completeSetup. It holds up the first registration, so the calls that
        // follow surely meet a busy screen.
        holdDatabaseWorker();
        s.completeSetup();
        QVERIFY(s.busy());
        s.completeSetup();
        s.nextPage();
        s.previousPage();
        QTRY_VERIFY(!s.busy());
        // Gives a wrongly started second registration time to report, since its message would come
        // after the first had already ended the busy state.
        QTest::qWait(100);
        // One registration: a second would have failed as a duplicate address.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(lastMessage(messages).text, QStringLiteral("✅ تم التسجيل بنجاح!"));
        QCOMPARE(s.step(), 0); // untouched while busy
    }

    void theLoginLinkReplacesTheWizard()
    {
        FirstSetupScreenState s(nullptr, TestSupport::collaborators());
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);
        s.openLogin();
        QCOMPARE(navigations.count(), 1);
        QCOMPARE(navigations.last().at(0).toString(), QStringLiteral("/login"));
        // The wizard is replaced here, while openSetup on the login screen pushes the wizard on
        // top; newUserOpensTheWizardOnTop checks that other direction.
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
        // "Abcd1!x" has a capital, small letters, a digit and a special character, so its seven
        // characters are the one thing wrong with it.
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
        // The reopen comes before the capture starts, so lines it may log are not counted. From
        // then on a single log line is taken as a sign that the database was used.
        TestSupport::reopenDatabase();
        LogCapture log;
        LoginScreenState s(nullptr, TestSupport::collaborators());
        s.setProperty("email", email);
        s.setProperty("password", password);
        QSignalSpy messages(&s, &ScreenState::message);

        s.handleLogin();

        QCOMPARE(messages.count(), 1);
        QCOMPARE(lastMessage(messages).text, message);
        QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        QCOMPARE(lastMessage(messages).ms, 3000);
        QVERIFY(!s.busy());
        // A lookup would run on the database's worker, so the test waits a little before it
        // concludes from an empty log that none was started.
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
        // Differs from the stored password in its last character only and meets all the format
        // rules, so the refusal has to come from the comparison with the account and not from the
        // checks before the lookup.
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
        p.passwordHash = EncryptionService().hashPassword("Abcdef1!");
        p.createdAt = p.updatedAt = TestSupport::clock().now();
        // Awaited before the worker is held below; the other way round, the account would have to
        // wait behind the hold.
        const qint64 id = await(TestSupport::database().insertPriest(p));

        LoginScreenState s(nullptr, TestSupport::collaborators());
        s.setProperty("email", email);
        s.setProperty("password", password);
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);

        holdDatabaseWorker(); // the login is surely still running at the second press
        s.handleLogin();
        QVERIFY(s.busy());
        s.handleLogin(); // a second press while busy does nothing
        QTRY_VERIFY(!s.busy());
        // Leaves time for a message from the second press, so that the count of one below means
        // something.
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
        // The id is in the store after a successful login and absent after a refused one, so a
        // failed attempt cannot be restored as a session at the next start. Both branches name the
        // optional type because the conditional operator needs a common one.
        QCOMPARE(await(TestSupport::secureStorage().getCurrentPriestId()),
                 success ? std::optional<qint64>(id) : std::optional<qint64>());
    }

    void aScreenClosedDuringItsWorkIsLeftAlone()
    {
        // The login is still running when the screen goes away: nothing may reach
        // the dead screen, and nothing may crash.
        auto *s = new LoginScreenState(nullptr, TestSupport::collaborators());
        s->setProperty("email", "nobody@church.org");
        s->setProperty("password", "Abcdef1!");
        holdDatabaseWorker();
        s->handleLogin();
        // No event loop runs between the press and the delete, so nothing queued to the main
        // thread can get in between: the answer always arrives after the screen has gone.
        delete s;
        // Deleting the screen does not cancel the login. The error state, expected for an unknown
        // address, shows that the service carried the work to its end without it.
        QTRY_COMPARE(TestSupport::auth().state(), AuthService::AuthState::error);

        auto *wizard = new FirstSetupScreenState(nullptr, TestSupport::collaborators());
        fillStep1(*wizard);
        wizard->setProperty("churchName", "كنيسة");
        wizard->setProperty("password", "Abcdef1!");
        wizard->setProperty("confirmation", "Abcdef1!");
        wizard->completeSetup();
        delete wizard;
        // The account is still registered and its session runs, although the wizard that asked for
        // it no longer exists. The init of the next test ends that session.
        QTRY_COMPARE(TestSupport::auth().state(), AuthService::AuthState::authenticated);
    }

    void newUserOpensTheWizardOnTop()
    {
        LoginScreenState s(nullptr, TestSupport::collaborators());
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);
        s.openSetup();
        QCOMPARE(navigations.last().at(0).toString(), QStringLiteral("/setup"));
        QCOMPARE(navigations.last().at(2).value<ScreenState::NavigationMode>(), ScreenState::Push);
    }

    // No session to restore leads to the login screen whenever the file holds an
    // account; only an empty file leads to the wizard.
    void splashLeadsByWhatTheStoreAndTheFileHold_data()
    {
        // The last column tells whether the id is still in the store afterwards. An id without its
        // owner is not a session and is removed, but a store that is locked or does not answer
        // keeps what it holds, so the session can still be restored at a later start.
        QTest::addColumn<bool>("account");
        QTest::addColumn<QString>("storeFault"); // "", "timeout", "locked"
        QTest::addColumn<QString>("stored");     // "", "session", "id only"
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("storedAfter");
        QTest::newRow("empty file") << false << ""
                                    << ""
                                    << "/setup" << false;
        QTest::newRow("account, nothing stored") << true << ""
                                                 << ""
                                                 << "/login" << false;
        QTest::newRow("account, its session") << true << ""
                                              << "session"
                                              << "/dashboard" << true;
        QTest::newRow("account, an id alone") << true << ""
                                              << "id only"
                                              << "/login" << false;
        QTest::newRow("store does not answer, account") << true << "timeout"
                                                        << "session"
                                                        << "/login" << true;
        QTest::newRow("store does not answer, empty file") << false << "timeout"
                                                           << ""
                                                           << "/setup" << false;
        QTest::newRow("locked store, account") << true << "locked"
                                               << "session"
                                               << "/login" << true;
    }

    void splashLeadsByWhatTheStoreAndTheFileHold()
    {
        QFETCH(bool, account);
        QFETCH(QString, storeFault);
        QFETCH(QString, stored);
        QFETCH(QString, route);
        QFETCH(bool, storedAfter);
        auto &store = TestSupport::secureStorage();
        // The 7 belongs to no account. It serves the rows with an empty file, and since these
        // store nothing, it is not written anywhere.
        const qint64 id = account ? addPriestRow("abouna@church.org", "Right1pass") : 7;
        if (!stored.isEmpty())
            await(store.setCurrentPriestId(id));
        // A session is the id together with its owner: the account's address and the absolute path
        // of the database file. The "id only" row stops after the id above.
        if (stored == "session")
            await(store.setSessionOwner(
                {"abouna@church.org", QFileInfo(m_appData->databasePath()).absoluteFilePath()}));
        // The faults are set up after the writes, because a locked store takes no new item and a 1
        // ms limit would make the writes themselves time out.
        if (storeFault == "locked" && !lock())
            QSKIP("the keyring's password is not known here");
        if (storeFault == "timeout")
            store.setTimeoutMs(1);
        // Read last before the splash run, so that the calls which prepared the store are not
        // counted.
        const quint64 callsBefore = store.callsMade();

        QCOMPARE(splashRoute(), route);

        if (!storeFault.isEmpty()) // one question to a store in trouble, not two
            QCOMPARE(store.callsMade() - callsBefore, quint64(1));
        QCOMPARE(TestSupport::auth().isSessionRunning(), route == "/dashboard");
        // The store has to be open, with its usual time limit, before the next question can show
        // what it kept. The short wait lets late answers from the 1 ms run arrive first.
        if (m_locked)
            unlockSecureStore();
        m_locked = false;
        store.setTimeoutMs(10000);
        QTest::qWait(20);
        QCOMPARE(await(store.getCurrentPriestId()),
                 storedAfter ? std::optional<qint64>(id) : std::nullopt);
        QCOMPARE(openDirect(m_appData->databasePath())
                     ->scalar("SELECT count(*) FROM priests")
                     .toLongLong(),
                 account ? 1 : 0);
    }

    // Without a session bus the secure store cannot be reached at all: a run
    // with an account still opens at the login screen.
    void withoutASessionBusTheSplashLeadsToTheLogin_data()
    {
        QTest::addColumn<QString>("bus");
        QTest::newRow("bus address unset") << QString();
        QTest::newRow("bus address that leads nowhere") << "unix:path=/nonexistent/qelvora-bus";
    }

    void withoutASessionBusTheSplashLeadsToTheLogin()
    {
        QFETCH(QString, bus);
        const qint64 id = addPriestRow("abouna@church.org", "Right1pass");
        auto &store = TestSupport::secureStorage();
        await(store.setCurrentPriestId(id));
        TestSupport::reopenDatabase();

        // The other bus address is given to a child process because this one still needs its own
        // session bus at the end, to read the stored id.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The mere presence of this variable makes main take the child branch. APPDATA points the
        // child at this test's folder, so it finds the account inserted above.
        env.insert(kSplashChild, "1");
        env.insert("APPDATA", m_appData->path());
        if (bus.isEmpty())
            env.remove("DBUS_SESSION_BUS_ADDRESS");
        else
            env.insert("DBUS_SESSION_BUS_ADDRESS", bus);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        // Longer than the child's own limit of 30 seconds, so a child without a route normally
        // ends with code 2 and fails the next line rather than this one.
        QVERIFY(child.waitForFinished(40000));
        QCOMPARE(child.exitCode(), 0);
        // Log lines go to standard output as well and may come before the route. The child quits
        // once it has printed the route, so the last line that is not empty is taken.
        const QStringList lines =
            QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(!lines.isEmpty(), child.readAllStandardError().constData());
        QCOMPARE(lines.last().trimmed(), QStringLiteral("/login"));

        // The file and the store are as they were.
        QCOMPARE(openDirect(m_appData->databasePath())
                     ->scalar("SELECT count(*) FROM priests")
                     .toLongLong(),
                 1);
        QCOMPARE(await(store.getCurrentPriestId()), std::optional<qint64>(id));
    }

    // The wizard at a locked keyring: the red bar says the account was not
    // created, the wizard stays, and the file holds no row for it.
    void registrationAtALockedStoreLeavesNoAccount()
    {
        FirstSetupScreenState s(nullptr, TestSupport::collaborators());
        fillStep1(s);
        s.setProperty("churchName", "كنيسة");
        s.setProperty("password", "Abcdef1!");
        s.setProperty("confirmation", "Abcdef1!");
        // Locked after the fields are filled and before completeSetup, so the registration is the
        // first to meet the closed store.
        if (!lock())
            QSKIP("the keyring's password is not known here");
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);

        s.completeSetup();
        QTRY_VERIFY(!s.busy());

        QCOMPARE(messages.count(), 1);
        QCOMPARE(lastMessage(messages).text,
                 QStringLiteral("Exception: خطأ في تخزين البيانات: Cannot create an item in a "
                                "locked collection. لم يُنشأ الحساب، ويمكن التسجيل من جديد."));
        QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        QCOMPARE(navigations.count(), 0);
        // The registration needs both the file and the store, and the store refuses. A row left in
        // the file would block a new attempt with the same address, although the message says that
        // the priest can register again.
        QCOMPARE(openDirect(m_appData->databasePath())
                     ->scalar("SELECT count(*) FROM priests")
                     .toLongLong(),
                 0);
        QVERIFY(!TestSupport::auth().currentPriest());
    }

    // The question over a lapsed session: the password checks, and the way out.
    void theLapseQuestionResumesOrLogsOut()
    {
        auto &auth = TestSupport::auth();
        const qint64 id = addPriestRow("abouna@church.org", "Right1pass");
        await(auth.login("abouna@church.org", "Right1pass"));
        SessionLapseState s(nullptr, TestSupport::collaborators());
        QSignalSpy lapsedChanges(&s, &SessionLapseState::lapsedChanged);
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);
        QVERIFY(!s.lapsed());

        // Fifteen minutes and 31 seconds, 931 seconds in all, pass on the test clock and not in
        // real time. The timeout is then checked by a direct call, so the test does not depend on
        // a timer.
        TestSupport::clock().setNow(TestSupport::clock().now().addSecs(15 * 60 + 31));
        auth.checkSessionTimeout();
        QVERIFY(s.lapsed());
        QCOMPARE(lapsedChanges.size(), 1);
        QCOMPARE(s.priestName(), QStringLiteral("القس abouna@church.org"));

        // The empty password is refused by the field's own check, the wrong one by the account, as
        // its "Exception:" shows. Running both in a row also proves that an error replaces the one
        // before and that a failed attempt leaves the session lapsed and open to another try.
        const QList<std::pair<QString, QString>> attempts = {
            {QString(), QStringLiteral("كلمة المرور مطلوبة")},
            {QStringLiteral("Wrong1pass"), QStringLiteral("Exception: كلمة المرور غير صحيحة")},
        };
        for (const auto &[password, error] : attempts) {
            s.setProperty("password", password);
            s.continueSession();
            QTRY_VERIFY(!s.busy());
            QCOMPARE(s.error(), error);
            QVERIFY(s.lapsed());
        }
        s.setProperty("password", "Right1pass");
        s.continueSession();
        QTRY_VERIFY(!s.lapsed());
        QCOMPARE(s.error(), QString());
        QCOMPARE(s.property("password").toString(), QString()); // not kept once used
        QCOMPARE(auth.currentPriestId(), std::optional<qint64>(id));
        // Resuming closes the question without any navigation, so the priest returns to the same
        // screen with the work on it.
        QCOMPARE(navigations.size(), 0); // the screen below stays

        // Lapsed again, and this time the priest leaves.
        TestSupport::clock().setNow(TestSupport::clock().now().addSecs(15 * 60 + 31));
        // The clock moved on from where the first lapse had put it, so another 931 seconds have
        // passed since the session was resumed. That is enough for a second lapse.
        auth.checkSessionTimeout();
        QVERIFY(s.lapsed());
        s.logout();
        QTRY_COMPARE(navigations.size(), 1);
        QCOMPARE(navigations.first().at(0).toString(), QStringLiteral("/login"));
        QCOMPARE(navigations.first().at(2).value<ScreenState::NavigationMode>(),
                 ScreenState::PushAndRemoveAll);
        QVERIFY(!s.lapsed());
        QVERIFY(!auth.currentPriest());
        // Leaving by this way out also removes the stored id, so the next start cannot restore the
        // session.
        QCOMPARE(await(TestSupport::secureStorage().getCurrentPriestId()), std::nullopt);
        TestSupport::clock().reset();
    }
};

// Written by hand instead of using QTEST_MAIN because the child branch has to run before any
// application object exists. Without it, the program started by
// withoutASessionBusTheSplashLeadsToTheLogin would run the whole test suite again.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kSplashChild))
        return runSplashChild(argc, argv);
    QGuiApplication app(argc, argv);
    // Fixes the logical resolution at 96 DPI, as QTEST_MAIN does, so that results do not depend on
    // the display of the machine.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestAccountScreens test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_account_screens.moc"
