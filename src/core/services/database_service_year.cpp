// The priest's year: the last twelve months' confessions, one month's bookings
// day by day, and the confessors drifting from their usual rhythm.
//
// A confession's month and day are those of its stored date text (YYYY-MM-DD,
// the priest's local date), compared as text: no time zone enters, so a
// confession on the first or last day of a month counts in that month on any
// machine. Only "today" comes from the clock, as its local date.
#include "database_service.h"

#include "models/year_statistics.h"
#include "services/drifting_rule.h"

#include <algorithm>

namespace {
// Counts by stored date over a range of dates: the month totals and the calendar
// read the same figures. Grouping by the date itself follows the index's order,
// so SQLite needs no sort; the days are folded into months here.
const QString kDayCounts = QStringLiteral(
    "SELECT confession_date, "
    "SUM(status = ?1), SUM(status = ?2), SUM(status = ?3), COUNT(*), "
    "SUM(spiritual_state = ?4), SUM(spiritual_state = ?5), SUM(spiritual_state = ?6) "
    "FROM confessions WHERE priest_id = ?7 AND confession_date >= ?8 AND confession_date < ?9 "
    "GROUP BY confession_date");

// Each of the priest's confessors with the dates of his latest completed
// confessions held before tomorrow, joined by commas (in no promised order: the
// rule sorts them). The subquery seeks each confessor's completed ones from the
// newest down and stops at the few the rule reads.
const QString kRecentCompleted = QStringLiteral(
    "SELECT c.id, c.full_name, c.whatsapp, "
    "(SELECT group_concat(d, ',') FROM (SELECT f.confession_date AS d FROM confessions f "
    "WHERE f.confessor_id = c.id AND f.priest_id = c.priest_id AND f.status = ?1 "
    "AND f.confession_date < ?2 ORDER BY f.confession_date DESC LIMIT ?3)) "
    "FROM confessors c WHERE c.priest_id = ?4");

struct Counts {
    qint64 completed = 0, missed = 0, pending = 0, total = 0, good = 0, medium = 0, difficult = 0;
};

qint64 intAt(const QList<QVariant> &values, int i)
{
    return values.at(i).toLongLong(); // NULL (a sum over no row) is 0
}

// Calls `visit(date text, counts)` for every stored date of the priest in
// [from, until) that has confessions.
template <class Visit>
void forEachDay(SqliteConnection &db, const QVariant &priest, QDate from, QDate until, Visit visit)
{
    const QVariantList args{QStringLiteral("completed"), QStringLiteral("missed"),
                            QStringLiteral("pending"),   QStringLiteral("good"),
                            QStringLiteral("medium"),    QStringLiteral("difficult"),
                            priest,
                            from.toString(Qt::ISODate),
                            until.toString(Qt::ISODate)};
    db.forEachRow(kDayCounts, args, [&visit](const Row &row) {
        const QList<QVariant> &v = row.values();
        Counts c;
        c.completed = intAt(v, 1);
        c.missed = intAt(v, 2);
        c.pending = intAt(v, 3);
        c.total = intAt(v, 4);
        c.good = intAt(v, 5);
        c.medium = intAt(v, 6);
        c.difficult = intAt(v, 7);
        visit(v.at(0).toString(), c);
    });
}

QVariant priestValue(std::optional<qint64> priestId)
{
    // Without a priest the query still runs (a broken file still fails) with a
    // NULL that no row's NOT NULL priest_id equals.
    return priestId ? QVariant(*priestId) : QVariant();
}

// "2025-03-07" (or a date text with more after it) as a date; invalid otherwise.
QDate dateOfText(QStringView text)
{
    return QDate::fromString(text.left(10), Qt::ISODate);
}
} // namespace

