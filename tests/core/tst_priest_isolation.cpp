// One priest acting with another priest's ids: every operation of the database
// service, called as priest A with priest B's confessor and confession ids,
// neither shows B's rows nor changes them.
#include "confession_fixture.h"
#include "confessor_fixture.h"
#include "models/booking_validation_result.h"
#include "models/confession.h"
#include "models/confessor.h"
#include "models/day_confession.h"
#include "models/priest.h"
#include "models/statistics_snapshot.h"
#include "models/time_conflict.h"
#include "services/database_service.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QtTest>

using namespace TestSupport;

namespace {
// Both priests book on this one day, so every query by date has rows of both to choose between.
const QString kToday = QStringLiteral("2025-03-07");
// Carried by B's confessor alone; finding it in a result of A's means a leak.
const QString kSecretName = QStringLiteral("سري بطرس");

// Keeps the list's order and duplicates, so one comparison checks who was returned, how many and
// in which order.
QStringList namesOf(const QList<Confessor> &list)
{
    QStringList out;
    for (const Confessor &c : list)
        out.append(c.fullName);
    return out;
}
} // namespace

class TestPriestIsolation : public QObject {
    Q_OBJECT

    std::unique_ptr<TempAppData> m_appData;
    // Built on *m_appData and declared after it, so that even default destruction releases the
    // fixture first.
    std::unique_ptr<ConfessionFixture> m_fx;

    // Everything of priest B in the file, as stored.
    QList<Rows> rowsOfB(qint64 b)
    {
        SqliteConnection &db = m_fx->db();
        // Whole rows in id order: a change to any column, a lost row or an added one makes two
        // calls differ, while the order SQLite happens to read in does not.
        return {db.query("SELECT * FROM priests WHERE id = ?", {b}),
                db.query("SELECT * FROM confessors WHERE priest_id = ? ORDER BY id", {b}),
                db.query("SELECT * FROM confessions WHERE priest_id = ? ORDER BY id", {b}),
                db.query("SELECT * FROM spiritual_laws WHERE priest_id = ? ORDER BY id", {b}),
                db.query("SELECT * FROM spiritual_notes WHERE priest_id = ? ORDER BY id", {b})};
    }

private slots:
    void initTestCase() { setTimeZone("Africa/Cairo"); }

    void init()
    {
        // Pinned before the fixtures are built, so nothing in the test depends on the real date.
        TestSupport::clock().setNow(DateTime::parse(kToday + "T10:00:00"));
        m_appData = std::make_unique<TempAppData>();
        m_fx = std::make_unique<ConfessionFixture>(*m_appData);
    }

    void cleanup()
    {
        // The fixture holds the open database connection, so it goes before the data it was built
        // on.
        m_fx.reset();
        m_appData.reset();
        TestSupport::clock().reset();
    }

