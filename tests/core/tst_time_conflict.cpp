// The time-conflict rule: whether a start time and length overlap another
// confession of the same priest on the same day, and which time is suggested.
#include "confession_fixture.h"
#include "models/confession.h"
#include "models/time_conflict.h"
#include "services/database_service.h"
#include "test_support.h"

#include <QtTest>

using namespace TestSupport;

namespace {
// Turns each table row into stored confessions, asks validateTimeConflict about one day, start,
// length and priest, and compares the answer. One fixture with two priests and one confessor
// serves the whole run, while the confessions table is emptied before each test and row, so no
// booking leaks into the next. The ids of the stored rows are kept in list order, which lets a row
// name the edited confession by index. Two further tests settle which of several overlaps is named
// and what an unparsable stored time does to the whole check.
struct Booked {
    QString time;
    int duration = -1; // -1: stored without duration
    QString status = QStringLiteral("pending");
    // Stores the row under m_otherPriest. The question is always asked for m_priest, so such a row
    // must not count.
    bool otherPriest = false;
    // The same day as kDay below. A table row asking about another day has to give its own date
    // here, as the clock-change row does.
    QString date = QStringLiteral("2025-06-15");
};
using BookedList = QList<Booked>;

// Expected answer: empty `next` for no conflict.
struct Answer {
    QString next;
    QString time;
    int duration = 0;
};
} // namespace

// These macros specialise a Qt template, so they stand at global scope, outside the unnamed
// namespace. They let the types travel through test data columns.
Q_DECLARE_METATYPE(Booked)
Q_DECLARE_METATYPE(BookedList)
Q_DECLARE_METATYPE(Answer)

