// The two booking checks: the one made when a confessor is picked (latest
// confession, counted to now) and the form's rule before saving (every
// confession, counted to the form's day). Whole days are elapsed time over 24
// hours, so the tables include days around Berlin's clock changes, where 20
// calendar days are 19 whole days (spring) or 19 calendar days are 20 (autumn).
#include "confession_fixture.h"
#include "models/booking_validation_result.h"
#include "services/booking_rules.h"
#include "services/database_service.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QtTest>

using namespace TestSupport;

namespace {
// Says which confessor and priest ids World::store() writes on a row. OtherPriest keeps the
// confessor under test and swaps the priest, and OtherConfessor does the reverse, so a check that
// drops either filter finds a row it should not see.
enum Owner { Mine, OtherPriest, OtherConfessor };

struct Stored {
    // Kept as text and handed to the fixture as it is, so a case can also store a date that cannot
    // be parsed, as unreadableStoredDateFailsBothChecks() does.
    QString date;
    QString status;
    // The default lets most rows be written with two values, date and status.
    Owner owner = Mine;
};
using StoredList = QList<Stored>;

// Builds a local time, so the moment it names depends on the zone set in initTestCase(). The data
// functions run after that, which is why they can call this for the days around the clock changes.
DateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return DateTime::fromLocal(QDate(y, m, d), QTime(h, min, s));
}

// The expected messages are spelled out here instead of being read from the code under test, so a
// change of wording makes the cases fail.
const QString kAllowedText = QStringLiteral("متاح للحجز");
const QString kMissedText = QStringLiteral("آخر اعتراف لم يتم حضوره — يمكن الحجز الآن");
const QString kPendingText = QStringLiteral("لديك حجز اعتراف بالفعل");
// The number is 20 minus the whole days elapsed since the completed confession: 0 days gives 20,
// 19 days gives 1, and a date ahead counts as negative, so minus 2 gives 22.
QString cooldownText(int days)
{
    return QStringLiteral("لا يمكن الحجز الآن — متبقي %1 يوم على الموعد القادم").arg(days);
}

// Two priests, the confessor under test and a second confessor of the same priest.
// Another priest's rows are about the confessor under test: only the priest differs.
struct World {
    // Priests are added before confessors because addConfessor() needs the id of the priest. Both
    // confessors belong to the first priest.
    explicit World(const TempAppData &appData) : fx(appData)
    {
        priest = fx.addPriest("a@x.eg");
        otherPriest = fx.addPriest("b@x.eg");
        confessor = fx.addConfessor(priest, "مينا");
        otherConfessor = fx.addConfessor(priest, "مارينا");
    }

    // Adds the rows in list order and returns their ids in the same order, so an index into the
    // list is also an index into the ids. Every row gets the time 10:00, which leaves insertion
    // order as the only difference between two rows of one date.
    QList<qint64> store(const StoredList &rows)
    {
        QList<qint64> ids;
        for (const Stored &s : rows) {
            const qint64 confessorId = s.owner == OtherConfessor ? otherConfessor : confessor;
            const qint64 priestId = s.owner == OtherPriest ? otherPriest : priest;
            ids.append(fx.addConfession(confessorId, priestId, s.date, "10:00", s.status, 30));
        }
        return ids;
    }

    ConfessionFixture fx;
    // Filled in by the constructor body, once the fixture exists.
    qint64 priest = 0, otherPriest = 0, confessor = 0, otherConfessor = 0;
};
} // namespace

// QtTest keeps column values in QVariant, so both types must be known to the meta-type system
// before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(Stored)
Q_DECLARE_METATYPE(StoredList)

class TestBookingRules : public QObject {
    Q_OBJECT

private slots:
    // The zone comes first because every later date is local. The world is built on the
    // application data, so that has to exist before it.
    void initTestCase()
    {
        setTimeZone("Europe/Berlin");
        m_appData = std::make_unique<TempAppData>();
        m_world = std::make_unique<World>(*m_appData);
    }
    void cleanupTestCase()
    {
        // Reverse order of creation: the world's fixture was built on the application data and
        // must go while that is still there.
        m_world.reset();
        m_appData.reset();
    }
    // One file for all cases; each case starts without confessions.
    void init() { m_world->fx.db().execute("DELETE FROM confessions"); }
    // Both table tests pin the clock. Without the reset, a pinned time would carry over into the
    // next case.
    void cleanup() { TestSupport::clock().reset(); }

