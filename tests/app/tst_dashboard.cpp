// The live figures as the screens read them (the statistics provider, running
// while watched) and the dashboard's state without a window: the greeting, the figures' texts,
// where each card leads, another program's writes and logout. Logout touches the secure store: run
// inside the private keyring.
#include "confession_fixture.h"
#include "config/app_routes.h"
#include "models/confessor.h"
#include "models/priest.h"
#include "models/statistics_snapshot.h"
#include "providers/providers.h"
#include "providers/watched_source.h"
#include "screens/dashboard/dashboard_screen_state.h"
#include "services/auth_service.h"
#include "services/data_changes.h"
#include "services/database_service.h"
#include "services/encryption_service.h"
#include "services/secure_storage_service.h"
#include "services/statistics_stream.h"
#include "test_context.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// References the plugin class by name, so that a static build keeps the QML module and its type
// registrations, although no test names a symbol of it. The macro belongs at file scope, outside
// any namespace.
Q_IMPORT_QML_PLUGIN(QelvoraPlugin)

using namespace TestSupport;

namespace {
// Goes by the value alone and ignores the status, so it also reads the figures a provider keeps in
// the Error state. A caller that needs figures from a new pass must poll for a changed number or
// check the status as well.
qint64 todayBookings(const Provider *p)
{
    return p->valueAs<StatisticsSnapshot>().todayBookings;
}

// Keeps the order of the provider's list, so a comparison with the result also checks the sorting:
// مرقس is expected before مينا even where مينا was added first.
QStringList confessorNames(const Provider *p)
{
    QStringList names;
    for (const Confessor &c : p->valueAs<QList<Confessor>>())
        names.append(c.fullName);
    return names;
}
} // namespace

class TestDashboard : public QObject {
    Q_OBJECT

    DatabaseService &service = TestSupport::database();
    // The statistics of a container of each test's own, watched as the view does.
    Provider *statistics()
    {
        // Asking for the provider reads nothing by itself; it is the watch that starts the stream.
        // Tests about the unwatched state must therefore take the provider from m_providers
        // directly.
        Provider *p = m_providers->statisticsProvider();
        p->watch(m_view.get());
        return p;
    }
    // Built once a priest is logged in and destroyed before the logout in cleanup(), so its
    // providers exist only inside the test's own session.
    std::unique_ptr<Providers> m_providers;
    // A bare QObject that stands for the view on screen. It serves only as the watcher's identity.
    std::unique_ptr<QObject> m_view;
    std::unique_ptr<TempAppData> m_appData;
    // Works inside the directory of m_appData, so it must be released before it. Both cleanup()
    // and the order of declaration see to that.
    std::unique_ptr<ConfessionFixture> m_fixture;
    qint64 m_priest = 0;
    // Set right after the store is locked and cleared right after it is unlocked. A failed check
    // leaves the test function at once, and this flag is then how cleanup() learns that the store
    // is still locked.
    bool m_locked = false;

    // Writes the hash of a known password directly into the priest's row, so that login() and
    // resumeSession() can be called with that password. It needs the database and m_priest, so it
    // can run only after init() has added the priest.
    void setPassword(const QString &password)
    {
        openDirect(m_appData->databasePath())
            ->execute("UPDATE priests SET password_hash = ? WHERE id = ?",
                      {EncryptionService().hashPassword(password), m_priest});
    }

    // Makes the priest current without a password. QVERIFY returns from this helper only: if the
    // row is missing the test is marked as failed, but the caller goes on to its next line.
    void logIn()
    {
        const auto priest = await(service.getPriestById(m_priest));
        QVERIFY(priest);
        TestSupport::auth().setCurrentPriest(*priest);
    }

    void addBookingToday(const QString &name, const QString &time)
    {
        const qint64 c = m_fixture->addConfessor(m_priest, name);
        m_fixture->addConfession(c, m_priest, TestSupport::clock().now().dateText(), time,
                                 "pending");
    }

private slots:
    void initTestCase()
    {
        // Days are cut in local time, so the zone is fixed to make the date checks independent of
        // the machine.
        setTimeZone("Africa/Cairo");
        // Between two tests APPDATA is unset while the stream keeps running: its
        // passes must fail rather than open a file in the real home.
        DatabaseService::setPlatformFallbackEnabled(false);
        // The order counts: the test's own store has to be selected first, so that the clearing
        // applies to that one.
        useOwnSecureStore();
        clearSecureStore();
    }

