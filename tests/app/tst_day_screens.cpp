// The day list and the select step without a window: the label and colour
// tables, what the list shows and when it reads again, deleting, what the two
// screens open and hand over, the search, and the pick-time check's answers.
// Logout touches the secure store: run inside the private keyring.
#include "confession_fixture.h"
#include "confessor_fixture.h"
#include "models/confession.h"
#include "models/confession_labels.h"
#include "providers/providers.h"
#include "screen_messages.h"
#include "screens/confessions/day_confessions_model.h"
#include "screens/confessions/day_confessions_screen_state.h"
#include "screens/confessions/select_confessor_step_screen_state.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/encryption_service.h"
#include "signed_in_priest.h"
#include "test_context.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace TestSupport;

namespace {
// Builds a local time from its parts. Hour and minute default to 0, so at(2025, 3, 12) is midnight
// and at(2025, 3, 10, 15, 0) is three in the afternoon. The result depends on the process time
// zone, which initTestCase() sets before the first call.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0)
{
    return DateTime::fromLocal(QDate(y, mo, d), QTime(h, mi));
}

// Reads one role from top to bottom, as text, so that a whole column compares with one
// QStringList. The role is found by its QML name. A name the model does not know gives role -1 but
// still one entry per row, so the length of the result is the row count whatever the role.
QStringList column(const QAbstractItemModel *model, const QByteArray &role)
{
    const int r = model->roleNames().key(role, -1);
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out.append(model->data(model->index(row, 0), r).toString());
    return out;
}

// Runs the event loop until the first reading has ended, or gives up and returns false after 15
// seconds. Ready, Empty and Error all end the wait, so the caller has to check which one came. It
// returns at once when the status is not Loading, so it cannot be used to wait for a reading that
// keeps the rows on show; those tests use QTRY_COMPARE on a column.
bool settled(const DayConfessionsScreenState &s)
{
    return QTest::qWaitFor([&s] { return s.status() != ListStatus::Loading; },
                           15000);
}

// The same wait for the select step, so that the tests of both screens read alike.
bool settled(const SelectConfessorStepScreenState &s)
{
    return QTest::qWaitFor([&s] { return s.status() != ListStatus::Loading; },
                           15000);
}

// The arguments of navigationRequested that these tests compare. A requestId of 0 means the sender
// waits for no answer; a positive one has to come back through deliverResult().
struct Request {
    QString route;
    QVariantMap arguments;
    int requestId = 0;
};

// Takes arguments 0, 1 and 3 of the i-th emission; argument 2, the navigation mode, is left out.
// The index must exist, so callers compare the spy's count first.
Request requestAt(const QSignalSpy &spy, int i)
{
    return {spy.at(i).at(0).toString(), spy.at(i).at(1).toMap(), spy.at(i).at(3).toInt()};
}
} // namespace

// Rows are written in two ways here, and the difference matters. Calls on db go through the
// service, which announces the change, so watching screens read again. Calls on fixture() write
// behind the service and announce nothing, so they suit rows laid down before a screen exists or
// changes the screen must not notice. Swapping one for the other can turn a test into a timeout or
// leave it proving nothing.
class TestDayScreens : public QObject {
    Q_OBJECT

    DatabaseService &db = TestSupport::database();
    // Lives from init() to cleanup(), so each test and each data row gets its own. It is null
    // while a _data function runs, because QtTest calls those before init(); fixture(),
    // addConfessor() and m_priestId belong in the test bodies.
    std::unique_ptr<SignedInPriest> m_world;

    // A booking of the priest's, as the services write one.
    Confession pendingOn10March(qint64 confessorId, TimeOfDay time) const
    {
        // The id stays unset, since the insert hands it out; a test that updates the row
        // afterwards puts it in with copyWith(). The date is the day init() pins, which is the day
        // a new list opens on, so a booking made from this shows without choosing a date.
        Confession c;
        c.confessorId = confessorId;
        c.priestId = m_priestId;
        c.confessionDate = at(2025, 3, 10);
        c.confessionTime = time;
        c.status = ConfessionCodes::kPending;
        c.createdAt = TestSupport::clock().now();
        return c;
    }
    // Taken from m_world in init(). It owns the rows the helpers build and is the priest the
    // service calls are made for.
    qint64 m_priestId = 0;

    ConfessionFixture &fixture() { return m_world->fixture(); }
    // Inserts through the service, so the confessors provider hears of it; theListIsTakenOnce()
    // counts on that to see a new reading start. It waits for the insert to finish, so the id
    // returned can be used at once in a confession row. Names are free to choose, and the phone
    // matters just to tests that search by it.
    qint64 addConfessor(const QString &name, const QString &phone = QStringLiteral("01100000000"))
    {
        Confessor c = sampleConfessor(m_priestId, name);
        c.phone1 = phone;
        return await(db.insertConfessor(c));
    }

private slots:
    // Runs before any _data function, which is why the rows of datePickerBounds_data() can already
    // build local times. The secure store is switched here too, ahead of the logout in
    // withoutAPriestNothingIsRead().
    void initTestCase()
    {
        setTimeZone("Africa/Cairo");
        useOwnSecureStore();
    }

    // Pins the clock to 10 March 2025, 15:00, before each test and each data row. Dates written
    // out in the tests are chosen around that day: the list opens on "2025-03-10", and
    // pickOutcomes counts its days from it.
    void init()
    {
        m_world = std::make_unique<SignedInPriest>(at(2025, 3, 10, 15, 0), "p@example.com");
        m_priestId = m_world->id();
    }

