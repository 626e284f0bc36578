// The dashboard's figures: nine queries over the logged-in priest's rows, run one
// after another on the worker, every second for the whole run. Each of them is an
// index search (see the indexes made on every open), so a pass stays cheap on a
// register that grows for decades.
#include "database_service.h"

#include "services/statistics_stream.h"

namespace {
const QString kConfessors = QStringLiteral("SELECT COUNT(*) FROM confessors WHERE priest_id = ?");
const QString kConfessions = QStringLiteral("SELECT COUNT(*) FROM confessions WHERE priest_id = ?");
const QString kConfessionsWithStatus =
    QStringLiteral("SELECT COUNT(*) FROM confessions WHERE priest_id = ? AND status = ?");
const QString kConfessionsWithState =
    QStringLiteral("SELECT COUNT(*) FROM confessions WHERE priest_id = ? AND spiritual_state = ?");
const QString kNeverConfessed = QStringLiteral(
    "SELECT COUNT(*) FROM confessors WHERE priest_id = ? AND last_confession_date IS NULL");
// SQLite's own day arithmetic: fractional days between the current moment (UTC)
// and the stored local text read without a zone shift.
const QString kFollowupNeeded =
    QStringLiteral("SELECT COUNT(*) FROM confessors WHERE priest_id = ? "
                   "AND last_confession_date IS NOT NULL "
                   "AND julianday(?) - julianday(last_confession_date) > ?");
const QString kTodayBookings =
    QStringLiteral("SELECT COUNT(*) FROM confessions WHERE priest_id = ? AND confession_date = ?");
// Confessions without their confessor row drop out of the join.
const QString kUpcoming = QStringLiteral(
    "SELECT confessions.id AS id, confessions.status AS status, "
    "confessions.confession_date AS confession_date, "
    "confessions.confession_time AS confession_time, confessors.full_name AS full_name "
    "FROM confessions INNER JOIN confessors ON confessions.confessor_id = confessors.id "
    "WHERE confessions.priest_id = ? AND confessions.confession_date = ? "
    "ORDER BY confessions.confession_time ASC LIMIT ?");

constexpr int kFollowupDays = 60;
constexpr int kUpcomingRows = 4;

qint64 count(SqliteConnection &db, const QString &sql, const QVariantList &args)
{
    const QVariant v = db.scalar(sql, args);
    return Row::isNullValue(v) ? 0 : v.toLongLong();
}
} // namespace

StatisticsStream *DatabaseService::watchDashboardStatistics()
{
    return new StatisticsStream(*this);
}

QFuture<QVariantMap> DatabaseService::readDashboardStatistics(std::optional<qint64> priestId,
                                                              const DateTime &now)
{
    // Without a priest the queries still run (a broken file still fails), with a
    // NULL id that no row's NOT NULL priest_id can equal.
    const QVariant priest = priestId ? QVariant(*priestId) : QVariant();
    const QString today = now.toLocal().dateText();
    const QString moment = now.toUtc().toIso8601();
    return run([priest, today, moment](SqliteConnection &db) {
        const qint64 confessors = count(db, kConfessors, {priest});
        const qint64 confessions = count(db, kConfessions, {priest});
        const qint64 pending =
            count(db, kConfessionsWithStatus, {priest, QStringLiteral("pending")});
        const qint64 missed = count(db, kConfessionsWithStatus, {priest, QStringLiteral("missed")});
        const qint64 difficult =
            count(db, kConfessionsWithState, {priest, QStringLiteral("difficult")});
        const qint64 neverConfessed = count(db, kNeverConfessed, {priest});
        const qint64 followup = count(db, kFollowupNeeded, {priest, moment, kFollowupDays});
        const qint64 todayBookings = count(db, kTodayBookings, {priest, today});

        QVariantList upcoming;
        for (const Row &row : db.query(kUpcoming, {priest, today, kUpcomingRows}))
            upcoming.append(row.toVariantMap());

        return QVariantMap{
            {QStringLiteral("confessors"), confessors},
            {QStringLiteral("confessions"), confessions},
            {QStringLiteral("pending_confessions"), pending},
            {QStringLiteral("missed_confessions"), missed},
            {QStringLiteral("today_bookings"), todayBookings},
            {QStringLiteral("upcoming_confessions"), upcoming},
            {QStringLiteral("difficult_spiritual_state"), difficult},
            {QStringLiteral("no_confession_yet"), neverConfessed},
            {QStringLiteral("followup_needed"), followup},
        };
    });
}
