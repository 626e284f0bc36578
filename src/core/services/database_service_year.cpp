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

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {
// Counts by stored date over a range of dates: the month totals and the calendar
// read the same figures. Grouping by the date itself follows the index's order,
// so SQLite needs no sort; the days are folded into months here.
// One aggregate call per row (year_tally, below) instead of seven SUMs: on a year
// of a busy register the per-row calls were most of the query's time.
const QString kDayCounts = QStringLiteral(
    "SELECT confession_date, year_tally(status, spiritual_state) "
    "FROM confessions WHERE priest_id = ?1 AND confession_date >= ?2 AND confession_date < ?3 "
    "GROUP BY confession_date");

// Each of the priest's confessors with the days of his latest completed
// confessions held before tomorrow (two on one day are one visit), joined by commas (in no promised order: the
// rule sorts them). The subquery seeks each confessor's completed ones from the
// newest down and stops at the few the rule reads.
const QString kRecentCompleted = QStringLiteral(
    "SELECT c.id, c.full_name, c.whatsapp, "
    "(SELECT group_concat(d, ',') FROM (SELECT DISTINCT f.confession_date AS d FROM confessions f "
    "WHERE f.confessor_id = c.id AND f.priest_id = c.priest_id AND f.status = ?1 "
    "AND f.confession_date < ?2 ORDER BY f.confession_date DESC LIMIT ?3)) "
    "FROM confessors c WHERE c.priest_id = ?4");

struct Counts {
    qint64 completed = 0, missed = 0, pending = 0, total = 0, good = 0, medium = 0, difficult = 0;
};

bool textIs(sqlite3_value *value, std::string_view text)
{
    if (sqlite3_value_type(value) != SQLITE_TEXT)
        return false;
    const auto *bytes = sqlite3_value_text(value);
    const auto size = std::size_t(sqlite3_value_bytes(value));
    return size == text.size() && std::memcmp(bytes, text.data(), size) == 0;
}

// year_tally(status, spiritual_state): a group's Counts as a blob.
void tallyStep(sqlite3_context *context, int, sqlite3_value **values)
{
    auto *c = static_cast<Counts *>(sqlite3_aggregate_context(context, sizeof(Counts)));
    if (!c) {
        sqlite3_result_error_nomem(context);
        return;
    }
    ++c->total;
    if (textIs(values[0], "completed"))
        ++c->completed;
    else if (textIs(values[0], "missed"))
        ++c->missed;
    else if (textIs(values[0], "pending"))
        ++c->pending;
    if (textIs(values[1], "good"))
        ++c->good;
    else if (textIs(values[1], "medium"))
        ++c->medium;
    else if (textIs(values[1], "difficult"))
        ++c->difficult;
}

void tallyFinal(sqlite3_context *context)
{
    const Counts none;
    const auto *c = static_cast<const Counts *>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_blob(context, c ? c : &none, sizeof(Counts), SQLITE_TRANSIENT);
}

// Calls `visit(date text, counts)` for every stored date of the priest in
// [from, until) that has confessions.
template <class Visit>
void forEachDay(SqliteConnection &db, const QVariant &priest, QDate from, QDate until, Visit visit)
{
    const QVariantList args{priest, from.toString(Qt::ISODate), until.toString(Qt::ISODate)};
    db.forEachRow(kDayCounts, args, [&visit](const Row &row) {
        const QList<QVariant> &v = row.values();
        const QByteArray tally = v.at(1).toByteArray();
        Counts c;
        if (tally.size() == sizeof(Counts))
            std::memcpy(&c, tally.constData(), sizeof(Counts));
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

void DatabaseService::addSqlFunctions(SqliteConnection &db)
{
    const int rc = sqlite3_create_function_v2(db.handle(), "year_tally", 2,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                              nullptr, tallyStep, tallyFinal, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseException(QString::fromUtf8(sqlite3_errstr(rc)), rc);
}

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