    void init()
    {
        // Pinned before the login, so that the session's age and "today" both start from the same
        // known moment, 10:00 on 7 March 2025.
        TestSupport::clock().setNow(DateTime::parse("2025-03-07T10:00:00"));
        m_appData = std::make_unique<TempAppData>();
        // Each step needs the one before: the fixture works in the new directory, the priest's row
        // goes in through the fixture, and logIn() reads that row back through the service.
        m_fixture = std::make_unique<ConfessionFixture>(*m_appData);
        m_priest = m_fixture->addPriest("a@example.com");
        logIn();
        m_providers = std::make_unique<Providers>(service, TestSupport::auth());
        m_view = std::make_unique<QObject>();
    }

    void cleanup()
    {
        // The store must be open again before the logout below, which reaches into it.
        if (m_locked)
            unlockSecureStore();
        m_locked = false;
        // The watcher goes first, while its provider still exists; the container goes before the
        // logout, so none of its providers has to react to it.
        m_view.reset();
        m_providers.reset();
        auto &auth = TestSupport::auth();
        // A lapsed session has to be ended too, or it would carry over into the next test.
        // failureOf() turns a failing logout into text, which is dropped here so that the rest of
        // the cleanup still runs.
        if (auth.currentPriest() || auth.isSessionLapsed())
            failureOf(auth.logout());
        // The fixture before the directory it works in.
        m_fixture.reset();
        m_appData.reset();
        TestSupport::clock().reset();
    }

    void cleanupTestCase() { clearSecureStore(); }

    void providerLoadsThenFollowsTheStream()
    {
        addBookingToday("مينا", "09:00");
        Provider *p = statistics();
        QCOMPARE(p->status(), Provider::Loading);
        QTRY_COMPARE(p->status(), Provider::Data);
        QCOMPARE(p->value().typeId(), qMetaTypeId<StatisticsSnapshot>());
        QCOMPARE(todayBookings(p), 1);

        // Later snapshots replace the value without going back to loading.
        QList<Provider::Status> seen;
        // The lambda holds a reference to the local list while the provider outlives this
        // function, so the connection has to be cut before the list goes out of scope.
        connect(p, &Provider::changed, this, [&seen, p] { seen.append(p->status()); });
        addBookingToday("مرقس", "10:00");
        // The second booking can only be seen by a later pass, so the wait has to cover the
        // stream's pause as well as the reading.
        QTRY_COMPARE_WITH_TIMEOUT(todayBookings(p), 2, 3000);
        QVERIFY(!seen.isEmpty());
        QVERIFY(!seen.contains(Provider::Loading));
        disconnect(p, &Provider::changed, this, nullptr);
    }

