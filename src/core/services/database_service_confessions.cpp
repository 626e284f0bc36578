/*
 * Stores, changes, deletes and reads confessions, keeping each one tied to a confessor of the same
 * priest. Public methods prepare plain values on the calling side, then hand a lambda to run(),
 * which gives it the connection and returns the result as a future. Writes that set a confessor
 * first pass requireOwnConfessor inside their transaction, and change notices go out only once the
 * write is done. Reads by confessor share confessionsOfConfessor, which the booking checks use
 * too, so a change to its filter also changes which bookings are refused.
 */
#include "database_service.h"

#include "models/confession.h"
#include "models/day_confession.h"
#include "services/data_changes.h"
#include "services/transaction.h"
#include "utils/log.h"

namespace {
const QString kConfessions = QStringLiteral("confessions");

// Worker only: refuses a confessor who is not the priest's (or does not exist).
void requireOwnConfessor(SqliteConnection &db, const QVariant &confessorId,
                         const QVariant &priestId)
{
    // No matching row comes back as a null value. A null confessor or priest id ends the same way,
    // since "= NULL" is never true in SQL, so an unset confessor is refused too.
    const QVariant found =
        db.scalar(QStringLiteral("SELECT 1 FROM confessors WHERE id = ? AND priest_id = ?"),
                  {confessorId, priestId});
    if (Row::isNullValue(found))
        throw AppException(
            QStringLiteral("لا يمكن حفظ الاعتراف: المعترف غير موجود في سجل هذا الكاهن"));
}
} // namespace

