#include "database_service.h"

#include "models/confession.h"
#include "services/data_changes.h"
#include "utils/log.h"

namespace {
const QString kConfessions = QStringLiteral("confessions");

// The confessor a confession belongs to, read before the row changes.
std::optional<qint64> confessorOf(SqliteConnection &db, qint64 confessionId)
{
    const QVariant v = db.scalar(
        QStringLiteral("SELECT confessor_id FROM confessions WHERE id = ?"), {confessionId});
    if (Row::isNullValue(v))
        return std::nullopt;
    return v.toLongLong();
}

void announce(qint64)
{
    DataChanges::instance().announce(DataChanges::Confessions);
}
} // namespace

QFuture<qint64> DatabaseService::insertConfession(const Confession &confession)
{
    const Row values = confession.toJson();
    const qint64 confessorId = confession.confessorId;
    return run([values, confessorId](SqliteConnection &db) {
        const qint64 id = db.insert(kConfessions, values);
        logLine(QStringLiteral("✅ تم حفظ الاعتراف برقم: ") + QString::number(id));
        announce(confessorId);
        return id;
    });
}

QFuture<int> DatabaseService::updateConfession(const Confession &confession)
{
    const Row values = confession.toJson();
    const QVariant id = intOrNull(confession.id);
    const qint64 confessorId = confession.confessorId;
    return run([values, id, confessorId](SqliteConnection &db) {
        // An edit may move the confession to another confessor: both histories change.
        // (Row ids start at 1, so 0 stands for "no row".)
        const qint64 before =
            Row::isNullValue(id) ? 0 : confessorOf(db, id.toLongLong()).value_or(0);
        const int changed = db.update(kConfessions, values, QStringLiteral("id = ?"), {id});
        if (changed > 0) {
            announce(confessorId);
            if (before != 0 && before != confessorId)
                announce(before);
        }
        return changed;
    });
}

QFuture<int> DatabaseService::deleteConfession(qint64 id)
{
    return run([id](SqliteConnection &db) {
        const auto confessorId = confessorOf(db, id);
        const int deleted = db.remove(kConfessions, QStringLiteral("id = ?"), {id});
        if (deleted > 0 && confessorId)
            announce(*confessorId);
        return deleted;
    });
}

QFuture<Rows> DatabaseService::getConfessionsForDate(qint64 priestId, const DateTime &day)
{
    const QString dayText = day.dateText();
    return run([priestId, dayText](SqliteConnection &db) {
        return db.query(
            QStringLiteral("SELECT confessions.*, confessors.full_name AS confessor_name "
                           "FROM confessions "
                           "INNER JOIN confessors ON confessions.confessor_id = confessors.id "
                           "WHERE confessions.priest_id = ? AND confessions.confession_date = ? "
                           "ORDER BY confessions.confession_time ASC"),
            {priestId, dayText});
    });
}

QFuture<QList<Confession>> DatabaseService::getConfessionsByConfessorId(qint64 confessorId)
{
    return run([confessorId](SqliteConnection &db) {
        const Rows rows =
            db.queryTable(kConfessions, QStringLiteral("confessor_id = ?"), {confessorId},
                          QStringLiteral("confession_date DESC, confession_time DESC"));
        QList<Confession> out;
        out.reserve(rows.size());
        for (const Row &row : rows)
            out.append(Confession::fromJson(row));
        return out;
    });
}

QFuture<Rows> DatabaseService::getConfessionsByConfessor(qint64 confessorId, qint64 priestId)
{
    return run([confessorId, priestId](SqliteConnection &db) {
        return db.queryTable(kConfessions, QStringLiteral("confessor_id = ? AND priest_id = ?"),
                             {confessorId, priestId}, QStringLiteral("confession_date DESC"));
    });
}