    // A failed pass puts the provider in error with the last figures kept; the
    // stream goes on by itself and the next good pass clears the error.
    void providerKeepsTheLastFiguresThroughAFailedPass()
    {
        addBookingToday("مينا", "09:00");
        Provider *p = statistics();
        QTRY_COMPARE(p->status(), Provider::Data);
        QCOMPARE(todayBookings(p), 1);

        // Renamed rather than dropped: the query fails for want of the table, but its rows are
        // still there when the name is put back.
        m_fixture->db().execute("ALTER TABLE confessors RENAME TO confessors_elsewhere");
        QTRY_COMPARE_WITH_TIMEOUT(p->status(), Provider::Error, 3000);
        // The database's own text, with nothing put before it.
        QCOMPARE(p->error(), QStringLiteral("no such table: confessors"));
        QCOMPARE(todayBookings(p), 1); // the last figures stay

        // Mended: no refresh is needed, the next pass delivers.
        m_fixture->db().execute("ALTER TABLE confessors_elsewhere RENAME TO confessors");
        // The new booking tells a fresh pass from the kept figures: those say 1, a pass after the
        // mending says 2.
        addBookingToday("مرقس", "10:00");
        QTRY_COMPARE_WITH_TIMEOUT(p->status(), Provider::Data, 3000);
        QCOMPARE(p->error(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(todayBookings(p), 2, 3000);
    }

    void anotherPriestNeverSeesTheFormerFigures()
    {
        addBookingToday("مينا", "09:00");
        Provider *p = statistics();
        QTRY_COMPARE_WITH_TIMEOUT(todayBookings(p), 1, 3000);

        // The second priest has no bookings, so 0 is the right figure and a 1 could only come from
        // the former priest.
        const qint64 other = m_fixture->addPriest("b@example.com");
        const auto priest = await(service.getPriestById(other));
        QList<qint64> bookingsSeen;
        // Records what is shown at every change and not just at the end, so a short flash of the
        // former figures would be caught as well. Only the Data state is recorded, since while
        // loading the value is null.
        connect(p, &Provider::changed, this, [&bookingsSeen, p] {
            if (p->status() == Provider::Data)
                bookingsSeen.append(todayBookings(p));
        });
        // The provider must react inside this call: the two checks that follow do not wait.
        TestSupport::auth().setCurrentPriest(*priest);
        // At once: nothing of the former priest is left to show.
        QCOMPARE(p->status(), Provider::Loading);
        QVERIFY(p->value().isNull());
        QTRY_COMPARE(p->status(), Provider::Data);
        QCOMPARE(todayBookings(p), 0);
        QVERIFY(!bookingsSeen.contains(1));
        disconnect(p, &Provider::changed, this, nullptr);
    }

    // The dashboard watches its figures: the stream runs while one exists, and
    // stops when the last one goes, keeping the latest figures.
    void streamRunsOnlyWhileWatched()
    {
        ScreenCollaborators with = TestSupport::collaborators();
        with.providers = m_providers.get();
        Provider *p = m_providers->statisticsProvider();
        QSignalSpy readings(p, &Provider::readingStarted);
        QSignalSpy changes(p, &Provider::changed);
        QTest::qWait(StatisticsStream::kPauseMs + 200);
        QCOMPARE(readings.count(), 0); // nobody watches yet
        QCOMPARE(p->status(), Provider::Loading);

        addBookingToday("مينا", "09:00");
        auto dashboard = std::make_unique<DashboardScreenState>(nullptr, with);
        QCOMPARE(dashboard->figures(), p);
        QVERIFY(p->isWatched());
        QTRY_COMPARE(p->status(), Provider::Data);
        QCOMPARE(todayBookings(p), 1);
        // While watched, a write reaches the figures: a second snapshot came.
        addBookingToday("يوسف", "09:30");
        QTRY_COMPARE_WITH_TIMEOUT(todayBookings(p), 2, 3000);
        QVERIFY(changes.count() >= 3);

        // The dashboard goes: no pass follows, the figures stay.
        dashboard.reset();
        QVERIFY(!p->isWatched());
        addBookingToday("مرقس", "10:00");
        changes.clear();
        QTest::qWait(StatisticsStream::kPauseMs * 2);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(p->status(), Provider::Data);
        QCOMPARE(todayBookings(p), 2);

        // Watched again: a new stream, the former figures shown until it delivers.
        readings.clear();
        dashboard = std::make_unique<DashboardScreenState>(nullptr, with);
        QCOMPARE(readings.count(), 1);
        QCOMPARE(p->status(), Provider::Data);
        QTRY_COMPARE_WITH_TIMEOUT(todayBookings(p), 3, 3000);
        dashboard.reset();

        // A watch moved to another provider leaves the first one unwatched.
        QObject screen;
        WatchedSource source(&screen, [] {});
        source.set(p);
        QVERIFY(p->isWatched());
        source.set(m_providers->confessorsProvider());
        QVERIFY(!p->isWatched());
        QVERIFY(m_providers->confessorsProvider()->isWatched());
    }

    // The stream takes the time from the clock it is given, at each pass.
    void streamReadsItsOwnClock()
    {
        // The shared clock stays on 7 March with one booking, and the stream's own clock starts on
        // 9 March with two. A first count of 2 therefore shows that the stream uses the function
        // it was given.
        addBookingToday("مينا", "09:00"); // on the pinned day, 2025-03-07
        const qint64 c = m_fixture->addConfessor(m_priest, "مرقس");
        m_fixture->addConfession(c, m_priest, "2025-03-09", "09:00", "pending");
        m_fixture->addConfession(c, m_priest, "2025-03-09", "10:00", "pending");
        DateTime at = DateTime::parse("2025-03-09T08:00:00");
        // The function reads the variable by reference, so moving it later changes the day of the
        // next pass: back on 7 March the count goes from 2 to 1. The variable is declared before
        // the stream and so outlives it.
        StatisticsStream stream(service, TestSupport::auth(), [&at] { return at; });
        QSignalSpy snapshots(&stream, &StatisticsStream::snapshot);
        QTRY_COMPARE(snapshots.count(), 1);
        QCOMPARE(snapshots.last().at(0).value<StatisticsSnapshot>().todayBookings, 2);
        at = DateTime::parse("2025-03-07T08:00:00");
        QTRY_COMPARE_WITH_TIMEOUT(snapshots.count(), 2, 3000);
        QCOMPARE(snapshots.last().at(0).value<StatisticsSnapshot>().todayBookings, 1);
    }

    // Month and day carry no leading zero, so 2025-03-07 reads 2025-3-7, while the zero that
    // belongs to the number 10 stays. The times one minute before midnight and at midnight itself
    // check that the local day is taken.
    void greetingShowsThePriestAndToday_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("today");
        QTest::newRow("single-digit month and day") << "2025-03-07T10:00:00"
                                                    << "2025-3-7";
        QTest::newRow("two-digit month and day") << "2024-12-25T23:59:00"
                                                 << "2024-12-25";
        QTest::newRow("tenth month, first day") << "2024-10-01T00:00:00"
                                                << "2024-10-1";
    }

    void greetingShowsThePriestAndToday()
    {
        QFETCH(QString, now);
        QFETCH(QString, today);
        // Moves the clock away from the moment set in init(), before the state is built.
        TestSupport::clock().setNow(DateTime::parse(now));
        DashboardScreenState s(nullptr, TestSupport::collaborators());
        QCOMPARE(s.todayText(), today);
        QCOMPARE(s.priestName(), QStringLiteral("القس a@example.com"));
        QCOMPARE(s.churchName(), QStringLiteral("كنيسة العذراء"));

        QSignalSpy changed(&s, &DashboardScreenState::priestChanged);
        // The state outlives the session here: it has to announce the change and give empty texts,
        // not the names of the priest who left.
        await(TestSupport::auth().logout());
        QVERIFY(!changed.isEmpty());
        QCOMPARE(s.priestName(), QString());
        QCOMPARE(s.churchName(), QString());
    }

    // The count travels as a QVariant because it passes through QML. An invalid variant and a null
    // one both stand for "nothing yet" and read as 0.
    void figuresArePlainDecimalText_data()
    {
        QTest::addColumn<QVariant>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("before the first snapshot") << QVariant() << "0";
        QTest::newRow("null") << QVariant::fromValue(nullptr) << "0";
        QTest::newRow("zero") << QVariant::fromValue<qint64>(0) << "0";
        QTest::newRow("large, no grouping") << QVariant::fromValue<qint64>(1234567) << "1234567";
        // Numbers in QML are doubles, so a whole count comes back as 42.0 and must still read 42,
        // without a decimal part.
        QTest::newRow("as QML hands it back") << QVariant(42.0) << "42";
    }

    void figuresArePlainDecimalText()
    {
        QFETCH(QVariant, count);
        QFETCH(QString, text);
        QCOMPARE(DashboardScreenState::figure(count), text);
    }

    // One row for each card. onlyTheNineCardsOpenRoutes() holds the number of cards at nine, so a
    // card added without a row here makes that test fail.
    void cardsOpenTheirRoutes_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("screen"); // the view of that route, once built
        QTest::newRow("today's schedule") << "dailyTable"
                                          << "/confessions/daily-table"
                                          << "DailyConfessionsTableScreen";
        QTest::newRow("confessors") << "confessors"
                                    << "/confessors"
                                    << "ConfessorsListScreen";
        QTest::newRow("confessions") << "confessions"
                                     << "/confessions"
                                     << "DayConfessionsScreen";
        QTest::newRow("follow-up") << "followup"
                                   << "/followup"
                                   << "FollowupScreen";
        QTest::newRow("settings") << "settings"
                                  << "/settings"
                                  << "SettingsScreen";
        QTest::newRow("birthdays") << "birthdays"
                                   << "/birthdays"
                                   << "BirthdaysScreen";
        QTest::newRow("spiritual law") << "spiritualLaw"
                                       << "/spiritual-law"
                                       << "SpiritualLawScreen";
        QTest::newRow("statistics") << "statistics"
                                    << "/statistics"
                                    << "StatisticsScreen";
        QTest::newRow("calendar") << "calendar"
                                  << "/calendar"
                                  << "CalendarScreen";
    }