    // An empty pendingDate or lastCompletedDate means that the result must leave that optional
    // unset.
    void pickTimeCheck_data()
    {
        QTest::addColumn<StoredList>("rows");
        QTest::addColumn<DateTime>("now");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("pendingDate");
        QTest::addColumn<QString>("lastCompletedDate");

        // A time well inside the day makes the distance to a future midnight a fraction of a day,
        // which the rows with dates ahead need to show how the division rounds.
        const DateTime afternoon = at(2025, 6, 15, 15);
        QTest::newRow("no confessions")
            << StoredList{} << afternoon << "allowed" << kAllowedText << ""
            << "";
        // A pending confession has no age limit in this check. The form's rule lets the same row
        // through.
        QTest::newRow("pending 40 days ago still refuses")
            << StoredList{{"2025-05-06", "pending"}} << afternoon << "pending" << kPendingText
            << "2025-05-06"
            << "";
        QTest::newRow("pending in the future") << StoredList{{"2025-09-01", "pending"}} << afternoon
                                               << "pending" << kPendingText << "2025-09-01"
                                               << "";
        // Had the completed row of 10 June counted, 5 elapsed days would have left a cooldown of
        // 15. The missed row is later, and it alone decides.
        QTest::newRow("latest missed, a completed before it")
            << StoredList{{"2025-06-10", "completed"}, {"2025-06-12", "missed"}} << afternoon
            << "missed_allowed" << kMissedText << ""
            << "";
        // The pending row is inserted last but is 11 days older, so ordering by id would wrongly
        // refuse here.
        QTest::newRow("latest by date, not by insertion")
            << StoredList{{"2025-06-12", "missed"}, {"2025-06-01", "pending"}} << afternoon
            << "missed_allowed" << kMissedText << ""
            << "";
        // Date and time are equal, so the higher id decides. The next case swaps the two rows and
        // gets the opposite answer.
        QTest::newRow("same date: the later recorded, missed")
            << StoredList{{"2025-06-12", "pending"}, {"2025-06-12", "missed"}} << afternoon
            << "missed_allowed" << kMissedText << ""
            << "";
        QTest::newRow("same date: the later recorded, pending")
            << StoredList{{"2025-06-12", "missed"}, {"2025-06-12", "pending"}} << afternoon
            << "pending" << kPendingText << "2025-06-12"
            << "";
        QTest::newRow("completed today") << StoredList{{"2025-06-15", "completed"}} << afternoon
                                         << "cooldown" << cooldownText(20) << ""
                                         << "2025-06-15";
        // From 27 May 00:00 to 15 June 00:00 is exactly 19 days, so one day is left. The next case
        // adds 23:59 hours and is still at 19, because part of a day does not count.
        QTest::newRow("completed 19 days ago, at midnight")
            << StoredList{{"2025-05-27", "completed"}} << at(2025, 6, 15) << "cooldown"
            << cooldownText(1) << ""
            << "2025-05-27";
        QTest::newRow("completed 19 days ago, at 23:59")
            << StoredList{{"2025-05-27", "completed"}} << at(2025, 6, 15, 23, 59) << "cooldown"
            << cooldownText(1) << ""
            << "2025-05-27";
        // One second short of 20 full days still leaves a day to wait. The case after it moves on
        // that one second and is allowed.
        QTest::newRow("completed 20 days ago, a second before midnight")
            << StoredList{{"2025-05-26", "completed"}} << at(2025, 6, 14, 23, 59, 59) << "cooldown"
            << cooldownText(1) << ""
            << "2025-05-26";
        QTest::newRow("completed 20 days ago, from midnight")
            << StoredList{{"2025-05-26", "completed"}} << at(2025, 6, 15) << "allowed"
            << kAllowedText << ""
            << "";
        // The quotient is cut towards zero: minus 9 hours becomes 0 days and leaves 20. Rounding
        // down would give minus 1 and a message with 21.
        QTest::newRow("completed tomorrow: minus 9 hours is 0 days")
            << StoredList{{"2025-06-16", "completed"}} << afternoon << "cooldown"
            << cooldownText(20) << ""
            << "2025-06-16";
        // 18 June 00:00 is 57 hours ahead, or minus 2.375 days, which is cut to minus 2, and 20 +
        // 2 = 22.
        QTest::newRow("completed 3 days ahead, checked at 15:00")
            << StoredList{{"2025-06-18", "completed"}} << afternoon << "cooldown"
            << cooldownText(22) << ""
            << "2025-06-18";
        // The completed row is 45 days old, so it no longer holds the booking back. Seeing the
        // other priest's row would turn the answer into pending.
        QTest::newRow("another priest's later pending is not looked at")
            << StoredList{{"2025-05-01", "completed"}, {"2025-06-14", "pending", OtherPriest}}
            << afternoon << "allowed" << kAllowedText << ""
            << "";
        QTest::newRow("another confessor's pending is not looked at")
            << StoredList{{"2025-06-14", "pending", OtherConfessor}} << afternoon << "allowed"
            << kAllowedText << ""
            << "";
        // Status codes are compared exactly. The capital P matches no code, and such a row does
        // not block a booking.
        QTest::newRow("unknown status")
            << StoredList{{"2025-06-14", "Pending"}} << afternoon << "allowed" << kAllowedText << ""
            << "";
        // 2025-03-30: clocks go forward; 20 calendar days hold only 19 d 23 h.
        QTest::newRow("spring change, 20 calendar days at 00:30")
            << StoredList{{"2025-03-11", "completed"}} << at(2025, 3, 31, 0, 30) << "cooldown"
            << cooldownText(1) << ""
            << "2025-03-11";
        // The lost hour is made up at 01:00, when exactly 20 times 24 hours have passed since 11
        // March 00:00. At 00:30 it was 19 days and 23.5 hours.
        QTest::newRow("spring change, 20 calendar days at 01:00")
            << StoredList{{"2025-03-11", "completed"}} << at(2025, 3, 31, 1) << "allowed"
            << kAllowedText << ""
            << "";
        // 2025-10-26: clocks go back; that day lasts 25 hours.
        QTest::newRow("autumn change, 19 calendar days at 22:59")
            << StoredList{{"2025-10-07", "completed"}} << at(2025, 10, 26, 22, 59) << "cooldown"
            << cooldownText(1) << ""
            << "2025-10-07";
        // The extra hour brings the 20th full day forward to 23:00 on the 19th calendar day. At
        // 22:59 one minute was missing.
        QTest::newRow("autumn change, 19 calendar days at 23:00")
            << StoredList{{"2025-10-07", "completed"}} << at(2025, 10, 26, 23) << "allowed"
            << kAllowedText << ""
            << "";
    }

