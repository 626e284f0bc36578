#include "database_service.h"

#include "models/confessor.h"
#include "services/confessor_spreadsheet.h"
#include "services/data_changes.h"
#include "services/transaction.h"

#include <sqlite3.h>

namespace {
const QString kConfessors = QStringLiteral("confessors");

// Each row becomes a record as soon as it is read: a register of thousands is
// never held twice, as row maps and as records. Same names keep the order they
// were added in (the id), whichever index SQLite reads them through.
QList<Confessor> readConfessors(SqliteConnection &db, const QString &where,
                                const QVariantList &args,
                                const QString &orderBy = QStringLiteral("full_name ASC, id ASC"))
{
    QList<Confessor> out;
    db.forEachRow(QStringLiteral("SELECT * FROM confessors WHERE ") + where +
                      QStringLiteral(" ORDER BY ") + orderBy,
                  args, [&out](const Row &row) { out.append(Confessor::fromRow(row)); });
    return out;
}
} // namespace

QFuture<QList<Confessor>> DatabaseService::getConfessorsByPriestId(qint64 priestId)
{
    return run([priestId](SqliteConnection &db) {
        return readConfessors(db, QStringLiteral("priest_id = ?"), {priestId});
    });
}

QFuture<std::optional<Confessor>> DatabaseService::getConfessorById(qint64 id, qint64 priestId)
{
    return run([id, priestId](SqliteConnection &db) -> std::optional<Confessor> {
        const Rows rows =
            db.queryTable(kConfessors, QStringLiteral("id = ? AND priest_id = ?"), {id, priestId});
        if (rows.isEmpty())
            return std::nullopt;
        return Confessor::fromRow(rows.first());
    });
}

QFuture<qint64> DatabaseService::insertConfessor(const Confessor &confessor)
{
    const Row values = confessor.toRow();
    return run([this, values](SqliteConnection &db) {
        const qint64 id = db.insert(kConfessors, values);
        m_changes.announce(DataChanges::Confessors);
        return id;
    });
}

QFuture<int> DatabaseService::updateConfessor(const Confessor &confessor, qint64 priestId)
{
    // Every column is written back, the id included; the stamp is ours whatever
    // the record held, and so is the priest: a confessor never changes hands.
    // Without an id "id = ?" matches no row.
    Row values = confessor.copyWith(std::nullopt, m_clock.now()).toRow();
    values.insert(QStringLiteral("priest_id"), priestId);
    return run([this, values, priestId](SqliteConnection &db) {
        const int changed =
            db.update(kConfessors, values, QStringLiteral("id = ? AND priest_id = ?"),
                      {values.value(QStringLiteral("id")), priestId});
        if (changed > 0)
            m_changes.announce(DataChanges::Confessors);
        return changed;
    });
}

QFuture<int> DatabaseService::deleteConfessor(qint64 id, qint64 priestId)
{
    // The confessor's confessions, notes and spiritual law go with it (foreign
    // keys with ON DELETE CASCADE).
    return run([this, id, priestId](SqliteConnection &db) {
        const int deleted =
            db.remove(kConfessors, QStringLiteral("id = ? AND priest_id = ?"), {id, priestId});
        if (deleted > 0)
            m_changes.announce(DataChanges::Confessors | DataChanges::Confessions |
                                             DataChanges::SpiritualLaws);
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

QFuture<ConfessorSheet::ImportTally>
DatabaseService::importConfessors(QList<ConfessorSheet::ImportRow> rows, qint64 priestId,
                                  ConfessorSheet::ImportProgress progress)
{
    using namespace ConfessorSheet;
    return run([this, rows = std::move(rows), priestId,
                progress = std::move(progress)](SqliteConnection &db) {
        ImportTally tally;
        // One statement text for every row (the record's columns, always the
        // same), so that it is prepared once.
        const QStringList columns = Confessor().toRow().keys();
        const QString insert = QStringLiteral("INSERT INTO confessors (") +
                               columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                               QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                               QLatin1Char(')');
        Transaction transaction(db);
        for (const ImportRow &row : rows) {
            Row values = row.record.toRow();
            values.insert(QStringLiteral("priest_id"), priestId); // whatever the row says
            try {
                Savepoint step(db);
                db.execute(insert, values.values());
                step.release();
            } catch (const DatabaseException &) {
                // A refused row is skipped; but when SQLite has given up the whole
                // transaction, carrying on would store the rest on their own.
                if (sqlite3_get_autocommit(db.handle()))
                    throw;
                ++tally.failed;
                continue;
            }
            ++tally.added;
            if (progress.rowStored)
                progress.rowStored(tally.added, row.sheetTotal);
        }
        if (progress.saving)
            progress.saving();
        transaction.commit();
        if (tally.added > 0)
            m_changes.announce(DataChanges::Confessors);
        return tally;
    });
}

QFuture<QList<Confessor>> DatabaseService::getTodayBirthdays(qint64 priestId)
{
    // The month and day of the stored text (YYYY-MM-DD…), whatever the year: the
    // same expressions as idx_confessors_priest_birthday, so the index serves.
    // "+full_name" keeps SQLite from walking the whole register through the name
    // index merely to skip sorting the day's few rows.
    const DateTime today = m_clock.now();
    const QString month = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    const QString day = QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0'));
    return run([priestId, month, day](SqliteConnection &db) {
        return readConfessors(db,
                              QStringLiteral("priest_id = ? AND birth_date IS NOT NULL "
                                             "AND substr(birth_date, 6, 2) = ? "
                                             "AND substr(birth_date, 9, 2) = ?"),
                              {priestId, month, day}, QStringLiteral("+full_name ASC, id ASC"));
    });
}