    void cardsOpenTheirRoutes()
    {
        QFETCH(QString, card);
        QFETCH(QString, route);
        QFETCH(QString, screen);
        QVERIFY(DashboardScreenState::cards().contains(card));
        QCOMPARE(DashboardScreenState::cardRoute(card), route);
        const AppRoutes::Row *row = AppRoutes::find(route);
        QVERIFY2(row, qPrintable(route + " is not in the route table"));
        // A row of the route table may leave its view empty; once it names one, it must be the
        // expected screen.
        QVERIFY2(row->view.isEmpty() || row->view == screen, qPrintable(row->view));
        // The cards send an empty argument map, as checked below, so a route that takes arguments
        // could not be opened from here.
        QVERIFY(!row->takesArguments);

        // On top of the dashboard, so that back returns to it.
        DashboardScreenState s(nullptr, TestSupport::collaborators());
        // The signal carries the route, the arguments and the mode, in that order.
        QSignalSpy opened(&s, &ScreenState::navigationRequested);
        s.open(card);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().at(0).toString(), route);
        QCOMPARE(opened.first().at(1).toMap(), QVariantMap());
        QCOMPARE(opened.first().at(2).value<ScreenState::NavigationMode>(), ScreenState::Push);
    }

    void onlyTheNineCardsOpenRoutes()
    {
        QCOMPARE(DashboardScreenState::cards().size(), 9);
        QCOMPARE(DashboardScreenState::cardRoute("nowhere"), QString());
        DashboardScreenState s(nullptr, TestSupport::collaborators());
        QSignalSpy opened(&s, &ScreenState::navigationRequested);
        // An unknown card has an empty route, and open() must then stay silent instead of asking
        // for that empty route.
        s.open("nowhere");
        QCOMPARE(opened.size(), 0);
    }

    // 500 ms after opening, the register and the figures are read afresh (here
    // the register, as a screen watching it sees it).
    // Another program's commit announces nothing by itself: the dashboard's
    // figures, checked every second, see it and make every watched reading stale,
    // the register's too. Without the figures on show nothing looks at the file.
    void anotherProgramsWriteReachesTheRegisterWhileTheFiguresAreShown()
    {
        Provider *confessors = m_providers->confessorsProvider();
        QObject list;
        confessors->watch(&list);
        QTRY_VERIFY(confessors->status() == Provider::Data && !confessors->isReading());
        QCOMPARE(confessorNames(confessors), QStringList());

        m_fixture->addConfessor(m_priest, "مرقس"); // behind the provider's back
        QTest::qWait(StatisticsStream::kPauseMs * 2);
        QCOMPARE(confessorNames(confessors), QStringList());

        Provider *figures = statistics();
        QTRY_COMPARE(figures->status(), Provider::Data);
        m_fixture->addConfessor(m_priest, "مينا");
        QTRY_COMPARE_WITH_TIMEOUT(confessorNames(confessors), QStringList({"مرقس", "مينا"}),
                                  StatisticsStream::kPauseMs * 5 / 2);

        // The figures closed: their checks end, and so does the register's news.
        m_view.reset();
        m_fixture->addConfessor(m_priest, "يوسف");
        QTest::qWait(StatisticsStream::kPauseMs * 2);
        QCOMPARE(confessorNames(confessors), QStringList({"مرقس", "مينا"}));
    }

    // The greeting follows the priest's row: a name changed by another program
    // shows once the figures' check has seen the commit. Another e-mail under his
    // id is another account, and the priest held stays as he was.
    void theGreetingFollowsThePriestsRow()
    {
        ScreenCollaborators with = TestSupport::collaborators();
        with.providers = m_providers.get();
        DashboardScreenState s(nullptr, with);
        QTRY_COMPARE(m_providers->statisticsProvider()->status(), Provider::Data);
        const QString before = s.priestName();
        QSignalSpy greeted(&s, &DashboardScreenState::priestChanged);

        openDirect(m_appData->databasePath())
            ->execute("UPDATE priests SET full_name = ?, church_name = ? WHERE id = ?",
                      {"أبونا مينا", "كنيسة مار مرقس", m_priest});
        QTRY_COMPARE_WITH_TIMEOUT(s.priestName(), QStringLiteral("أبونا مينا"),
                                  StatisticsStream::kPauseMs * 5 / 2);
        QCOMPARE(s.churchName(), QStringLiteral("كنيسة مار مرقس"));
        QVERIFY(greeted.count() >= 1);
        QVERIFY(before != s.priestName());

        openDirect(m_appData->databasePath())
            ->execute("UPDATE priests SET full_name = ?, email = ? WHERE id = ?",
                      {"غيره", "other@example.com", m_priest});
        QTest::qWait(StatisticsStream::kPauseMs * 5 / 2);
        QCOMPARE(s.priestName(), QStringLiteral("أبونا مينا"));
        QCOMPARE(TestSupport::auth().currentPriest()->email, QStringLiteral("a@example.com"));
    }

    void logoutEndsTheSessionThenGoesToLoginAlone_data()
    {
        QTest::addColumn<bool>("closedFirst");
        QTest::newRow("screen still shown") << false;
        QTest::newRow("screen closed while logging out") << true;
    }

    void logoutEndsTheSessionThenGoesToLoginAlone()
    {
        QFETCH(bool, closedFirst);
        // Held by pointer so that the test can destroy the screen while its logout is under way.
        auto s = std::make_unique<DashboardScreenState>(nullptr, TestSupport::collaborators());
        QSignalSpy navigations(s.get(), &ScreenState::navigationRequested);
        s->logout();
        if (closedFirst) {
            // The logout has only been started at this point. The session must end all the same,
            // without the screen that asked for it.
            s.reset();
            QTRY_VERIFY(!TestSupport::auth().currentPriest());
            QTest::qWait(100); // nothing is left to resume
            return;
        }
        // Allows for a slow keyring, which the logout has to reach before it goes on.
        QTRY_VERIFY_WITH_TIMEOUT(!navigations.isEmpty(), 10000);
        QVERIFY(!TestSupport::auth().currentPriest());
        QCOMPARE(navigations.size(), 1);
        QCOMPARE(navigations.first().at(0).toString(), QStringLiteral("/login"));
        // Clears the whole stack, so that back cannot lead from the login to the dashboard of a
        // session that has ended.
        QCOMPARE(navigations.first().at(2).value<ScreenState::NavigationMode>(),
                 ScreenState::PushAndRemoveAll);
    }

    // A logout that the locked keyring does not carry out: the priest is gone
    // from the screen anyway, the red bar says the stored session is still
    // there, and the marker sends the next start to the login.
    void logoutAtALockedStoreIsShownInRed()
    {
        setPassword("Right1pass");
        // A real login with a password, so that the store holds a session for the logout to
        // remove. The last check of this test finds that entry still there.
        await(TestSupport::auth().login("a@example.com", "Right1pass"));
        // Decided before anything is locked, so a skipped test leaves the store as it was.
        if (!canLockSecureStore())
            QSKIP("the keyring's password is not known here");
        lockSecureStore();
        m_locked = true;
        DashboardScreenState s(nullptr, TestSupport::collaborators());
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy navigations(&s, &ScreenState::navigationRequested);

        s.logout();
        QTRY_COMPARE(navigations.size(), 1);
        QCOMPARE(navigations.first().at(0).toString(), QStringLiteral("/login"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(1).value<QColor>(), ScreenState::kFailure);
        // Only the beginning is compared, since the text may go on after it.
        QVERIFY2(messages.first().at(0).toString().startsWith(
                     "Exception: تعذّر حذف الجلسة المحفوظة من مخزن البيانات الآمن"),
                 qPrintable(messages.first().at(0).toString()));
        QVERIFY(!TestSupport::auth().currentPriest());
        QVERIFY(AuthService::sessionRemovalPending());

        // The store can be read only when open, and unlocking must not remove the entry by itself:
        // the priest's id is still stored.
        unlockSecureStore();
        m_locked = false;
        QCOMPARE(await(TestSupport::secureStorage().getCurrentPriestId()),
                 std::optional<qint64>(m_priest));
    }

    // While the session has lapsed the dashboard keeps its figures, its register
    // and its greeting, and reads nothing; the same priest back, what went stale
    // meanwhile is read again.
    void aLapsedSessionHoldsWhatTheDashboardShows()
    {
        auto &auth = TestSupport::auth();
        setPassword("Right1pass");
        addBookingToday("مينا", "09:00");
        DashboardScreenState s(nullptr, TestSupport::collaborators());
        Provider *stats = statistics();
        Provider *confessors = m_providers->confessorsProvider();
        confessors->watch(m_view.get());
        QTRY_COMPARE(todayBookings(stats), 1);
        QTRY_COMPARE(confessorNames(confessors), QStringList{"مينا"});
        // The spies are set after the first readings, so what they count belongs to the lapse and
        // to what follows it.
        QSignalSpy statsReadings(stats, &Provider::readingStarted);
        QSignalSpy registerReadings(confessors, &Provider::readingStarted);
        QSignalSpy priestChanges(&s, &DashboardScreenState::priestChanged);

        // 931 seconds, which is 31 more than a quarter of an hour. Moving the pinned clock does
        // not end the session by itself, so the check is called by hand.
        TestSupport::clock().advanceSeconds(15 * 60 + 31);
        auth.checkSessionTimeout();
        QVERIFY(auth.isSessionLapsed());
        // The clock now stands at 10:15:31 on the same day, so this booking still counts for today
        // and the figure can reach 2 after the return.
        addBookingToday("مرقس", "10:00");
        // The fixture writes without announcing, so the change is announced by hand. The held
        // providers must remember it without reading.
        TestSupport::changes().announce(DataChanges::Confessors | DataChanges::Confessions);
        QTest::qWait(StatisticsStream::kPauseMs + 500);

        QCOMPARE(statsReadings.size(), 0);
        QCOMPARE(registerReadings.size(), 0);
        QCOMPARE(stats->status(), Provider::Data);
        QCOMPARE(todayBookings(stats), 1);
        QCOMPARE(confessorNames(confessors), QStringList{"مينا"});
        QCOMPARE(priestChanges.size(), 0);
        QCOMPARE(s.priestName(), QStringLiteral("القس a@example.com"));

        // An empty text means that resuming did not fail.
        QCOMPARE(failureOf(auth.resumeSession("Right1pass")), QString());
        QTRY_COMPARE(todayBookings(stats), 2);
        QTRY_COMPARE(confessorNames(confessors), QStringList({"مرقس", "مينا"}));
        // The same priest came back, so neither the lapse nor the return counts as a change of
        // priest.
        QCOMPARE(priestChanges.size(), 0);
    }
};

// A core application only: the event loop, timers and signals work, but no window or display is
// needed.
QTEST_GUILESS_MAIN(TestDashboard)
#include "tst_dashboard.moc"