    void pickTimeCheck()
    {
        QFETCH(StoredList, rows);
        QFETCH(DateTime, now);
        QFETCH(QString, pendingDate);
        QFETCH(QString, lastCompletedDate);
        World &world = *m_world;
        world.store(rows);
        // The check takes no time argument and counts to the application's clock, so the clock
        // must be pinned before the call.
        TestSupport::clock().setNow(now);

        const BookingValidationResult r = await(
            TestSupport::database().validateConfessionBooking(world.confessor, world.priest));

        QTEST(r.type, "type");
        QTEST(r.message, "message");
        // Ties the flag to the type: both allowed types set it, and pending and cooldown leave it
        // off.
        QCOMPARE(r.isAllowed, r.type == "allowed" || r.type == "missed_allowed");
        // The stored day comes back as local midnight. An unset optional is turned into an empty
        // text, so rows with an empty column also prove that no date was set.
        QCOMPARE(r.pendingDate ? r.pendingDate->toIso8601() : QString(),
                 pendingDate.isEmpty() ? QString() : pendingDate + "T00:00:00.000");
        QCOMPARE(r.lastCompletedDate ? r.lastCompletedDate->toIso8601() : QString(),
                 lastCompletedDate.isEmpty() ? QString() : lastCompletedDate + "T00:00:00.000");
    }