    // Seeds both priests, keeps a copy of B's rows, runs the service as A, and compares B's rows
    // again at the end. Return values show what A is told; the last comparison shows what was
    // really written.
    void anotherPriestsIdsActAsMissing()
    {
        auto &service = TestSupport::database();
        // The fixture's own connection goes round the service, so it can store and read rows that
        // the service would refuse to A.
        SqliteConnection &db = m_fx->db();
        const qint64 a = m_fx->addPriest("a@example.com");
        const qint64 b = m_fx->addPriest("b@example.com");
        const qint64 mine = m_fx->addConfessor(a, QStringLiteral("مينا"));
        const qint64 ours = m_fx->addConfession(mine, a, kToday, "09:00", "pending", 30);
        const qint64 his = m_fx->addConfessor(b, kSecretName);
        db.execute("UPDATE confessors SET additional_notes = 'سر' WHERE id = ?", {his});
        const qint64 hisToday = m_fx->addConfession(his, b, kToday, "11:00", "pending", 30);
        const qint64 hisEarlier = m_fx->addConfession(his, b, "2025-03-01", "10:00", "completed");
        db.execute("INSERT INTO spiritual_laws (confessor_id, priest_id) VALUES (?, ?)", {his, b});
        db.execute("INSERT INTO spiritual_notes (confessor_id, priest_id, note_text) "
                   "VALUES (?, ?, 'سر')",
                   {his, b});
        // A row of A's naming B's confessor, as a file written before stores
        // checked it may hold: B's confessor must not show through it either.
        m_fx->addConfession(his, a, kToday, "13:00", "pending", 30);
        // Taken once all seeding is done, since a later direct write to B's rows would fail the
        // final comparison. The 13:00 row is not in it: its priest_id is A's.
        const QList<Rows> before = rowsOfB(b);

        // ---- the register -------------------------------------------------
        QCOMPARE(namesOf(await(service.getConfessorsByPriestId(a))), QStringList({"مينا"}));
        // The wildcard fits every name, so only the limit to A's own rows keeps B's confessor out.
        QCOMPARE(namesOf(await(service.searchConfessors(a, "%"))), QStringList({"مينا"}));
        QCOMPARE(namesOf(await(service.searchConfessors(a, kSecretName))), QStringList());
        QVERIFY(!await(service.getConfessorById(his, a)));

        // Read directly, because the service gives A no such record. It starts with B's id as its
        // priest.
        Confessor hisRecord =
            Confessor::fromRow(db.query("SELECT * FROM confessors WHERE id = ?", {his}).first());
        hisRecord.fullName = QStringLiteral("اسم جديد");
        QCOMPARE(await(service.updateConfessor(hisRecord, a)), 0);
        // With the record now naming A, only the stored row can still tell that the confessor is
        // B's.
        hisRecord.priestId = a; // and taking him over
        QCOMPARE(await(service.updateConfessor(hisRecord, a)), 0);
        QCOMPARE(await(service.deleteConfessor(his, a)), 0);
        // A confessor of A's own, claimed for B, stays A's.
        Confessor mineRecord = *await(service.getConfessorById(mine, a));
        mineRecord.priestId = b;
        // One row is updated, yet its priest_id stays A's: the claim in the record is ignored, not
        // refused.
        QCOMPARE(await(service.updateConfessor(mineRecord, a)), 1);
        QCOMPARE(db.scalar("SELECT priest_id FROM confessors WHERE id = ?", {mine}).toLongLong(),
                 a);
        // A's second confessor, counted in the dashboard's total below.
        await(service.insertConfessor(sampleConfessor(a, QStringLiteral("مرقس"))));

        // ---- confessions --------------------------------------------------
        Confession booking;
        booking.confessorId = his;
        booking.priestId = a;
        booking.confessionDate = DateTime::parse(kToday);
        // 15:00 overlaps none of the day's bookings (09:00, 11:00 and 13:00, 30 minutes each), so
        // a refusal comes from the ids and not from the time.
        booking.confessionTime = {15, 0};
        booking.status = "pending";
        booking.createdAt = TestSupport::clock().now();
        const QString refused = failureOf(service.insertConfession(booking));
        // The text is kept because the later refusals must read exactly the same.
        QVERIFY2(refused.startsWith("Exception: "), qPrintable(refused));
        // Nor A's confessor booked in B's name.
        booking.confessorId = mine;
        booking.priestId = b;
        QCOMPARE(failureOf(service.insertConfession(booking)), refused);

        Confession hisConfession = Confession::fromRow(
            db.query("SELECT * FROM confessions WHERE id = ?", {hisToday}).first());
        hisConfession.confessionNotes = QStringLiteral("كتابة فوقها");
        QCOMPARE(failureOf(service.updateConfession(hisConfession, a)), refused);
        hisConfession.confessorId = mine; // his row, but a confessor of A's
        // Two different outcomes: naming B's confessor fails with the message, while naming A's
        // own gets past that and then matches no confession of A's, hence 0 rows.
        QCOMPARE(await(service.updateConfession(hisConfession, a)), 0);
        // A's own confession moved to B's confessor is refused.
        Confession ourConfession = Confession::fromRow(
            db.query("SELECT * FROM confessions WHERE id = ?", {ours}).first());
        ourConfession.confessorId = his;
        QCOMPARE(failureOf(service.updateConfession(ourConfession, a)), refused);
        QCOMPARE(await(service.deleteConfession(hisToday, a)), 0);
        QCOMPARE(await(service.deleteConfession(hisEarlier, a)), 0);

        const QList<DayConfession> today =
            await(service.getConfessionsForDate(a, DateTime::parse(kToday)));
        // A has two rows that day, 09:00 and 13:00; the second names B's confessor and is left
        // out.
        QCOMPARE(today.size(), 1);
        QCOMPARE(today.first().id, ours);
        // Empty although A's own 13:00 row carries this confessor's id.
        QVERIFY(await(service.getConfessionsByConfessorId(his, a)).isEmpty());
        QVERIFY(await(service.getConfessionsByConfessor(his, a)).isEmpty());

        // ---- booking rules ------------------------------------------------
        // B's pending booking of his confessor is not A's to know of.
        QVERIFY(await(service.validateConfessionBooking(his, a)) ==
                BookingValidationResult::kAllowed);
        QCOMPARE(await(service.validateFormBooking(his, DateTime::parse(kToday), hisToday, a)),
                 std::optional<QString>());
        // Asks for exactly the slot B's pending booking fills, 11:00 for 30 minutes; a conflict
        // would tell A about B's day.
        const TimeConflict atHisTime =
            await(service.validateTimeConflict(DateTime::parse(kToday), hisToday, 30, {11, 0}, a));
        QVERIFY(!atHisTime.conflict);

        // ---- the dashboard ------------------------------------------------
        const StatisticsSnapshot s =
            await(service.readDashboardStatistics(a, TestSupport::clock().now()));
        // The confessor seeded at the start and the one inserted through the service; B's is not
        // counted.
        QCOMPARE(s.totalConfessors, 2);
        QCOMPARE(s.todayBookings, 2); // both of A's rows
        // The 13:00 row counts as a booking but is not listed, as listing it would show the name
        // of B's confessor.
        QCOMPARE(s.upcomingConfessions.size(), 1);
        QCOMPARE(s.upcomingConfessions.first().fullName, QStringLiteral("مينا"));

        // ---- the account --------------------------------------------------
        QVERIFY(await(service.getPriestById(a)));
        QVERIFY(await(service.getPriestByEmail("a@example.com")));
        QVERIFY(!await(service.verifyCurrentPassword("x", a)));
        QVERIFY(await(service.updatePriestPassword(a, "Abcdef1!")));
        QCOMPARE(await(service.updatePriestProfile(a, "اسم", "010", "011")), 1);
        // A new priest gets a row and an id of its own, so B's rows stay as they were.
        await(service.insertPriest(samplePriestRecord("c@example.com")));

        // Must stay last: it also catches a write that reached B's rows while the call reported 0
        // or an error.
        QCOMPARE(rowsOfB(b), before);
    }
};

QTEST_GUILESS_MAIN(TestPriestIsolation)
#include "tst_priest_isolation.moc"