class TestTimeConflict : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A zone with daylight saving: the day is cut from its local date.
        setTimeZone("Europe/Berlin");
        // The fixture is built on this data, so it has to exist first.
        m_appData = std::make_unique<TempAppData>();
        m_fx = std::make_unique<ConfessionFixture>(*m_appData);
        m_priest = m_fx->addPriest("a@x.eg");
        m_otherPriest = m_fx->addPriest("b@x.eg");
        // Registered with m_priest, yet also booked with the other priest below: the rule looks at
        // the priest of the confession.
        m_confessor = m_fx->addConfessor(m_priest, "مينا");
    }
    void cleanupTestCase()
    {
        // Reverse order of creation, so the fixture never outlives the data it was built on.
        m_fx.reset();
        m_appData.reset();
    }
    // Qt Test calls this before each data row too, not just once per test function.
    void init() { m_fx->db().execute("DELETE FROM confessions"); }

    void conflict_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<BookedList>("booked");
        QTest::addColumn<int>("left"); // index of the row left out (the edited one), -1 none
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<Answer>("answer");

        const Answer none;
        const QDate kDay(2025, 6, 15);
        QTest::newRow("nothing booked") << kDay << BookedList{} << -1 << "10:00" << 30 << none;
        // A booking ends before its last minute mark: 10:00 plus 30 leaves 10:30 free.
        QTest::newRow("touching end")
            << kDay << BookedList{{"10:00", 30}} << -1 << "10:30" << 15 << none;
        QTest::newRow("touching start")
            << kDay << BookedList{{"10:00", 30}} << -1 << "09:45" << 15 << none;
        // 10:29 is still inside 10:00-10:30, so the suggestion is the end of the booking, one
        // minute later.
        QTest::newRow("one minute into it") << kDay << BookedList{{"10:00", 30}} << -1 << "10:29"
                                            << 15 << Answer{"10:30", "10:00", 30};
        // The answer reports the 15 minutes that were assumed, not the missing value: 09:00 + 15 =
        // 09:15.
        QTest::newRow("no duration counts 15 minutes")
            << kDay << BookedList{{"09:00"}} << -1 << "09:10" << 5 << Answer{"09:15", "09:00", 15};
        QTest::newRow("no duration, after its 15 minutes")
            << kDay << BookedList{{"09:00"}} << -1 << "09:15" << 5 << none;
        // 08:50 + 15 = 09:05, five minutes into the booking. The suggestion is the time after the
        // booking, never an earlier gap.
        QTest::newRow("starting before it, running into it")
            << kDay << BookedList{{"09:00", 30}} << -1 << "08:50" << 15
            << Answer{"09:30", "09:00", 30};
        // 08:00-10:00 surrounds 09:00-09:10. Neither end of the new time lies inside the booking,
        // so testing only the ends would miss it.
        QTest::newRow("covering it whole") << kDay << BookedList{{"09:00", 10}} << -1 << "08:00"
                                           << 120 << Answer{"09:10", "09:00", 10};
        QTest::newRow("edited row left out")
            << kDay << BookedList{{"10:00", 30}} << 0 << "10:00" << 30 << none;
        // The first row overlaps too but is skipped by its id; the second gives 10:15 + 30 =
        // 10:45.
        QTest::newRow("edited row left out, another still counts")
            << kDay << BookedList{{"10:00", 30}, {"10:15", 30}} << 0 << "10:00" << 30
            << Answer{"10:45", "10:15", 30};
        QTest::newRow("another priest's row")
            << kDay << BookedList{{"10:00", 30, "pending", true}} << -1 << "10:00" << 30 << none;
        QTest::newRow("another day's rows")
            << kDay
            << BookedList{{"10:00", 30, "pending", false, "2025-06-14"},
                          {"10:00", 30, "pending", false, "2025-06-16"}}
            << -1 << "10:00" << 30 << none;
        // The status does not free a slot: completed and missed confessions block like pending
        // ones.
        QTest::newRow("completed blocks") << kDay << BookedList{{"10:00", 30, "completed"}} << -1
                                          << "10:10" << 10 << Answer{"10:30", "10:00", 30};
        QTest::newRow("missed blocks") << kDay << BookedList{{"10:00", 30, "missed"}} << -1
                                       << "10:10" << 10 << Answer{"10:30", "10:00", 30};
        // Overlap needs new start < booked end and new end > booked start. Here the new end is
        // 10:00, which is not after 10:00.
        QTest::newRow("length 0 at its start")
            << kDay << BookedList{{"10:00", 30}} << -1 << "10:00" << 0 << none;
        QTest::newRow("length 0 strictly inside") << kDay << BookedList{{"10:00", 30}} << -1
                                                  << "10:10" << 0 << Answer{"10:30", "10:00", 30};
        QTest::newRow("length 0 at its end")
            << kDay << BookedList{{"10:00", 30}} << -1 << "10:30" << 0 << none;
        QTest::newRow("stored length 0 at the new start")
            << kDay << BookedList{{"10:00", 0}} << -1 << "10:00" << 30 << none;
        // A stored 0 is a real length and is not replaced by 15. It lies inside 09:30-10:30, and
        // the suggestion is 10:00 + 0.
        QTest::newRow("stored length 0 inside the new one")
            << kDay << BookedList{{"10:00", 0}} << -1 << "09:30" << 60
            << Answer{"10:00", "10:00", 0};
        // Minutes are added without a day limit: 23:50 is 1430, plus 30 is 1460, written as 24:20.
        QTest::newRow("suggestion not wrapped at midnight")
            << kDay << BookedList{{"23:50", 30}} << -1 << "23:55" << 10
            << Answer{"24:20", "23:50", 30};
        // 7:3 is read as 07:03, so it ends at 07:13. The suggestion is padded, but the stored time
        // is returned as it was written.
        QTest::newRow("unpadded stored time")
            << kDay << BookedList{{"7:3", 10}} << -1 << "07:05" << 5 << Answer{"07:13", "7:3", 10};
        QTest::newRow("stored date with a time part is on that day")
            << kDay << BookedList{{"10:00", 30, "pending", false, "2025-06-15T00:00:00.000"}} << -1
            << "10:00" << 30 << Answer{"10:30", "10:00", 30};
        // Berlin skips from 02:00 to 03:00 on this day. The rule counts plain minutes of the day,
        // 120 + 90 = 210, hence 03:30.
        QTest::newRow("day on which the clocks go forward")
            << QDate(2025, 3, 30) << BookedList{{"02:00", 90, "pending", false, "2025-03-30"}} << -1
            << "03:00" << 15 << Answer{"03:30", "02:00", 90};
    }

    void conflict()
    {
        QFETCH(QDate, day);
        QFETCH(BookedList, booked);
        QFETCH(int, left);
        QFETCH(QString, start);
        QFETCH(int, length);
        QFETCH(Answer, answer);

        QList<qint64> ids;
        for (const Booked &b : booked)
            ids.append(m_fx->addConfession(m_confessor, b.otherPriest ? m_otherPriest : m_priest,
                                           b.date, b.time, b.status, b.duration));
        // The form's day carries the time it was opened at.
        const DateTime formDay = DateTime::fromLocal(day, QTime(22, 30));

        // A negative index means a new confession, so no id is left out; otherwise the index picks
        // the id stored for that row.
        const TimeConflict result = await(TestSupport::database().validateTimeConflict(
            formDay, left < 0 ? std::nullopt : std::optional(ids.at(left)), length,
            Confession::parseTimeOfDay(start), m_priest));

        if (answer.next.isEmpty()) {
            // Nothing but the answer no.
            QVERIFY(result == TimeConflict{});
            return;
        }
        QCOMPARE(result.conflict, true);
        QCOMPARE(result.message, QString("يوجد اعتراف آخر في هذا الموعد"));
        QCOMPARE(result.nextAvailable, answer.next);
        QCOMPARE(result.confessionTime, answer.time);
        QCOMPARE(result.duration, answer.duration);
    }

    void firstOverlapFoundEndsTheSearch()
    {
        // Both overlap 10:15-10:45; the answer names the earlier one (whatever the
        // order they were booked in) and its end only, which is not tried again.
        m_fx->addConfession(m_confessor, m_priest, "2025-06-15", "10:30", "pending", 30);
        // Booked second but starting first, so an answer in order of insertion would name 10:30
        // and fail.
        m_fx->addConfession(m_confessor, m_priest, "2025-06-15", "10:00", "pending", 30);

        const TimeConflict result = await(TestSupport::database().validateTimeConflict(
            DateTime::fromLocal(QDate(2025, 6, 15)), std::nullopt, 30, {10, 15}, m_priest));

        QCOMPARE(result.confessionTime, QString("10:00"));
        QCOMPARE(result.nextAvailable, QString("10:30"));
    }

    void unreadableStoredTimeFails()
    {
        // 18:00 is far from any reading of this time, yet the check must fail as a whole instead
        // of skipping the row.
        m_fx->addConfession(m_confessor, m_priest, "2025-06-15", "ten:30", "pending", 30);

        QCOMPARE(failureOf(TestSupport::database().validateTimeConflict(
                     DateTime::fromLocal(QDate(2025, 6, 15)), std::nullopt, 30, {18, 0}, m_priest)),
                 QString("FormatException: Invalid time: ten:30"));
    }

private:
    std::unique_ptr<TempAppData> m_appData;
    std::unique_ptr<ConfessionFixture> m_fx;
    qint64 m_priest = 0, m_otherPriest = 0, m_confessor = 0;
};

QTEST_GUILESS_MAIN(TestTimeConflict)
#include "tst_time_conflict.moc"
