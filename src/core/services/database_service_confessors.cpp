#include "database_service.h"

#include "models/confessor.h"
#include "services/data_changes.h"
#include "utils/clock.h"

namespace {
const QString kConfessors = QStringLiteral("confessors");

// Each row becomes a record as soon as it is read: a register of thousands is
// never held twice, as row maps and as records.
QList<Confessor> readConfessors(SqliteConnection &db, const QString &where,
                                const QVariantList &args)
{
    QList<Confessor> out;
    db.forEachRow(QStringLiteral("SELECT * FROM confessors WHERE ") + where +
                      QStringLiteral(" ORDER BY full_name ASC"),
                  args, [&out](const Row &row) { out.append(Confessor::fromJson(row)); });
    return out;
}

// Runs on the worker right after a write that changed rows.
void announceChange()
{
    DataChanges::instance().announce(DataChanges::Confessors);
}
} // namespace

QFuture<QList<Confessor>> DatabaseService::getConfessorsByPriestId(qint64 priestId)
{
    return run([priestId](SqliteConnection &db) {
        return readConfessors(db, QStringLiteral("priest_id = ?"), {priestId});
    });
}

QFuture<std::optional<Confessor>> DatabaseService::getConfessorById(qint64 id)
{
    return run([id](SqliteConnection &db) -> std::optional<Confessor> {
        const Rows rows = db.queryTable(kConfessors, QStringLiteral("id = ?"), {id});
        if (rows.isEmpty())
            return std::nullopt;
        return Confessor::fromJson(rows.first());
    });
}

QFuture<qint64> DatabaseService::insertConfessor(const Confessor &confessor)
{
    const Row values = confessor.toJson();
    return run([values](SqliteConnection &db) {
        const qint64 id = db.insert(kConfessors, values);
        announceChange();
        return id;
    });
}

QFuture<int> DatabaseService::updateConfessor(const Confessor &confessor)
{
    // Every column is written back, the id included; the stamp is ours whatever
    // the record held. Without an id "id = ?" matches no row.
    const Row values = confessor.copyWith(std::nullopt, Clock::now()).toJson();
    return run([values](SqliteConnection &db) {
        const int changed = db.update(kConfessors, values, QStringLiteral("id = ?"),
                                      {values.value(QStringLiteral("id"))});
        if (changed > 0)
            announceChange();
        return changed;
    });
}

QFuture<int> DatabaseService::deleteConfessor(qint64 id)
{
    // The confessor's confessions, notes and spiritual law go with it (foreign
    // keys with ON DELETE CASCADE).
    return run([id](SqliteConnection &db) {
        const int deleted = db.remove(kConfessors, QStringLiteral("id = ?"), {id});
        if (deleted > 0)
            announceChange();
        return deleted;
    });
}

QFuture<QList<Confessor>> DatabaseService::searchConfessors(qint64 priestId, const QString &query)
{
    // The text goes into the pattern as typed: its "%" and "_" act as wild cards.
    const QString pattern = QLatin1Char('%') + query + QLatin1Char('%');
    return run([priestId, pattern](SqliteConnection &db) {
        return readConfessors(db, QStringLiteral("priest_id = ? AND full_name LIKE ?"),
                              {priestId, pattern});
    });
}