    // QtTest calls this after a failed test as well. The screen states are locals of the test
    // functions, so they are already gone when the world they use is taken down.
    void cleanup() { m_world.reset(); }

    // ---- labels and tones --------------------------------------------------

    void labelAndToneTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariant>("code"); // invalid = NULL
        QTest::addColumn<QString>("label");
        QTest::addColumn<Tone::Value>("tone");
        const QVariant null;
        QTest::newRow("status completed") << "status" << QVariant("completed") << "مكتمل"
                                          << Tone::Success;
        QTest::newRow("status missed") << "status" << QVariant("missed") << "لم يحضر"
                                       << Tone::Danger;
        QTest::newRow("status pending") << "status" << QVariant("pending") << "قيد الانتظار"
                                        << Tone::Warning;
        // A state code in the status column still gets a word of its own, but the tone stays
        // neutral: the colours belong to completed, missed and pending.
        QTest::newRow("status holding a state code") << "status" << QVariant("difficult") << "صعب"
                                                     << Tone::Neutral;
        QTest::newRow("status good") << "status" << QVariant("good") << "جيد"
                                     << Tone::Neutral;
        QTest::newRow("status medium") << "status" << QVariant("medium") << "متوسط"
                                       << Tone::Neutral;
        QTest::newRow("status none") << "status" << null << "عادي"
                                     << Tone::Neutral;
        // The two tables differ for a code they do not know. A status is shown as it is stored,
        // while a state falls back to the label used for NULL, as the rows "state unknown" and
        // "state empty text" expect.
        QTest::newRow("status outside the table shows itself")
            << "status" << QVariant("cancelled") << "cancelled"
            << Tone::Neutral;
        QTest::newRow("status codes are exact") << "status" << QVariant("Pending") << "Pending"
                                                << Tone::Neutral;
        QTest::newRow("state good") << "state" << QVariant("good") << "جيدة"
                                    << Tone::Success;
        QTest::newRow("state medium") << "state" << QVariant("medium") << "متوسطة"
                                      << Tone::Warning;
        QTest::newRow("state difficult") << "state" << QVariant("difficult") << "صعبة"
                                         << Tone::Danger;
        QTest::newRow("state none") << "state" << null << "عادية"
                                    << Tone::Neutral;
        QTest::newRow("state unknown") << "state" << QVariant("pending") << "عادية"
                                       << Tone::Neutral;
        QTest::newRow("state empty text") << "state" << QVariant("") << "عادية"
                                          << Tone::Neutral;
    }

    // Through the card's model, as the list shows them.
    void labelAndToneTables()
    {
        QFETCH(QString, table);
        QFETCH(QVariant, code);
        QFETCH(QString, label);
        QFETCH(Tone::Value, tone);
        const bool status = table == "status";
        // Just one column varies per data row. When a status is under test the state is NULL, and
        // when a state is under test the status is a plain "pending", so a wrong label can come
        // from one table alone.
        Row row{{"id", 1},
                {"status", status ? code : QVariant("pending")},
                {"spiritual_state", status ? QVariant() : code}};
        DayConfessionsModel model;
        model.setRows({DayConfession::fromRow(row, TestSupport::clock().now())});
        const QModelIndex i = model.index(0);
        QCOMPARE(model
                     .data(i, status ? DayConfessionsModel::StatusLabelRole
                                     : DayConfessionsModel::StateLabelRole)
                     .toString(),
                 label);
        // The model hands the tone out as an int, so it is cast back to Tone::Value before
        // comparing.
        QCOMPARE(Tone::Value(model
                                 .data(i, status ? DayConfessionsModel::StatusToneRole
                                                 : DayConfessionsModel::StateToneRole)
                                 .toInt()),
                 tone);
    }

    // ---- the day list --------------------------------------------------------

    void theDayInTimeOrderWithItsCardTexts()
    {
        const qint64 mina = addConfessor(QStringLiteral("مينا"));
        const qint64 youssef = addConfessor(QStringLiteral("يوسف"));
        const qint64 other = fixture().addPriest(QStringLiteral("o@example.com"));
        const qint64 theirs = fixture().addConfessor(other, QStringLiteral("غريب"));
        // Inserted out of time order on purpose of the check: 09:30, 08:00 and 16:15 must come
        // back as 08:00, 09:30, 16:15. The fourth row is the same priest's on the next day and the
        // fifth is another priest's on the same day, so the expected three rows also show that
        // both the day and the priest are filtered.
        fixture().addConfession(mina, m_priestId, "2025-03-10", "09:30", "pending", 30);
        fixture().addConfession(youssef, m_priestId, "2025-03-10", "08:00", "completed");
        fixture().addConfession(mina, m_priestId, "2025-03-10", "16:15", "missed", 45);
        fixture().addConfession(youssef, m_priestId, "2025-03-11", "10:00", "pending");
        fixture().addConfession(theirs, other, "2025-03-10", "11:00", "pending");

        DayConfessionsScreenState s(nullptr, m_world->collaborators());
        // Attached before the first answer arrives, so it follows the model through the first
        // filling, the emptying and the second day, and reports a wrong row signal as a test
        // failure.
        QAbstractItemModelTester tester(s.confessions(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Compared before any reading has ended: the selected day comes from the clock and not
        // from the database.
        QCOMPARE(s.selectedDateText(), QStringLiteral("2025-03-10"));
        QVERIFY(settled(s));
        QCOMPARE(s.status(), ListStatus::Ready);
        const auto *m = s.confessions();
        QCOMPARE(column(m, "timeText"), QStringList({"08:00", "09:30", "16:15"}));
        QCOMPARE(column(m, "confessorName"), QStringList({"يوسف", "مينا", "مينا"}));
        QCOMPARE(column(m, "durationText"), QStringList({"0 دقيقة", "30 دقيقة", "45 دقيقة"}));
        QCOMPARE(column(m, "statusLabel"), QStringList({"مكتمل", "قيد الانتظار", "لم يحضر"}));
        QCOMPARE(column(m, "dateText"), QStringList(3, "2025-03-10"));

        // Another day: its rows only, nothing of the day before meanwhile.
        holdDatabaseWorker(); // the answer cannot arrive inside the call
        s.setSelectedDate(2025, 3, 11);
        QCOMPARE(s.status(), ListStatus::Loading);
        QCOMPARE(s.confessions()->count(), 0);
        QVERIFY(settled(s));
        QCOMPARE(column(m, "timeText"), QStringList({"10:00"}));
    }

    void aDayWithoutConfessionsIsEmpty()
    {
        const qint64 mina = addConfessor(QStringLiteral("مينا"));
        // A row on the day before makes the point of the test: the list is empty because of its
        // day, not because the table is.
        fixture().addConfession(mina, m_priestId, "2025-03-09", "09:30", "pending");
        DayConfessionsScreenState s(nullptr, m_world->collaborators());
        QVERIFY(settled(s));
        QCOMPARE(s.status(), ListStatus::Empty);
        QCOMPARE(s.confessions()->count(), 0);
        // Choosing a day puts the status back to Loading within the call. settled() relies on
        // this; with the old Empty still standing it would return at once and the next comparison
        // would fail.
        s.setSelectedDate(2025, 3, 9);
        QVERIFY(settled(s));
        QCOMPARE(s.status(), ListStatus::Ready);
    }

    void aFailingReadingShowsTheError()
    {
        // Renamed before the state is made, so that its very first reading fails. The text shown
        // is the screen's prefix followed by the database's own message, which names the missing
        // table.
        fixture().db().execute(QStringLiteral("ALTER TABLE confessions RENAME TO elsewhere"));
        DayConfessionsScreenState s(nullptr, m_world->collaborators());
        QVERIFY(settled(s));
        QCOMPARE(s.status(), ListStatus::Error);
        QVERIFY2(s.errorText().startsWith(QStringLiteral("خطأ: ")), qPrintable(s.errorText()));
        QVERIFY2(s.errorText().contains(QStringLiteral("confessions")), qPrintable(s.errorText()));
    }

    void withoutAPriestNothingIsRead()
    {
        // The logout has to finish before the state is built, so that the screen starts with no
        // priest at all. There is no row then, and editing index 0 must open nothing.
        await(TestSupport::auth().logout());
        DayConfessionsScreenState s(nullptr, m_world->collaborators());
        QVERIFY(!s.hasPriest());
        QCOMPARE(s.confessions()->count(), 0);
        QSignalSpy requests(&s, &ScreenState::navigationRequested);
        s.editConfession(0);
        QCOMPARE(requests.count(), 0);
    }

    // Another screen (another state, the service) books, edits, renames and
    // deletes: the list on show follows each change without being asked.
    void theListFollowsChangesMadeElsewhere()
    {
        const qint64 mina = addConfessor(QStringLiteral("مينا"));
        // Written by the fixture, which announces nothing; that is enough here because the screen
        // does not exist yet and finds the row in its first reading. Each later change in this
        // test goes through db instead.
        const qint64 first =
            fixture().addConfession(mina, m_priestId, "2025-03-10", "09:00", "pending");
        DayConfessionsScreenState s(nullptr, m_world->collaborators());
        QVERIFY(settled(s));
        QCOMPARE(column(s.confessions(), "timeText"), QStringList{"09:00"});

        // Five past eight, so the new row has to appear above the 09:00 one and its text must be
        // padded to "08:05"; adding it at the end would not pass.
        Confession c = pendingOn10March(mina, {8, 5});
        const qint64 booked = await(db.insertConfession(c));
        QTRY_COMPARE(column(s.confessions(), "timeText"), QStringList({"08:05", "09:00"}));

        // The booking now carries the id the insert returned, so the update finds its row. The
        // service answers with the number of rows changed, hence the comparison with 1.
        c = c.copyWith(booked);
        c.status = ConfessionCodes::kCompleted;
        c.spiritualState = ConfessionCodes::kGood;
        QCOMPARE(await(db.updateConfession(c, m_priestId)), 1);
        QTRY_COMPARE(column(s.confessions(), "statusLabel"),
                     QStringList({"مكتمل", "قيد الانتظار"}));
        QCOMPARE(column(s.confessions(), "stateLabel"), QStringList({"جيدة", "عادية"}));

        // A rename changes no confession row, yet the cards show the name: the list has to follow
        // changes to confessors as well. Both rows belong to the same confessor, so both names
        // change.
        Confessor renamed = *await(db.getConfessorById(mina, m_priestId));
        renamed.fullName = QStringLiteral("مينا عادل");
        QCOMPARE(await(db.updateConfessor(renamed, m_priestId)), 1);
        QTRY_COMPARE(column(s.confessions(), "confessorName"),
                     QStringList({"مينا عادل", "مينا عادل"}));

        QCOMPARE(await(db.deleteConfession(first, m_priestId)), 1);
        QTRY_COMPARE(column(s.confessions(), "timeText"), QStringList{"08:05"});
        // Moved to another day elsewhere: gone from this one.
        c.confessionDate = at(2025, 3, 12);
        // The 09:00 row was deleted just above, so moving the remaining one to 12 March leaves the
        // shown day without rows and the status goes to Empty.
        QCOMPARE(await(db.updateConfession(c, m_priestId)), 1);
        QTRY_COMPARE(s.status(), ListStatus::Empty);
    }

    // While the session has lapsed the day stays on show, whatever changes; the
    // same priest back, it is read again.
    void aLapsedSessionKeepsTheDayOnShow()
    {
        auto &auth = TestSupport::auth();
        // resumeSession() at the end checks a password, so a known one is stored first, straight
        // into the database file.
        openDirect(m_world->appData().databasePath())
            ->execute("UPDATE priests SET password_hash = ? WHERE id = ?",
                      {EncryptionService().hashPassword("Right1pass"), m_priestId});
        auth.setCurrentPriest(*auth.currentPriest()); // the session starts on the pinned clock
        const qint64 mina = addConfessor(QStringLiteral("مينا"));
        fixture().addConfession(mina, m_priestId, "2025-03-10", "09:00", "pending");
        DayConfessionsScreenState s(nullptr, m_world->collaborators());
        QVERIFY(settled(s));

        // Moves the pinned clock 931 seconds on. Nothing lapses by the clock's change alone in
        // this test; checkSessionTimeout() is called to compare the times.
        TestSupport::clock().setNow(TestSupport::clock().now().addSecs(15 * 60 + 31));
        auth.checkSessionTimeout();
        QVERIFY(auth.isSessionLapsed());
        Confession c = pendingOn10March(mina, {8, 5});
        await(db.insertConfession(c)); // announced: the list would read again
        // The second of two reasons to read, after the announced insert. Neither may touch the
        // list while the session has lapsed.
        s.reload();
        // The test expects that nothing happens, so there is no condition to wait for; a fixed
        // pause gives a wrongly started reading time to show itself.
        QTest::qWait(200);
        QCOMPARE(s.status(), ListStatus::Ready);
        QCOMPARE(column(s.confessions(), "timeText"), QStringList{"09:00"});

        // An empty text from failureOf() means the call did not fail. After it the 08:05 row,
        // booked during the lapse, appears without another reload().
        QCOMPARE(failureOf(auth.resumeSession("Right1pass")), QString());
        QTRY_COMPARE(column(s.confessions(), "timeText"), QStringList({"08:05", "09:00"}));
    }

    // A delete that removed the row, one the database refused, and one whose
    // row was already gone (deleted elsewhere): each says what happened.
    void deleteOutcomes_data()
    {
        // "before" is SQL run once the list is on show, just ahead of the delete; an empty text
        // runs nothing. "ms" is the time the message asks to stay up.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("ms");
        QTest::newRow("deleted") << "" << "✅ تم حذف الاعتراف بنجاح" << ScreenState::kSuccess << 4000;
        // The trigger aborts the delete inside SQLite, and its text 'refused' is what must turn up
        // behind the error prefix in the message.
        QTest::newRow("refused by the database")
            << "CREATE TRIGGER refuse BEFORE DELETE ON confessions "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END"
            << "❌ خطأ: refused" << ScreenState::kFailure << 3000;
        QTest::newRow("already gone")
            << "DELETE FROM confessions WHERE confession_time = '09:00'"
            << "❌ لم يتم حذف الاعتراف: لم يعد موجودًا" << ScreenState::kFailure << 4000;
    }

    void deleteOutcomes()
    {
        QFETCH(QString, before);
        QFETCH(QString, message);
        QFETCH(QColor, color);
        QFETCH(int, ms);
        // The refusing case is recognised by its SQL starting with CREATE. A new data row that
        // refuses in another way would be checked as if the row had gone.
        const bool refuse = before.startsWith(QStringLiteral("CREATE"));
        const qint64 mina = addConfessor(QStringLiteral("مينا"));
        const qint64 gone =
            fixture().addConfession(mina, m_priestId, "2025-03-10", "09:00", "pending");
        fixture().addConfession(mina, m_priestId, "2025-03-10", "10:00", "completed");
        // Gives the confessor a date to lose. The delete takes a confession of that same day, and
        // the last comparison checks that the date is still there.
        fixture().db().execute(QStringLiteral("UPDATE confessors SET last_confession_date = "
                                              "'2025-03-10T00:00:00.000' WHERE id = ?"),
                               {mina});
        DayConfessionsScreenState s(nullptr, m_world->collaborators());
        QVERIFY(settled(s));
        QCOMPARE(column(s.confessions(), "timeText"), QStringList({"09:00", "10:00"}));
        // Behind the screen's back: it still shows both rows.
        if (!before.isEmpty())
            fixture().db().execute(before);
        // Both spies start after the first reading has ended, so the change from Loading to Ready
        // is not counted and the final count of 0 speaks of the delete alone.
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy statuses(&s, &DayConfessionsScreenState::statusChanged);

        s.deleteConfession(gone);
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 10000);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(lastMessage(messages).text, message);
        QCOMPARE(lastMessage(messages).color, color);
        QCOMPARE(lastMessage(messages).ms, ms);
        // Asks the database and not the list, since the list could still show an old reading.
        const auto stored = [&] {
            return fixture()
                .db()
                .scalar(QStringLiteral("SELECT count(*) FROM confessions WHERE id = ?"), {gone})
                .toLongLong();
        };
        QCOMPARE(stored(), refuse ? 1 : 0);
        // After a refusal the rows must not change, so the test pauses and looks again. The other
        // two outcomes both drop the 09:00 row from the list, even "already gone", where this
        // delete removed nothing and the list just catches up.
        if (refuse) {
            QTest::qWait(100);
            QCOMPARE(column(s.confessions(), "timeText"), QStringList({"09:00", "10:00"}));
        } else {
            QTRY_COMPARE(column(s.confessions(), "timeText"), QStringList{"10:00"});
        }
        // The rows shown stayed while reading again: never back to loading.
        QCOMPARE(statuses.count(), 0);
        // The confessor's last confession date is not the delete's business.
        QCOMPARE(
            fixture().db().scalar(
                QStringLiteral("SELECT last_confession_date FROM confessors WHERE id = ?"), {mina}),
            QVariant("2025-03-10T00:00:00.000"));
    }

    void datePickerBounds_data()
    {
        QTest::addColumn<DateTime>("now");
        QTest::addColumn<QVariantMap>("last");
        auto day = [](int y, int m, int d) {
            return QVariantMap{{"year", y}, {"month", m}, {"day", d}};
        };
        QTest::newRow("a plain day") << at(2025, 3, 10, 15, 0) << day(2026, 3, 10);
        // One minute before midnight: the time of day must not push the last date on to 1 January.
        QTest::newRow("late evening") << at(2025, 12, 31, 23, 59) << day(2026, 12, 31);
        // 365 days, not a calendar year: across a 29 February one day short.
        QTest::newRow("across a leap day") << at(2023, 6, 1, 9, 0) << day(2024, 5, 31);
        // 29 February 2024 plus 365 days is 28 February 2025. Raising the year by one would name a
        // day that does not exist.
        QTest::newRow("from a leap day") << at(2024, 2, 29, 9, 0) << day(2025, 2, 28);
    }

    void datePickerBounds()
    {
        QFETCH(DateTime, now);
        QFETCH(QVariantMap, last);
        // Replaces the time set by init(), and has to come before the state is made, so that the
        // screen opens on the day under test.
        TestSupport::clock().setNow(now);
        DayConfessionsScreenState s(nullptr, m_world->collaborators());
        const QVariantMap o = s.datePickerOptions();
        QCOMPARE(o.value("firstDate").toMap(),
                 QVariantMap({{"year", 2020}, {"month", 1}, {"day", 1}}));
        QCOMPARE(o.value("lastDate").toMap(), last);
        QCOMPARE(o.value("initialDate").toMap(),
                 QVariantMap({{"year", now.year()}, {"month", now.month()}, {"day", now.day()}}));
        // The picker opens on the chosen day, no longer on today. The map holds plain numbers (7
        // and 4), while the text pads them to "2021-07-04".
        s.setSelectedDate(2021, 7, 4);
        QCOMPARE(s.datePickerOptions().value("initialDate").toMap(),
                 QVariantMap({{"year", 2021}, {"month", 7}, {"day", 4}}));
        QCOMPARE(s.selectedDateText(), QStringLiteral("2021-07-04"));
    }

    void editOpensTheFormWithTheStoredConfession()
    {
        const qint64 mina = addConfessor(QStringLiteral("مينا"));
        // The time is stored without leading zeros. The card shows "9:5" as it stands, whereas the
        // form must receive it parsed, as hour 9 and minute 5.
        const qint64 id =
            fixture().addConfession(mina, m_priestId, "2025-03-10", "9:5", "completed", 20);
        // One field with a value, one with text and one NULL, so the comparisons below can tell a
        // value carried over from an unset one: NULL must arrive as an empty optional.
        fixture().db().execute(QStringLiteral("UPDATE confessions SET spiritual_state = 'good', "
                                              "confession_notes = 'n', advice_given = NULL "
                                              "WHERE id = ?"),
                               {id});
        fixture().addConfession(mina, m_priestId, "2025-03-10", "ten", "pending");
        DayConfessionsScreenState s(nullptr, m_world->collaborators());
        QVERIFY(settled(s));
        QCOMPARE(column(s.confessions(), "timeText"), QStringList({"9:5", "ten"}));
        QSignalSpy requests(&s, &ScreenState::navigationRequested);

        s.editConfession(1); // its time has no hour and minute: nothing opens
        s.editConfession(2); // no such card
        QCOMPARE(requests.count(), 0);

        s.editConfession(0);
        QCOMPARE(requests.count(), 1);
        const Request r = requestAt(requests, 0);
        QCOMPARE(r.route, QStringLiteral("/confessions/record"));
        QCOMPARE(r.requestId, 0); // nothing waits for its answer: its save is announced
        QCOMPARE(r.arguments.value("date").toString(), QStringLiteral("2025-03-10"));
        // The whole confession travels as a typed value inside the route's arguments, which is why
        // each field is compared here, one by one.
        const Confession c = r.arguments.value("confession").value<Confession>();
        QCOMPARE(c.id, std::optional<qint64>(id));
        QCOMPARE(c.confessorId, mina);
        QCOMPARE(c.priestId, m_priestId);
        QCOMPARE(c.dateText(), QStringLiteral("2025-03-10"));
        QCOMPARE(c.confessionTime, (TimeOfDay{9, 5}));
        QCOMPARE(c.duration, std::optional<qint64>(20));
        QCOMPARE(c.status, QStringLiteral("completed"));
        QCOMPARE(c.spiritualState, std::optional<QString>("good"));
        QCOMPARE(c.confessionNotes, std::optional<QString>("n"));
        QCOMPARE(c.adviceGiven, std::optional<QString>());
        // An exact comparison of times works because the clock is pinned and does not run on
        // during the test.
        QCOMPARE(c.createdAt, TestSupport::clock().now());
    }

    // The booking and the edit open on top and are not waited for: what they
    // save reaches the day by its announcement, and a row written behind the
    // services' back (which announces nothing) stays unseen until then.
    void whatTheScreensItOpensSaveShows_data()
    {
        // The two flags give four cases. "edit" picks which screen is opened, and "announced"
        // picks whether the new row is saved through the service or by the fixture.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("announced");
        QTest::newRow("booking saved") << false << true;
        QTest::newRow("booking written behind its back") << false << false;
        QTest::newRow("edit saved") << true << true;
        QTest::newRow("edit written behind its back") << true << false;
    }

    void whatTheScreensItOpensSaveShows()
    {
        QFETCH(bool, edit);
        QFETCH(bool, announced);
        const qint64 mina = addConfessor(QStringLiteral("مينا"));
        fixture().addConfession(mina, m_priestId, "2025-03-10", "09:00", "pending");
        DayConfessionsScreenState s(nullptr, m_world->collaborators());
        s.setSelectedDate(2025, 3, 10);
        QVERIFY(settled(s));
        QSignalSpy requests(&s, &ScreenState::navigationRequested);
        if (edit)
            s.editConfession(0);
        else
            s.addConfession();
        QCOMPARE(requests.count(), 1);
        const Request r = requestAt(requests, 0);
        QCOMPARE(r.requestId, 0);
        if (!edit) {
            QCOMPARE(r.route, QStringLiteral("/confessions/select-confessor"));
            QCOMPARE(r.arguments, QVariantMap({{"date", "2025-03-10"}}));
        }
        if (announced) {
            // As the form saves.
            await(db.saveConfessionAndStampConfessor(pendingOn10March(mina, {11, 0}), m_priestId));
            QTRY_COMPARE(column(s.confessions(), "timeText"), QStringList({"09:00", "11:00"}));
        } else {
            // The same row as in the other branch, but without an announcement. The list must
            // still hold 09:00 alone after the pause, which shows that it was the announcement,
            // and not the return from the opened screen, that made it read.
            fixture().addConfession(mina, m_priestId, "2025-03-10", "11:00", "pending");
            QTest::qWait(150);
            QCOMPARE(column(s.confessions(), "timeText"), QStringList{"09:00"});
        }
    }

    // ---- the select step -----------------------------------------------------

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        const QStringList all{"mina adel", "Mark Samir", "مينا يوسف", "بطرس"};
        QTest::newRow("nothing typed") << "" << all;
        // Blank text counts as no search. It is not trimmed otherwise: " mina" further down finds
        // no one, because no name has a space before "mina".
        QTest::newRow("two spaces show everyone") << "  " << all;
        QTest::newRow("capitals find small letters") << "MINA" << QStringList{"mina adel"};
        QTest::newRow("small letters find capitals") << "mark" << QStringList{"Mark Samir"};
        QTest::newRow("Arabic name part") << "مينا" << QStringList{"مينا يوسف"};
        // The digits may stand anywhere in the number: 01012345678 starts with 0101, and
        // 00101000000 has it from the second digit. 01501000000 holds both 01 and 010 but not
        // 0101, so مينا يوسف stays out.
        QTest::newRow("the phone's digits") << "0101" << QStringList({"mina adel", "بطرس"});
        QTest::newRow("a space inside counts") << "k s" << QStringList{"Mark Samir"};
        QTest::newRow("a leading space is kept") << " mina" << QStringList();
        // 0122 stands in the second phone of "mina adel" and in no first phone, so finding no one
        // proves that the second is not searched.
        QTest::newRow("only the first phone") << "0122" << QStringList();
        QTest::newRow("no one") << "zz" << QStringList();
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        Confessor a = sampleConfessor(m_priestId, QStringLiteral("mina adel"));
        a.phone1 = QStringLiteral("01012345678");
        a.phone2 = QStringLiteral("01222222222");
        Confessor b = sampleConfessor(m_priestId, QStringLiteral("Mark Samir"));
        b.phone1 = QStringLiteral("01100000000");
        Confessor c = sampleConfessor(m_priestId, QStringLiteral("مينا يوسف"));
        c.phone1 = QStringLiteral("01501000000");
        Confessor d = sampleConfessor(m_priestId, QStringLiteral("بطرس"));
        d.phone1 = QStringLiteral("00101000000");
        for (const Confessor &x : {a, b, c, d})
            await(db.insertConfessor(x));

        // Made after all four inserts, because the step takes its list once and would not show a
        // confessor added later.
        SelectConfessorStepScreenState s(nullptr, m_world->collaborators());
        QVERIFY(settled(s));
        s.setSearchText(text);
        // Both sides are sorted, so this test says nothing about the order of the tiles.
        QStringList names = column(s.confessors(), "fullName");
        names.sort();
        shown.sort();
        QCOMPARE(names, shown);
        // Back to nothing typed: everyone again.
        s.setSearchText(QString());
        QCOMPARE(s.confessors()->count(), 4);
    }

    void theListIsTakenOnce()
    {
        addConfessor(QStringLiteral("مينا"));
        SelectConfessorStepScreenState s(nullptr, m_world->collaborators());
        QVERIFY(settled(s));
        QCOMPARE(column(s.confessors(), "fullName"), QStringList{"مينا"});
        // The trailing underscore is needed, since register is a reserved word in C++.
        Provider *register_ = m_world->providers().confessorsProvider();
        QSignalSpy readings(register_, &Provider::readingStarted);
        addConfessor(QStringLiteral("بطرس"));
        // Waits until the provider has read again and holds two confessors. Without this the
        // unchanged tiles below could simply mean that the news had not arrived yet.
        QTRY_COMPARE(readings.count(), 1);
        QTRY_VERIFY(!register_->isReading());
        QCOMPARE(register_->valueAs<QList<Confessor>>().size(), 2);
        // The tiles stay as they were while the step is open.
        QCOMPARE(column(s.confessors(), "fullName"), QStringList{"مينا"});
        // The search runs over the list taken at the start, so it cannot find the confessor added
        // since.
        s.setSearchText(QStringLiteral("بطرس"));
        QCOMPARE(s.confessors()->count(), 0);
    }

    void anEmptyRegisterOffersNothing()
    {
        SelectConfessorStepScreenState s(nullptr, m_world->collaborators());
        s.setDate(QStringLiteral("2025-03-10"));
        QVERIFY(settled(s));
        // Unlike the day list, an empty register is Ready with no tiles, not Empty.
        QCOMPARE(s.status(), ListStatus::Ready);
        QCOMPARE(s.confessors()->count(), 0);
        QSignalSpy requests(&s, &ScreenState::navigationRequested);
        // Three tries to get on: with nothing chosen, by picking an id that is not in the list,
        // and then by continuing after that pick. The unknown id must not be taken as a choice, so
        // chosenId() stays 0.
        s.continueToForm();
        s.pick(1);
        s.continueToForm();
        QCOMPARE(requests.count(), 0);
        QCOMPARE(s.chosenId(), 0);
    }

    void pickOutcomes_data()
    {
        QTest::addColumn<QString>("latest"); // the latest confession's status; "" none
        QTest::addColumn<QString>("date");
        QTest::addColumn<Tone::Value>("tone");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("opens");
        // A pending booking blocks however old it is; this one is more than two months back.
        QTest::newRow("pending") << "pending"
                                 << "2025-01-01"
                                 << Tone::Warning
                                 << "schedule"
                                 << "لديك حجز اعتراف بالفعل" << false;
        // Missed just yesterday and still free to book: the waiting time counts after a completed
        // confession, not after a missed one.
        QTest::newRow("missed") << "missed"
                                << "2025-03-09"
                                << Tone::Neutral
                                << "info"
                                << "آخر اعتراف لم يتم حضوره — يمكن الحجز الآن" << true;
        // The days run from the confession to today, 10 March, and not to the day being booked.
        // From 5 March that is 5 days, leaving 15 of 20; counted to 12 March it would leave 13.
        QTest::newRow("completed 5 days ago")
            << "completed"
            << "2025-03-05"
            << Tone::Danger
            << "do_not_disturb_on"
            << "لا يمكن الحجز الآن — متبقي 15 يوم على الموعد القادم" << false;
        // The edge of the wait: from 18 February to 10 March is 10 + 10 = 20 days, and the
        // twentieth day is already free.
        QTest::newRow("completed 20 days ago") << "completed"
                                               << "2025-02-18"
                                               << Tone::Success
                                               << "check_circle"
                                               << "متاح للحجز" << true;
        QTest::newRow("never confessed") << ""
                                         << ""
                                         << Tone::Success
                                         << "check_circle"
                                         << "متاح للحجز" << true;
    }

    void pickOutcomes()
    {
        QFETCH(QString, latest);
        QFETCH(QString, date);
        QFETCH(Tone::Value, tone);
        QFETCH(QString, icon);
        QFETCH(QString, message);
        QFETCH(bool, opens);
        const qint64 mina = addConfessor(QStringLiteral("مينا"));
        if (!latest.isEmpty())
            fixture().addConfession(mina, m_priestId, date, "10:00", latest);
        SelectConfessorStepScreenState s(nullptr, m_world->collaborators());
        // Two days after today, so the date handed to the form cannot be mistaken for the clock's.
        // The check's answer does not depend on it.
        s.setDate(QStringLiteral("2025-03-12"));
        QVERIFY(settled(s));
        QSignalSpy requests(&s, &ScreenState::navigationRequested);
        QSignalSpy messages(&s, &ScreenState::message);

        holdDatabaseWorker(); // the answer cannot arrive inside the pick
        s.pick(mina);
        QCOMPARE(s.chosenId(), mina);
        QVERIFY(s.checking());
        QTRY_VERIFY(!s.checking());
        QVERIFY(s.hasResult());
        QCOMPARE(s.resultTone(), tone);
        QCOMPARE(s.resultIcon(), icon);
        QCOMPARE(s.resultMessage(), message);

        s.continueToForm();
        // A refusal keeps the form closed and sends no message either, as the next line expects.
        QCOMPARE(requests.count(), opens ? 1 : 0);
        QCOMPARE(messages.count(), 0); // the card says why
        if (opens) {
            const Request r = requestAt(requests, 0);
            QCOMPARE(r.route, QStringLiteral("/confessions/record"));
            QCOMPARE(r.arguments, QVariantMap({{"date", "2025-03-12"}, {"confessorId", mina}}));
            // The step does wait for the form, unlike the day list, whose requests carry 0. The id
            // is what deliverResult() needs later.
            QVERIFY(r.requestId > 0);
        }
    }

    // A refused answer holds the button until the next pick's answer replaces
    // it; a check still running holds nothing by itself.
    void aRefusedAnswerHoldsUntilTheNextArrives()
    {
        const qint64 refused = addConfessor(QStringLiteral("بطرس"));
        const qint64 allowed = addConfessor(QStringLiteral("مينا"));
        // A pending booking makes every check of this confessor come back as a Warning, the
        // refusal used below.
        fixture().addConfession(refused, m_priestId, "2025-03-01", "10:00", "pending");
        SelectConfessorStepScreenState s(nullptr, m_world->collaborators());
        QVERIFY(settled(s));
        QSignalSpy requests(&s, &ScreenState::navigationRequested);

        // No answer yet: the form opens.
        holdDatabaseWorker(300);
        s.pick(allowed);
        QVERIFY(s.checking());
        QVERIFY(!s.hasResult());
        s.continueToForm();
        QCOMPARE(requests.count(), 1);
        QTRY_VERIFY(!s.checking());

        s.pick(refused);
        QTRY_VERIFY(!s.checking());
        QCOMPARE(s.resultTone(), Tone::Warning);

        // Slows the next answer, so the checks that follow see the state in between: the new
        // confessor is chosen, yet the answer on show still belongs to the former one.
        holdDatabaseWorker(300);
        s.pick(allowed);
        QCOMPARE(s.chosenId(), allowed);
        QVERIFY(s.checking());
        QCOMPARE(s.resultTone(), Tone::Warning); // still the refusal
        s.continueToForm();
        // Still the one request from the first part: the old refusal blocks although the new
        // choice would be allowed.
        QCOMPARE(requests.count(), 1);

        QTRY_VERIFY(!s.checking());
        QCOMPARE(s.resultTone(), Tone::Success);
        s.continueToForm();
        QCOMPARE(requests.count(), 2);
        // The second request must carry the confessor now chosen, not the refused one.
        QCOMPARE(requestAt(requests, 1).arguments.value("confessorId").toLongLong(), allowed);
    }

    void aFailingCheckShowsNothing()
    {
        const qint64 mina = addConfessor(QStringLiteral("مينا"));
        SelectConfessorStepScreenState s(nullptr, m_world->collaborators());
        QVERIFY(settled(s));
        s.pick(mina);
        QTRY_VERIFY(!s.checking());
        QCOMPARE(s.resultTone(), Tone::Success);
        // Broken after one good answer, so that there is a Success on show which the failing check
        // could wrongly clear.
        fixture().db().execute(QStringLiteral("ALTER TABLE confessions RENAME TO elsewhere"));
        QSignalSpy messages(&s, &ScreenState::message);
        s.pick(mina);
        // checking() stays true after a failure, so waiting for it to end, as the other tests do,
        // would run into the timeout.
        QTest::qWait(300);
        QCOMPARE(messages.count(), 0);
        QVERIFY(s.checking());                              // the progress stays
        QCOMPARE(s.resultTone(), Tone::Success); // and so does the last answer
    }

    void theFormsAnswerClosesTheStep_data()
    {
        // What the form hands back when it closes. An invalid QVariant stands for leaving it
        // without an answer; of the three, just true closes the step.
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("saved") << QVariant(true) << true;
        QTest::newRow("back") << QVariant() << false;
        QTest::newRow("false") << QVariant(false) << false;
    }

    void theFormsAnswerClosesTheStep()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, closes);
        const qint64 mina = addConfessor(QStringLiteral("مينا"));
        SelectConfessorStepScreenState s(nullptr, m_world->collaborators());
        QVERIFY(settled(s));
        s.pick(mina);
        QTRY_VERIFY(!s.checking());
        QSignalSpy requests(&s, &ScreenState::navigationRequested);
        QSignalSpy closings(&s, &ScreenState::closeRequested);
        s.continueToForm();
        QCOMPARE(requests.count(), 1);
        // Plays the part of the navigation: the answer goes back under the id the request was sent
        // with.
        s.deliverResult(requestAt(requests, 0).requestId, answer);
        QCOMPARE(closings.count(), closes ? 1 : 0);
        // The step passes true on to whoever opened it, so a saved booking closes both screens'
        // work with the same answer.
        if (closes)
            QCOMPARE(closings.at(0).at(0), QVariant(true));
    }
};

// Creates the application object whose event loop the waits above run on. The .moc include after
// it is needed because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestDayScreens)
#include "tst_day_screens.moc"