// The columns and orderBy texts are joined into the SQL unescaped, so pass only fixed text from
// the code, never user input. The two ids are bound, and the numbered ?1 and ?2 let two arguments
// fill four places.
Rows DatabaseService::confessionsOfConfessor(SqliteConnection &db, const QString &columns,
                                             qint64 confessorId, qint64 priestId,
                                             const QString &orderBy, int limit)
{
    // The confessor must be the priest's too: a confession of his with another
    // priest's confessor (written before stores checked it) is not his to read.
    // The unary + keeps the planner off the (priest, date, time) index, which an
    // order by date and time would tempt it to walk: that is every confession of
    // the priest, where the confessor's own index finds his few.
    QString sql = QStringLiteral("SELECT ") + columns +
                  QStringLiteral(" FROM confessions WHERE confessor_id = ?1 AND +priest_id = ?2 "
                                 "AND EXISTS (SELECT 1 FROM confessors "
                                 "WHERE confessors.id = ?1 AND confessors.priest_id = ?2) "
                                 "ORDER BY ") +
                  orderBy;
    // A negative limit means all rows, while 0 would really return none. The cooldown check passes
    // 1 to get just the latest confession.
    if (limit >= 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    return db.query(sql, {confessorId, priestId});
}

QFuture<qint64> DatabaseService::insertConfession(const Confession &confession)
{
    // Turned into a row before run(), so the worker holds its own copy and never touches the
    // caller's reference, which may be gone by then. The priest is taken from the record here,
    // unlike in the update and save methods, where the priestId argument replaces it.
    const Row values = confession.toRow();
    return run([this, values](SqliteConnection &db) {
        Transaction tx(db);
        requireOwnConfessor(db, values.value(QStringLiteral("confessor_id")),
                            values.value(QStringLiteral("priest_id")));
        const qint64 id = db.insert(kConfessions, values);
        tx.commit();
        logLine(QStringLiteral("✅ تم حفظ الاعتراف برقم: ") + QString::number(id));
        // Announced after the commit, so a listener that reads again finds the new row, and a
        // commit that throws announces nothing.
        m_changes.announce(DataChanges::Confessions);
        return id;
    });
}

QFuture<int> DatabaseService::updateConfession(const Confession &confession, qint64 priestId)
{
    // Every column is written back, but the row stays the priest's.
    Row values = confession.toRow();
    values.insert(QStringLiteral("priest_id"), priestId);
    return run([this, values, priestId](SqliteConnection &db) {
        Transaction tx(db);
        // Checks the confessor being written, not the one stored before: a confession can move to
        // another confessor, but only to one of the same priest.
        requireOwnConfessor(db, values.value(QStringLiteral("confessor_id")), priestId);
        const int changed =
            db.update(kConfessions, values, QStringLiteral("id = ? AND priest_id = ?"),
                      {values.value(QStringLiteral("id")), priestId});
        tx.commit();
        if (changed > 0)
            m_changes.announce(DataChanges::Confessions);
        // 0 means no row had this id under this priest. That is not an error, and nothing is
        // announced.
        return changed;
    });
}

// Inserts when the record has no id and updates when it has one, then stamps the confessor. Both
// writes share one transaction, so the commit stores the confession and its stamp together.
QFuture<qint64> DatabaseService::saveConfessionAndStampConfessor(const Confession &confession,
                                                                 qint64 priestId)
{
    Row values = confession.toRow();
    values.insert(QStringLiteral("priest_id"), priestId);
    const DateTime day = confession.confessionDate.startOfDay();
    // Read before run(), so updated_at holds the moment of the call, not the moment the worker
    // reaches it.
    const DateTime now = m_clock.now();
    return run([this, values, priestId, day, now](SqliteConnection &db) {
        Transaction tx(db);
        const QVariant confessorId = values.value(QStringLiteral("confessor_id"));
        requireOwnConfessor(db, confessorId, priestId);
        qint64 id = 0;
        const QVariant givenId = values.value(QStringLiteral("id"));
        if (Row::isNullValue(givenId)) {
            id = db.insert(kConfessions, values);
        } else {
            id = givenId.toLongLong();
            db.update(kConfessions, values, QStringLiteral("id = ? AND priest_id = ?"),
                      {givenId, priestId});
        }
        // Only the two stamped columns: the rest of the confessor stays exactly as
        // stored, in whatever form it was written.
        db.update(QStringLiteral("confessors"),
                  Row{{QStringLiteral("last_confession_date"), day.toIso8601()},
                      {QStringLiteral("updated_at"), now.toIso8601()}},
                  QStringLiteral("id = ? AND priest_id = ?"), {confessorId, priestId});
        tx.commit();
        if (Row::isNullValue(givenId))
            logLine(QStringLiteral("✅ تم حفظ الاعتراف برقم: ") + QString::number(id));
        // Both flags are needed, because the stamp changes the confessor's row as well as the
        // confession.
        m_changes.announce(DataChanges::Confessions | DataChanges::Confessors);
        return id;
    });
}

QFuture<int> DatabaseService::deleteConfession(qint64 id, qint64 priestId)
{
    // A single statement is atomic in SQLite by itself, so no explicit transaction is opened.
    return run([this, id, priestId](SqliteConnection &db) {
        const int deleted =
            db.remove(kConfessions, QStringLiteral("id = ? AND priest_id = ?"), {id, priestId});
        if (deleted > 0)
            m_changes.announce(DataChanges::Confessions);
        return deleted;
    });
}

QFuture<QList<DayConfession>> DatabaseService::getConfessionsForDate(qint64 priestId,
                                                                     const DateTime &day)
{
    const QString dayText = day.dateText();
    const DateTime now = m_clock.now();
    return run([priestId, dayText, now](SqliteConnection &db) {
        // The join applies the same ownership rule as confessionsOfConfessor: a confession whose
        // confessor belongs to another priest is left out. It also supplies confessor_name, which
        // the confessions table is not asked for.
        const Rows rows = db.query(
            QStringLiteral("SELECT confessions.*, confessors.full_name AS confessor_name "
                           "FROM confessions "
                           "INNER JOIN confessors ON confessions.confessor_id = confessors.id "
                           "AND confessors.priest_id = confessions.priest_id "
                           "WHERE confessions.priest_id = ? AND confessions.confession_date = ? "
                           "ORDER BY confessions.confession_time ASC, confessions.id ASC"),
            {priestId, dayText});
        QList<DayConfession> out;
        out.reserve(rows.size());
        // Every row gets the same now, so one list is never built against two different moments.
        for (const Row &row : rows)
            out.append(DayConfession::fromRow(row, now));
        return out;
    });
}

QFuture<QList<Confession>> DatabaseService::getConfessionsByConfessorId(qint64 confessorId,
                                                                        qint64 priestId)
{
    return run([confessorId, priestId](SqliteConnection &db) {
        // Newest first; of two at the same moment, the one recorded later.
        const Rows rows = confessionsOfConfessor(
            db, QStringLiteral("*"), confessorId, priestId,
            QStringLiteral("confession_date DESC, confession_time DESC, id DESC"));
        QList<Confession> out;
        out.reserve(rows.size());
        for (const Row &row : rows)
            out.append(Confession::fromRow(row));
        return out;
    });
}

// Returns the same rows as getConfessionsByConfessorId, but raw and without the time in the order.
// With id 7 at 18:00 and id 9 at 10:00 on one date, this puts 9 first and the other puts 7 first.
// validateFormBooking relies on matching this order, so change both together.
QFuture<Rows> DatabaseService::getConfessionsByConfessor(qint64 confessorId, qint64 priestId)
{
    return run([confessorId, priestId](SqliteConnection &db) {
        return confessionsOfConfessor(db, QStringLiteral("*"), confessorId, priestId,
                                      QStringLiteral("confession_date DESC, id DESC"));
    });
}
