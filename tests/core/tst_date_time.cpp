// Date-times with microseconds (reading the stored forms, writing them back,
// whole days across daylight saving) and the one integer parsing of typed numbers.
#include "test_support.h"
#include "utils/app_exception.h"
#include "utils/date_time.h"
#include "utils/number_parsing.h"

#include <QtTest>

using namespace TestSupport;

namespace {
// Switches the process's zone for one test and back to Cairo afterwards.
struct ZoneGuard {
    // Declare the guard before the first parse in a test, because local texts are read in whatever
    // zone is set at that moment. It takes effect until the end of the enclosing scope.
    explicit ZoneGuard(const char *tz) { setTimeZone(tz); }
    // The destructor sets Cairo by name and does not restore the zone that was set before, so
    // nested guards would not unwind. It also runs when a failed QVERIFY or QCOMPARE returns
    // early, so a failure does not leave Berlin set for the tests that follow.
    ~ZoneGuard() { setTimeZone("Africa/Cairo"); }
};

// Gives the expected instant through QDateTime alone, independently of DateTime. QDateTime holds
// milliseconds, so the last three digits come in separately: 12:05:09.123 with 456 ends in 123456
// microseconds.
qint64 utcMicros(QDate date, QTime time, int subMillisecondMicros = 0)
{
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch() * 1000 + subMillisecondMicros;
}
} // namespace