QFuture<YearStatistics> DatabaseService::getYearStatistics(std::optional<qint64> priestId,
                                                           const DateTime &now)
{
    const QVariant priest = priestValue(priestId);
    const QDate today = now.toLocal().date();
    return run([priest, today](SqliteConnection &db) {
        const QDate thisMonth(today.year(), today.month(), 1);
        const QDate first = thisMonth.addMonths(-11);
        YearStatistics year;
        year.today = today.toString(Qt::ISODate);
        for (int i = 0; i < 12; ++i) {
            const QDate m = first.addMonths(i);
            MonthTally tally;
            tally.year = m.year();
            tally.month = m.month();
            year.months.append(tally);
        }
        forEachDay(db, priest, first, thisMonth.addMonths(1),
                   [&year, first](const QString &date, const Counts &c) {
                       // The text lies in the range, so it begins with one of the
                       // twelve months.
                       const int y = QStringView(date).left(4).toInt();
                       const int m = QStringView(date).mid(5, 2).toInt();
                       const int index = (y - first.year()) * 12 + m - first.month();
                       if (index < 0 || index >= 12)
                           return;
                       MonthTally &t = year.months[index];
                       t.completed += c.completed;
                       t.missed += c.missed;
                       t.pending += c.pending;
                       t.other += c.total - c.completed - c.missed - c.pending;
                       t.good += c.good;
                       t.medium += c.medium;
                       t.difficult += c.difficult;
                   });
        return year;
    });
}

QFuture<CalendarMonth> DatabaseService::getCalendarMonth(std::optional<qint64> priestId, int year,
                                                         int month, const DateTime &now)
{
    const QVariant priest = priestValue(priestId);
    const QDate today = now.toLocal().date();
    return run([priest, today, year, month](SqliteConnection &db) {
        const QDate first(year, month, 1);
        if (month < 1 || month > 12 || year < 1 || year > 9999 || !first.isValid())
            throw AppException(QStringLiteral("شهر غير صالح"));
        CalendarMonth cal;
        cal.year = year;
        cal.month = month;
        cal.firstDayOfWeek = first.dayOfWeek();
        cal.today = today.toString(Qt::ISODate);
        for (int d = 1; d <= first.daysInMonth(); ++d) {
            CalendarDay day;
            day.day = d;
            day.date = QDate(year, month, d).toString(Qt::ISODate);
            cal.days.append(day);
        }
        forEachDay(db, priest, first, first.addMonths(1),
                   [&cal](const QString &date, const Counts &c) {
                       const QDate d = dateOfText(date);
                       if (!d.isValid() || d.month() != cal.month || d.year() != cal.year)
                           return;
                       CalendarDay &day = cal.days[d.day() - 1];
                       day.completed += c.completed;
                       day.missed += c.missed;
                       day.pending += c.pending;
                       day.other += c.total - c.completed - c.missed - c.pending;
                   });
        return cal;
    });
}

QFuture<DriftingConfessors> DatabaseService::getDriftingConfessors(std::optional<qint64> priestId,
                                                                   const DateTime &now)
{
    const QVariant priest = priestValue(priestId);
    const DateTime local = now.toLocal();
    return run([priest, local](SqliteConnection &db) {
        const QDate today = local.date();
        DriftingConfessors list;
        list.today = today.toString(Qt::ISODate);
        const QVariantList args{QStringLiteral("completed"), today.addDays(1).toString(Qt::ISODate),
                                DriftingRule::kRecentCompleted, priest};
        QList<QDate> dates;
        db.forEachRow(kRecentCompleted, args, [&](const Row &row) {
            const QList<QVariant> &v = row.values();
            dates.clear();
            const QString joined = v.at(3).toString();
            for (QStringView text : QStringView(joined).split(u','))
                if (const QDate d = dateOfText(text); d.isValid())
                    dates.append(d);
            const auto standing = DriftingRule::assess(dates, local);
            if (!standing || !DriftingRule::isDrifting(*standing))
                return;
            DriftingConfessor c;
            c.confessorId = v.at(0).toLongLong();
            c.fullName = v.at(1).toString();
            c.whatsapp = v.at(2).toString();
            c.lastCompletedDate = standing->lastCompleted.toString(Qt::ISODate);
            c.daysSince = standing->daysSince;
            c.usualIntervalDays = standing->usualIntervalDays;
            list.confessors.append(c);
        });
        std::sort(list.confessors.begin(), list.confessors.end(), DriftingRule::moreOverdue);
        return list;
    });
}