    // The answers fit a reading from the newest row down that stops at the first refusal. A row on
    // the form's day refuses whatever its status, a pending row refuses within 20 days on either
    // side, and a completed row refuses when fewer than 20 days have passed since it, which
    // includes all dates ahead.
    void formRule_data()
    {
        QTest::addColumn<StoredList>("rows");
        QTest::addColumn<DateTime>("formDate");
        QTest::addColumn<int>("edited");     // index into rows, -1 for a new confession
        QTest::addColumn<QString>("answer"); // empty: the booking may be saved

        const QString sameDay = BookingRules::kSameDay;
        const QString pending = BookingRules::kPendingNear;
        const QString cooldown = BookingRules::kCooldown;
        // The form's day carries the time of day it was opened at; only its date counts.
        const DateTime today = at(2025, 6, 15, 10);

        QTest::newRow("no confessions") << StoredList{} << today << -1 << "";
        QTest::newRow("pending 40 days ago")
            << StoredList{{"2025-05-06", "pending"}} << today << -1 << "";
        QTest::newRow("missed 5 days ago")
            << StoredList{{"2025-06-10", "missed"}} << today << -1 << "";
        // A missed confession does not hold back later days, yet it still occupies its own day.
        QTest::newRow("missed the same day")
            << StoredList{{"2025-06-15", "missed"}} << today << -1 << sameDay;
        QTest::newRow("completed the same day: same-day message first")
            << StoredList{{"2025-06-15", "completed"}} << today << -1 << sameDay;
        QTest::newRow("completed 19 days before")
            << StoredList{{"2025-05-27", "completed"}} << today << -1 << cooldown;
        QTest::newRow("completed 20 days before")
            << StoredList{{"2025-05-26", "completed"}} << today << -1 << "";
        QTest::newRow("completed 3 days after")
            << StoredList{{"2025-06-18", "completed"}} << today << -1 << cooldown;
        // The distance keeps its sign for completed rows: minus 40 is below 20, so a completed
        // confession ahead refuses however far off it is.
        QTest::newRow("completed 40 days after")
            << StoredList{{"2025-07-25", "completed"}} << today << -1 << cooldown;
        QTest::newRow("pending 19 days after")
            << StoredList{{"2025-07-04", "pending"}} << today << -1 << pending;
        // Also shows that the opening time is dropped. Counted from 10:00, 5 July 00:00 is only 19
        // days and 14 hours away, and the row would be refused.
        QTest::newRow("pending 20 days after")
            << StoredList{{"2025-07-05", "pending"}} << today << -1 << "";
        QTest::newRow("pending 19 days before")
            << StoredList{{"2025-05-27", "pending"}} << today << -1 << pending;
        QTest::newRow("pending 20 days before")
            << StoredList{{"2025-05-26", "pending"}} << today << -1 << "";
        // The confession being edited is left out of the comparison, otherwise no saved confession
        // could be saved again on its own day.
        QTest::newRow("edited confession alone on the day")
            << StoredList{{"2025-06-15", "pending"}} << today << 0 << "";
        // Only the edited id is skipped. The second row of that day still refuses.
        QTest::newRow("edited confession and another on the same day")
            << StoredList{{"2025-06-15", "pending"}, {"2025-06-15", "completed"}} << today << 0
            << sameDay;
        QTest::newRow("edited completed confession moved 5 days on")
            << StoredList{{"2025-06-10", "completed"}} << today << 0 << "";
        // The row of 15 June alone would give the same-day message, but the completed row of 18
        // June is newer and is met first.
        QTest::newRow("newest row decides: completed after, missed on the day")
            << StoredList{{"2025-06-15", "missed"}, {"2025-06-18", "completed"}} << today << -1
            << cooldown;
        QTest::newRow("newest row decides: pending after, completed before")
            << StoredList{{"2025-06-10", "completed"}, {"2025-06-25", "pending"}} << today << -1
            << pending;
        QTest::newRow("another priest's row on the day")
            << StoredList{{"2025-06-15", "completed", OtherPriest}} << today << -1 << "";
        QTest::newRow("another confessor's row on the day")
            << StoredList{{"2025-06-15", "completed", OtherConfessor}} << today << -1 << "";
        // Midnight to midnight is 19 days and 23 hours here, which counts as 19. The autumn rows
        // below span 20 days and 1 hour and count as 20.
        QTest::newRow("spring change: 20 calendar days are 19 whole days")
            << StoredList{{"2025-03-11", "completed"}} << at(2025, 3, 31, 10) << -1 << cooldown;
        QTest::newRow("spring change: pending 20 calendar days after")
            << StoredList{{"2025-03-31", "pending"}} << at(2025, 3, 11, 10) << -1 << pending;
        QTest::newRow("autumn change: completed 20 calendar days before")
            << StoredList{{"2025-10-07", "completed"}} << at(2025, 10, 27, 10) << -1 << "";
        QTest::newRow("autumn change: pending 20 calendar days after")
            << StoredList{{"2025-10-27", "pending"}} << at(2025, 10, 7, 10) << -1 << "";
    }