// Qt Test runs the private slots as tests. A slot named like a test plus _data fills that test's
// table first, and the test then runs once per row. QFETCH finds a column by its name and type, so
// both must match the addColumn call. Tests without a ZoneGuard rely on the zone being Cairo.
class TestDateTime : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, which fixes the expected local times
    // regardless of the machine's own zone.
    void initTestCase() { setTimeZone("Africa/Cairo"); }

    void parsesTheStoredForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("utc");
        QTest::addColumn<QString>("writtenBack");

        // What the application writes, read back unchanged.
        QTest::newRow("three digits")
            << "2025-03-01T14:05:09.123" << false << "2025-03-01T14:05:09.123";
        // The last three digits, 456, are not zero, so six digits are written back.
        QTest::newRow("six digits")
            << "2025-03-01T14:05:09.123456" << false << "2025-03-01T14:05:09.123456";
        QTest::newRow("one microsecond")
            << "2025-03-01T14:05:09.000001" << false << "2025-03-01T14:05:09.000001";
        // 100000 microseconds are exactly 100 milliseconds, so the text comes back shorter than it
        // was read: same value, three digits.
        QTest::newRow("six digits, whole milliseconds")
            << "2025-03-01T14:05:09.100000" << false << "2025-03-01T14:05:09.100";
        // A short fraction is filled up on the right: .5 is 500 milliseconds, not 5.
        QTest::newRow("one digit") << "2025-03-01T14:05:09.5" << false << "2025-03-01T14:05:09.500";
        QTest::newRow("no fraction") << "2025-03-01T14:05:09" << false << "2025-03-01T14:05:09.000";
        QTest::newRow("leap day") << "2024-02-29T23:59:59.999999" << false
                                  << "2024-02-29T23:59:59.999999";
        // SQLite's CURRENT_TIMESTAMP text, taken as local time.
        QTest::newRow("sqlite default")
            << "2025-03-01 14:05:09" << false << "2025-03-01T14:05:09.000";
        QTest::newRow("bare date is local midnight")
            << "2025-03-01" << false << "2025-03-01T00:00:00.000";
        // A zone designator makes the value UTC.
        QTest::newRow("Z") << "2025-03-01T14:05:09.123456Z" << true
                           << "2025-03-01T14:05:09.123456Z";
        // The offset is subtracted to reach UTC, 14:05:09 minus 2 hours being 12:05:09. The offset
        // itself is not kept, and the value is written back with Z.
        QTest::newRow("positive offset")
            << "2025-03-01T14:05:09+02:00" << true << "2025-03-01T12:05:09.000Z";
        // A negative offset is added, minutes included: 01:30 plus 5:30 is 07:00.
        QTest::newRow("negative offset with minutes")
            << "2025-03-01T01:30:00-05:30" << true << "2025-03-01T07:00:00.000Z";
        // 00:30 on 1 March minus one hour falls on 28 February, as 2025 is not a leap year. The
        // fraction passes through unchanged.
        QTest::newRow("offset crosses the date")
            << "2025-03-01T00:30:00.250+01:00" << true << "2025-02-28T23:30:00.250Z";
    }

    void parsesTheStoredForms()
    {
        QFETCH(QString, text);
        QFETCH(bool, utc);
        QFETCH(QString, writtenBack);

        // tryParse reports failure as an empty optional. The QVERIFY below leaves the test in that
        // case, so the dereferences after it are not reached.
        const auto parsed = DateTime::tryParse(text);
        QVERIFY(parsed.has_value());
        QCOMPARE(parsed->isUtc(), utc);
        QCOMPARE(parsed->toIso8601(), writtenBack);
        QCOMPARE(DateTime::parse(text).toIso8601(), writtenBack);
    }

    void localAndUtcTextsMeanTheirInstants()
    {
        // Cairo is two hours ahead of UTC in March.
        const qint64 noonUtc = utcMicros(QDate(2025, 3, 1), QTime(12, 5, 9, 123), 456);
        QCOMPARE(DateTime::parse("2025-03-01T14:05:09.123456").microsecondsSinceEpoch(), noonUtc);
        QCOMPARE(DateTime::parse("2025-03-01T12:05:09.123456Z").microsecondsSinceEpoch(), noonUtc);
        QCOMPARE(DateTime::parse("2025-03-01 14:05:09").microsecondsSinceEpoch(),
                 utcMicros(QDate(2025, 3, 1), QTime(12, 5, 9)));
        // Local midnight in Cairo is 22:00 UTC of the day before, hence 28 February.
        QCOMPARE(DateTime::parse("2025-03-01").microsecondsSinceEpoch(),
                 utcMicros(QDate(2025, 2, 28), QTime(22, 0)));
        // Equality goes by the instant and not by the form: the left value is UTC and the right
        // one local, yet both are 12:05:09 UTC.
        QCOMPARE(DateTime::parse("2025-03-01T14:05:09+02:00"),
                 DateTime::parse("2025-03-01T14:05:09"));
    }

    void timesSkippedByTheClocksMoveForward_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");
        // Berlin jumps from 02:00 to 03:00 on 2025-03-30.
        QTest::newRow("Berlin 02:30") << QByteArray("Europe/Berlin") << "2025-03-30T02:30:00"
                                      << "2025-03-30T03:30:00.000";
        QTest::newRow("Berlin, SQLite form") << QByteArray("Europe/Berlin") << "2025-03-30 02:00:00"
                                             << "2025-03-30T03:00:00.000";
        // Cairo jumps from 00:00 to 01:00: a stored date of that day has no midnight.
        QTest::newRow("Cairo bare date") << QByteArray("Africa/Cairo") << "2025-04-25"
                                         << "2025-04-25T01:00:00.000";
        // The whole time moves by the skipped hour and keeps its minutes and fraction; it is not
        // cut back to 01:00, the first valid time.
        QTest::newRow("Cairo 00:30") << QByteArray("Africa/Cairo") << "2025-04-25T00:30:00.5"
                                     << "2025-04-25T01:30:00.500";
        // The hour that happens twice in autumn reads as written.
        QTest::newRow("Berlin repeated hour")
            << QByteArray("Europe/Berlin") << "2025-10-26T02:30:00"
            << "2025-10-26T02:30:00.000";
    }

    void timesSkippedByTheClocksMoveForward()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, text);
        QFETCH(QString, read);
        // The guard has to stay alive through the comparisons too, since fromLocal below also
        // works in the current zone.
        ZoneGuard guard(zone.constData());
        const auto parsed = DateTime::tryParse(text);
        QVERIFY(parsed.has_value());
        QCOMPARE(parsed->toIso8601(), read);
        // The date and time read back already exist on the clock, so building a value from them
        // must not move it a second time: 02:30 became 03:30 and stays 03:30.
        QCOMPARE(DateTime::fromLocal(parsed->date(), parsed->time()).toIso8601(), read);
    }

    void aDayWithoutMidnightStillHasAValue()
    {
        // What a date picker gives for Cairo's change day.
        const DateTime picked = DateTime::fromLocal(QDate(2025, 4, 25));
        QVERIFY(!picked.isNull());
        QCOMPARE(picked.toIso8601(), QStringLiteral("2025-04-25T01:00:00.000"));
        // startOfDay must lead to the same 01:00, not to a midnight that does not exist.
        QCOMPARE(picked, picked.startOfDay());
        // 15 minutes into the skipped hour becomes 15 minutes after it.
        QCOMPARE(DateTime::fromLocal(QDate(2025, 4, 25), QTime(0, 15)).toIso8601(),
                 QStringLiteral("2025-04-25T01:15:00.000"));
    }

    void rejectsWhatIsNotADateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("garbage") << "yesterday";
        QTest::newRow("month 13") << "2025-13-01";
        QTest::newRow("February 30") << "2025-02-30T10:00:00";
        // The counterpart of the accepted leap day 2024-02-29: the day is checked against the year
        // as well as the month.
        QTest::newRow("February 29 of a common year") << "2023-02-29";
        QTest::newRow("hour 24") << "2025-03-01T24:00:00";
        QTest::newRow("minute 60") << "2025-03-01T14:60:00";
        QTest::newRow("slashes") << "2025/03/01";
        // The text up to the space would be accepted by itself, so this row shows that the whole
        // text has to match.
        QTest::newRow("trailing text") << "2025-03-01T14:05:09.123 x";
        // A bare date is accepted and so is a Z after a time, but not the two together.
        QTest::newRow("zone without time") << "2025-03-01Z";
        QTest::newRow("offset hour 24") << "2025-03-01T14:05:09+24:00";
    }

    void rejectsWhatIsNotADateTime()
    {
        QFETCH(QString, text);
        QVERIFY(!DateTime::tryParse(text).has_value());
        // Both entry points must refuse the same texts, one with an empty optional and the other
        // with an exception.
        QVERIFY_THROWS_EXCEPTION(FormatException, DateTime::parse(text));
    }

    void writesThreeOrSixFractionDigits_data()
    {
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "2025-03-01T14:05:09.000";
        QTest::newRow("milliseconds only") << 5000 << "2025-03-01T14:05:09.005";
        QTest::newRow("whole hundred milliseconds") << 100000 << "2025-03-01T14:05:09.100";
        // The millisecond part is 0 here, but the remaining 7 microseconds still call for all six
        // digits.
        QTest::newRow("below a millisecond") << 7 << "2025-03-01T14:05:09.000007";
        QTest::newRow("all six") << 123456 << "2025-03-01T14:05:09.123456";
    }

    void writesThreeOrSixFractionDigits()
    {
        QFETCH(int, micros);
        QFETCH(QString, text);
        // The third argument is the whole fraction of the second in microseconds, so 5000 gives
        // .005.
        const DateTime dt = DateTime::fromLocal(QDate(2025, 3, 1), QTime(14, 5, 9), micros);
        QCOMPARE(dt.toIso8601(), text);
        QCOMPARE(dt.microsecondOfSecond(), micros);
        QCOMPARE(DateTime::parse(text), dt);
    }

    // Texts are written digit by digit: every field keeps its zeros, and a year
    // that four digits cannot hold is still written whole.
    void writesEveryFieldPadded_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dateText");
        QTest::newRow("single digits")
            << QDate(2025, 1, 2) << QTime(3, 4, 5, 6) << "2025-01-02T03:04:05.006"
            << "2025-01-02";
        QTest::newRow("largest fields")
            << QDate(2025, 12, 31) << QTime(23, 59, 59, 999) << "2025-12-31T23:59:59.999"
            << "2025-12-31";
        QTest::newRow("three-digit year")
            << QDate(987, 6, 5) << QTime(0, 0) << "0987-06-05T00:00:00.000"
            << "0987-06-05";
        QTest::newRow("year 1") << QDate(1, 1, 1) << QTime(12, 0) << "0001-01-01T12:00:00.000"
                                << "0001-01-01";
        QTest::newRow("last four-digit year")
            << QDate(9999, 12, 31) << QTime(1, 2, 3) << "9999-12-31T01:02:03.000"
            << "9999-12-31";
        QTest::newRow("five-digit year")
            << QDate(12345, 3, 4) << QTime(5, 6, 7, 8) << "12345-03-04T05:06:07.008"
            << "12345-03-04";
    }

    void writesEveryFieldPadded()
    {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QFETCH(QString, dateText);
        const DateTime utc = DateTime::fromQDateTime(QDateTime(date, time, Qt::UTC));
        QCOMPARE(utc.toIso8601(), text + QLatin1Char('Z'));
        QCOMPARE(utc.dateText(), dateText);
        // The fraction argument replaces the milliseconds in the time and is not added to them, so
        // they are passed again here. For 6 ms it is 6 * 1000 + 42 = 6042, written .006042. The 42
        // forces six digits even in rows with no milliseconds.
        const DateTime local = DateTime::fromLocal(date, time, time.msec() * 1000 + 42);
        QCOMPARE(local.toIso8601(), text + QStringLiteral("042"));
        QCOMPARE(local.dateText(), dateText);
    }

    void wholeDaysTruncateTowardZero_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<qint64>("days");

        QTest::newRow("19 days 23 hours") << "2025-01-01T00:00:00"
                                          << "2025-01-20T23:00:00" << qint64(19);
        QTest::newRow("20 days exactly") << "2025-01-01T08:00:00"
                                         << "2025-01-21T08:00:00" << qint64(20);
        // The difference is taken in microseconds; rounding to milliseconds first could turn this
        // into 20.
        QTest::newRow("one microsecond short of 20 days")
            << "2025-01-01T08:00:00"
            << "2025-01-21T07:59:59.999999" << qint64(19);
        // Minus 9 hours is less than a whole day and gives 0, where rounding down would give -1.
        QTest::newRow("minus 9 hours") << "2025-01-01T09:00:00"
                                       << "2025-01-01T00:00:00" << qint64(0);
        // Minus 57 hours are -2.375 days, cut to -2 and not lowered to -3.
        QTest::newRow("minus 2 days 9 hours") << "2025-01-03T09:00:00"
                                              << "2025-01-01T00:00:00" << qint64(-2);
        // Berlin moves its clocks forward on 2025-03-30: two calendar days are 47 hours.
        QTest::newRow("over the spring change") << "2025-03-29T12:00:00"
                                                << "2025-03-31T12:00:00" << qint64(1);
        // From midnight to midnight this day lasts only 23 hours, so not one whole day has passed.
        QTest::newRow("midnights around the spring change") << "2025-03-30T00:00:00"
                                                            << "2025-03-31T00:00:00" << qint64(0);
        // ... and back on 2025-10-26: 23 clock hours are 24 elapsed hours.
        QTest::newRow("over the autumn change") << "2025-10-25T12:00:00"
                                                << "2025-10-26T11:00:00" << qint64(1);
        QTest::newRow("UTC and local mixed") << "2025-01-01T00:00:00Z"
                                             << "2025-01-02T01:00:00" << qint64(1);
    }

    void wholeDaysTruncateTowardZero()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(qint64, days);
        // The texts are parsed inside this test, so the guard covers both the reading and the
        // counting.
        ZoneGuard zone("Europe/Berlin");
        QCOMPARE(DateTime::wholeDaysBetween(DateTime::parse(from), DateTime::parse(to)), days);
    }

    void startOfDayIsLocalMidnight_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("midnight");
        QTest::newRow("afternoon") << "2025-03-01T14:05:09.123456"
                                   << "2025-03-01T00:00:00.000";
        QTest::newRow("midnight itself") << "2025-03-01T00:00:00"
                                         << "2025-03-01T00:00:00.000";
        // 23:30 UTC is already the next day in Cairo.
        QTest::newRow("UTC late evening") << "2025-03-01T23:30:00Z"
                                          << "2025-03-02T00:00:00.000";
        // Cairo's clocks jump from 00:00 to 01:00 on 2025-04-25: the day starts at 01:00.
        QTest::newRow("day without a midnight") << "2025-04-25T12:00:00"
                                                << "2025-04-25T01:00:00.000";
    }

    void startOfDayIsLocalMidnight()
    {
        QFETCH(QString, value);
        QFETCH(QString, midnight);
        const DateTime start = DateTime::parse(value).startOfDay();
        // The result is local even when the value came in as UTC, because the day meant is the
        // local one.
        QVERIFY(!start.isUtc());
        QCOMPARE(start.toIso8601(), midnight);
    }

    void parseIntegerReadsTypedNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");

        QTest::newRow("plain") << "42" << true << qint64(42);
        QTest::newRow("spaces around") << " 30 " << true << qint64(30);
        QTest::newRow("tab and newline") << "\t7\n" << true << qint64(7);
        QTest::newRow("plus") << "+5" << true << qint64(5);
        QTest::newRow("minus") << "-5" << true << qint64(-5);
        QTest::newRow("leading zeros") << "007" << true << qint64(7);
        QTest::newRow("hex") << "0x1F" << true << qint64(31);
        QTest::newRow("hex, capital X") << "0X1f" << true << qint64(31);
        // The sign stands before the 0x prefix; after it, as in a row below, it is refused.
        QTest::newRow("negative hex") << "-0x10" << true << qint64(-16);
        QTest::newRow("largest") << "9223372036854775807" << true
                                 << std::numeric_limits<qint64>::max();
        // The digits without the sign are one more than the largest qint64, so they cannot be read
        // as a positive qint64 and negated afterwards.
        QTest::newRow("smallest") << "-9223372036854775808" << true
                                  << std::numeric_limits<qint64>::min();

        // In the refused rows the 0 only fills the column; the test does not compare it.
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("only spaces") << "   " << false << qint64(0);
        QTest::newRow("only a sign") << "+" << false << qint64(0);
        QTest::newRow("hex without digits") << "0X" << false << qint64(0);
        QTest::newRow("trailing letter") << "12a" << false << qint64(0);
        QTest::newRow("fraction") << "30.5" << false << qint64(0);
        QTest::newRow("exponent") << "1e3" << false << qint64(0);
        QTest::newRow("space inside") << "1 2" << false << qint64(0);
        QTest::newRow("two signs") << "+-1" << false << qint64(0);
        QTest::newRow("sign after 0x") << "0x-1" << false << qint64(0);
        QTest::newRow("Arabic-Indic digits") << "٣٠" << false << qint64(0);
        QTest::newRow("overflow") << "9223372036854775808" << false << qint64(0);
        QTest::newRow("negative overflow") << "-9223372036854775809" << false << qint64(0);
        // This is 2 to the power 63, one above the largest value. It must be refused and not wrap
        // round to the smallest.
        QTest::newRow("hex overflow") << "0x8000000000000000" << false << qint64(0);
    }

    void parseIntegerReadsTypedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        const auto parsed = parseInteger(text);
        // Checked first so that the optional is dereferenced only when it holds a value.
        QCOMPARE(parsed.has_value(), ok);
        if (ok)
            QCOMPARE(*parsed, value);
    }
};

// Supplies a main with a QCoreApplication, so no display is needed. The moc include after it
// brings in the meta-object code that Q_OBJECT needs for a class declared in a source file.
QTEST_GUILESS_MAIN(TestDateTime)
#include "tst_date_time.moc"
