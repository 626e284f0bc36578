// The dashboard's figures: nine queries over the logged-in priest's rows, run one
// after another on the worker, every second for the whole run. Each of them is an
// index search (the indexes of the second schema step), so a pass stays cheap on a
// register that grows for decades.
//
// SQLite counts a range of an index by stepping through every entry of it, so the
// cost of a pass is the number of entries the counts step through. The priest's
// confessions are not counted as a whole: every one of them is pending, missed or
// of another status, and the pending and missed ones are counted anyway, so the
// total is those two plus the ranges of the other statuses, which saves stepping
// through the pending and missed entries a second time.
#include "database_service.h"

#include "models/pastoral_limits.h"
#include "models/statistics_snapshot.h"

#include <cmath>

namespace {
const QString kConfessors = QStringLiteral("SELECT COUNT(*) FROM confessors WHERE priest_id = ?");
// The priest, then the two statuses counted apart ("missed" < "pending") as
// bounds. The status is NOT NULL, and numbers sort before texts and blobs after
// them, so the three ranges hold every other value.
const QString kConfessionsOfOtherStatus = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM confessions WHERE priest_id = ? AND status < ?) "
    "+ (SELECT COUNT(*) FROM confessions WHERE priest_id = ? AND status > ? AND status < ?) "
    "+ (SELECT COUNT(*) FROM confessions WHERE priest_id = ? AND status > ?)");
const QString kConfessionsWithStatus =
    QStringLiteral("SELECT COUNT(*) FROM confessions WHERE priest_id = ? AND status = ?");
const QString kConfessionsWithState =
    QStringLiteral("SELECT COUNT(*) FROM confessions WHERE priest_id = ? AND spiritual_state = ?");
const QString kNeverConfessed = QStringLiteral(
    "SELECT COUNT(*) FROM confessors WHERE priest_id = ? AND last_confession_date IS NULL");
// SQLite's own day arithmetic: fractional days between the current moment (UTC)
// and the stored local text read without a zone shift. More than the second
// span, as PastoralLimits::isBeyond counts for the follow-up list.
const QString kFollowupNeeded =
    QStringLiteral("SELECT COUNT(*) FROM confessors WHERE priest_id = ? "
                   "AND last_confession_date IS NOT NULL "
                   "AND julianday(?) - julianday(last_confession_date) > ?");
const QString kTodayBookings =
    QStringLiteral("SELECT COUNT(*) FROM confessions WHERE priest_id = ? AND confession_date = ?");
// Confessions without their confessor row, or whose confessor is another
// priest's, drop out of the join.
const QString kUpcoming = QStringLiteral(
    "SELECT confessions.id AS id, confessions.status AS status, "
    "confessions.confession_date AS confession_date, "
    "confessions.confession_time AS confession_time, confessors.full_name AS full_name "
    "FROM confessions INNER JOIN confessors ON confessions.confessor_id = confessors.id "
    "AND confessors.priest_id = confessions.priest_id "
    "WHERE confessions.priest_id = ? AND confessions.confession_date = ? "
    "ORDER BY confessions.confession_time ASC, confessions.id ASC LIMIT ?");

// The first date still inside the limit at the given moment, as a Julian day:
// the count above grows when that date leaves it.
const QString kNextFollowup =
    QStringLiteral("SELECT julianday(last_confession_date) FROM confessors "
                   "WHERE priest_id = ? AND last_confession_date >= ? "
                   "AND julianday(?) - julianday(last_confession_date) <= ? "
                   "ORDER BY last_confession_date ASC LIMIT 1");
// One statement, so an idle check costs one step on the worker.
const QString kWatermark = QStringLiteral(
    "SELECT (SELECT data_version FROM pragma_data_version) AS data_version, "
    "total_changes() AS own_changes");

constexpr int kUpcomingRows = 4;

qint64 count(SqliteConnection &db, const QString &sql, const QVariantList &args)
{
    const QVariant v = db.scalar(sql, args);
    return Row::isNullValue(v) ? 0 : v.toLongLong();
}
} // namespace