    void formRule()
    {
        QFETCH(StoredList, rows);
        QFETCH(DateTime, formDate);
        QFETCH(int, edited);
        QFETCH(QString, answer);
        World &world = *m_world;
        const QList<qint64> ids = world.store(rows);
        // The form rule counts to the form's day, never to now.
        TestSupport::clock().setNow(at(2030, 1, 1));

        // A new confession passes no id. For an edit, the id comes from the position that store()
        // kept.
        const auto refusal = await(TestSupport::database().validateFormBooking(
            world.confessor, formDate, edited < 0 ? std::nullopt : std::optional(ids.at(edited)),
            world.priest));

        QCOMPARE(refusal.value_or(QString()), answer);
        // value_or() alone would let a refusal with an empty text pass for no refusal, so the
        // optional itself is compared too.
        QCOMPARE(refusal.has_value(), !answer.isEmpty());
    }

    // The stored row would refuse this day if both ids were given, so an empty answer can only
    // come from the missing confessor.
    void formRuleWithoutConfessorOrPriest()
    {
        World &world = *m_world;
        world.store({{"2025-06-15", "completed"}});
        const DateTime day = at(2025, 6, 15);

        QCOMPARE(await(TestSupport::database().validateFormBooking(std::nullopt, day,
                                                                       std::nullopt, world.priest)),
                 std::optional<QString>());
        // With both ids missing there is still no refusal: the missing confessor is decided before
        // the missing priest.
        QCOMPARE(await(TestSupport::database().validateFormBooking(std::nullopt, day,
                                                                       std::nullopt, std::nullopt)),
                 std::optional<QString>());
        // A missing priest is answered with a refusal text, not with a failed call.
        QCOMPARE(await(TestSupport::database().validateFormBooking(world.confessor, day,
                                                                       std::nullopt, std::nullopt)),
                 std::optional<QString>("خطأ فى بيانات الكاهن"));
    }

    // A row whose date cannot be read makes the call fail with the parser's message. It is not
    // skipped, since skipping it could allow a booking that the row should have blocked.
    void unreadableStoredDateFailsBothChecks()
    {
        World &world = *m_world;
        world.store({{"15/06/2025", "completed"}});

        const QString expected = "FormatException: Invalid date format: 15/06/2025";
        QCOMPARE(failureOf(TestSupport::database().validateConfessionBooking(world.confessor,
                                                                                 world.priest)),
                 expected);
        QCOMPARE(failureOf(TestSupport::database().validateFormBooking(
                     world.confessor, at(2025, 6, 15), std::nullopt, world.priest)),
                 expected);
    }

    // Each constructor sets only the date that belongs to its type and leaves the other unset. The
    // 7 goes into the message as given, with no counting.
    void namedConstructorsCarryTheirDate()
    {
        const DateTime day = at(2025, 6, 1);
        const auto pending = BookingValidationResult::pending(day);
        QCOMPARE(pending.pendingDate, std::optional(day));
        QVERIFY(!pending.lastCompletedDate);
        const auto cooldown = BookingValidationResult::cooldown(day, 7);
        QCOMPARE(cooldown.message, cooldownText(7));
        QCOMPARE(cooldown.lastCompletedDate, std::optional(day));
        QVERIFY(!cooldown.pendingDate);
        QVERIFY(!cooldown.isAllowed && !pending.isAllowed);
    }

private:
    // Declared before the world so that, if cleanupTestCase() never ran, member destruction in
    // reverse order would still take the world down first.
    std::unique_ptr<TempAppData> m_appData;
    std::unique_ptr<World> m_world;
};

QTEST_GUILESS_MAIN(TestBookingRules)
#include "tst_booking_rules.moc"
