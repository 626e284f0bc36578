// Who is drifting away: the usual interval read from the latest completed
// confessions, the days since the last one, the one-and-a-half rule and the
// order of the list, on dates given directly.
#include "models/year_statistics.h"
#include "services/drifting_rule.h"
#include "test_support.h"

#include <QtTest>

using namespace TestSupport;

namespace {
QList<QDate> datesOf(const QStringList &texts)
{
    QList<QDate> dates;
    for (const QString &t : texts)
        dates.append(QDate::fromString(t, Qt::ISODate));
    return dates;
}

DriftingConfessor person(qint64 id, const QString &name, qint64 days, qint64 usual)
{
    DriftingConfessor c;
    c.confessorId = id;
    c.fullName = name;
    c.daysSince = days;
    c.usualIntervalDays = usual;
    return c;
}

QList<qint64> idsOf(const QList<DriftingConfessor> &list)
{
    QList<qint64> ids;
    for (const DriftingConfessor &c : list)
        ids.append(c.confessorId);
    return ids;
}
} // namespace

class TestDriftingRule : public QObject {
    Q_OBJECT

private slots:
    // Cairo keeps summer time (from 25 April 2025): whole days of elapsed time
    // and calendar days part there.
    void initTestCase() { setTimeZone("Africa/Cairo"); }

    void assessesFromTheLatestCompleted_data()
    {
        QTest::addColumn<QStringList>("completed");
        QTest::addColumn<QDateTime>("now");
        // -1: not assessed (fewer than three).
        QTest::addColumn<int>("daysSince");
        QTest::addColumn<int>("usual");
        QTest::addColumn<bool>("drifting");

        const QDateTime noon(QDate(2025, 6, 30), QTime(12, 0));
        QTest::newRow("none") << QStringList{} << noon << -1 << -1 << false;
        QTest::newRow("two only, long away")
            << QStringList{"2024-01-01", "2024-01-21"} << noon << -1 << -1 << false;
        // Every three weeks, seven weeks away: the example of the list's line.
        // Given in no order; one gap spans the change to summer time.
        QTest::newRow("equal gaps, 49 days away")
            << QStringList{"2025-04-21", "2025-03-10", "2025-05-12", "2025-03-31"}
            << QDateTime(QDate(2025, 6, 30), QTime(9, 0)) << 49 << 21 << true;
        QTest::newRow("three weeks apart, came 18 days ago")
            << QStringList{"2025-05-01", "2025-05-22", "2025-06-12"} << noon << 18 << 21 << false;
        // 20 and 20: 30 days is exactly one and a half times, 31 is more.
        QTest::newRow("exactly one and a half")
            << QStringList{"2025-04-11", "2025-05-01", "2025-05-21"}
            << QDateTime(QDate(2025, 6, 20), QTime(23, 59)) << 30 << 20 << false;
        QTest::newRow("a day more than one and a half")
            << QStringList{"2025-04-11", "2025-05-01", "2025-05-21"}
            << QDateTime(QDate(2025, 6, 21), QTime(0, 1)) << 31 << 20 << true;
        // Only the latest six count: five gaps of 10 days. With the six before
        // them (gaps of 100 days, then 321) the median would be 100.
        QTest::newRow("one long gap long ago, older rhythm forgotten")
            << QStringList{"2022-01-01", "2022-04-11", "2022-07-20", "2022-10-28", "2023-02-05",
                           "2023-05-16", "2024-04-01", "2024-04-11", "2024-04-21", "2024-05-01",
                           "2024-05-11", "2024-05-21"}
            << noon << 405 << 10 << true;
        // Within the six, the median sets one long gap aside: 10 10 10 10 300.
        QTest::newRow("one long gap among the six")
            << QStringList{"2024-06-01", "2024-06-11", "2024-06-21", "2025-04-17", "2025-04-27",
                           "2025-05-07"}
            << noon << 54 << 10 << true;
        // Four gaps 10 20 21 40: the middle two 20 and 21 give 20.
        QTest::newRow("even number of gaps, truncated")
            << QStringList{"2025-01-01", "2025-01-11", "2025-01-31", "2025-02-21", "2025-04-02"}
            << noon << 89 << 20 << true;
        // Two gaps 20 and 23: 21.5 gives 21; 32 days is more than 31.5.
        QTest::newRow("two gaps, half a day truncated")
            << QStringList{"2025-04-09", "2025-04-29", "2025-05-22"}
            << QDateTime(QDate(2025, 6, 23), QTime(8, 0)) << 32 << 21 << true;
        // Weekly across the change to summer time: a gap of one 23-hour day less
        // than a week is still a week.
        QTest::newRow("weekly across summer time")
            << QStringList{"2025-04-20", "2025-04-27", "2025-05-04"}
            << QDateTime(QDate(2025, 5, 14), QTime(12, 0)) << 10 << 7 << false;
        // Days since are whole days of elapsed time from the date's local
        // midnight: ten calendar days across the change to summer time, half an
        // hour past midnight, are nine days and 23.5 hours.
        QTest::newRow("whole days to now")
            << QStringList{"2025-04-12", "2025-04-16", "2025-04-20"}
            << QDateTime(QDate(2025, 4, 30), QTime(0, 30)) << 9 << 4 << true;
        // Two on one day count as a gap of none.
        QTest::newRow("twice on one day")
            << QStringList{"2025-06-01", "2025-06-01", "2025-06-01"} << noon << 29 << 0 << true;
        QTest::newRow("came today")
            << QStringList{"2025-06-01", "2025-06-01", "2025-06-30"} << noon << 0 << 14 << false;
    }

    void assessesFromTheLatestCompleted()
    {
        QFETCH(QStringList, completed);
        QFETCH(QDateTime, now);
        QFETCH(int, daysSince);
        QFETCH(int, usual);
        QFETCH(bool, drifting);

        const auto a = DriftingRule::assess(datesOf(completed),
                                            DateTime::fromLocal(now.date(), now.time()));
        QCOMPARE(a.has_value(), daysSince >= 0);
        if (!a)
            return;
        QList<QDate> dates = datesOf(completed);
        QCOMPARE(a->lastCompleted, *std::max_element(dates.begin(), dates.end()));
        QCOMPARE(a->daysSince, daysSince);
        QCOMPARE(a->usualIntervalDays, usual);
        QCOMPARE(DriftingRule::isDrifting(*a), drifting);
    }

    // Most overdue by share of the usual interval, not by days: 30 of 10 before
    // 100 of 60; equal shares by name, then id; an interval of 0 first of all.
    void ordersByShareThenNameThenId()
    {
        QList<DriftingConfessor> list{
            person(1, "يوسف", 100, 60), person(2, "مينا", 30, 10), person(3, "بطرس", 45, 15),
            person(4, "مينا", 60, 20),  person(5, "أنطون", 5, 0),  person(6, "مينا", 30, 10),
            person(7, "كيرلس", 40, 25),
        };
        std::sort(list.begin(), list.end(), DriftingRule::moreOverdue);
        // 5: no interval; 3/2/4/6: three times (بطرس, then مينا by id); 7: 1.6;
        // 1: 1.67 -> before 7.
        QCOMPARE(idsOf(list), (QList<qint64>{5, 3, 2, 4, 6, 1, 7}));
    }
};

QTEST_GUILESS_MAIN(TestDriftingRule)
#include "tst_drifting_rule.moc"