QFuture<DatabaseService::Watermark> DatabaseService::readWatermark()
{
    return run([this](SqliteConnection &db) {
        Watermark w;
        w.opening = m_opening;
        db.forEachRow(kWatermark, {}, [&w](const Row &row) {
            w.dataVersion = row.value(QStringLiteral("data_version")).toLongLong();
            w.ownChanges = row.value(QStringLiteral("own_changes")).toLongLong();
        });
        // Another program's commit announces nothing by itself; seen here, it
        // makes every reading stale as a write of ours would.
        if (w.opening == m_seenOpening && w.dataVersion != m_seenDataVersion)
            m_changes.announce(DataChanges::Everything);
        m_seenOpening = w.opening;
        m_seenDataVersion = w.dataVersion;
        return w;
    });
}

QFuture<std::optional<qint64>> DatabaseService::readNextFollowupMoment(
    std::optional<qint64> priestId, const DateTime &now)
{
    const QVariant priest = priestId ? QVariant(*priestId) : QVariant();
    const QString moment = now.toUtc().toIso8601();
    // Every date still inside the limit sorts at or after this day's text.
    const QString from = now.toUtc().addDays(-(PastoralLimits::kSecondDays + 1)).dateText();
    return run([priest, moment, from](SqliteConnection &db) -> std::optional<qint64> {
        const QVariant day =
            db.scalar(kNextFollowup, {priest, from, moment, PastoralLimits::kSecondDays});
        if (Row::isNullValue(day))
            return std::nullopt;
        // Julian day of the Unix epoch; the count's comparison is strict, so the
        // figure changes just after this moment.
        const double crossing = day.toDouble() + PastoralLimits::kSecondDays;
        return qint64(std::floor((crossing - 2440587.5) * 86400000.0));
    });
}

QList<DatabaseService::Statement>
DatabaseService::dashboardStatements(std::optional<qint64> priestId, const DateTime &now)
{
    // Without a priest the queries still run (a broken file still fails), with a
    // NULL id that no row's NOT NULL priest_id can equal.
    const QVariant priest = priestId ? QVariant(*priestId) : QVariant();
    const QString today = now.toLocal().dateText();
    const QString moment = now.toUtc().toIso8601();
    const QString pending = QStringLiteral("pending");
    const QString missed = QStringLiteral("missed");
    // In the order of DashboardStatement.
    return {
        {kConfessors, {priest}},
        {kConfessionsWithStatus, {priest, pending}},
        {kConfessionsWithStatus, {priest, missed}},
        {kConfessionsOfOtherStatus, {priest, missed, priest, missed, pending, priest, pending}},
        {kConfessionsWithState, {priest, QStringLiteral("difficult")}},
        {kNeverConfessed, {priest}},
        {kFollowupNeeded, {priest, moment, PastoralLimits::kSecondDays}},
        {kTodayBookings, {priest, today}},
        {kUpcoming, {priest, today, kUpcomingRows}},
    };
}

QFuture<StatisticsSnapshot> DatabaseService::readDashboardStatistics(std::optional<qint64> priestId,
                                                                     const DateTime &now)
{
    return run([statements = dashboardStatements(priestId, now)](SqliteConnection &db) {
        const auto figure = [&](DashboardStatement which) {
            const Statement &st = statements.at(which);
            return count(db, st.sql, st.args);
        };
        StatisticsSnapshot s;
        s.totalConfessors = figure(Confessors);
        s.pendingConfessions = figure(PendingConfessions);
        s.missedConfessions = figure(MissedConfessions);
        s.totalConfessions =
            s.pendingConfessions + s.missedConfessions + figure(ConfessionsOfOtherStatus);
        s.difficultSpiritualState = figure(DifficultState);
        s.noConfessionYet = figure(NeverConfessed);
        s.followupNeeded = figure(FollowupNeeded);
        s.todayBookings = figure(TodayBookings);

        const Statement &upcoming = statements.at(UpcomingBookings);
        db.forEachRow(upcoming.sql, upcoming.args, [&s](const Row &row) {
            UpcomingConfession c;
            c.id = RowRead::requiredInt(row, QStringLiteral("id"));
            c.status = row.value(QStringLiteral("status")).toString();
            c.confessionDate = row.value(QStringLiteral("confession_date")).toString();
            c.confessionTime = row.value(QStringLiteral("confession_time")).toString();
            c.fullName = row.value(QStringLiteral("full_name")).toString();
            s.upcomingConfessions.append(c);
        });
        return s;
    });
}
