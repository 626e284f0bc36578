/*
 * Reads and writes the priests table through closures handed to run, so callers get a QFuture and
 * the SQL executes later, on the database worker's connection. Lookups share firstPriest, which
 * turns a result set into an optional. The writes announce DataChanges::Priests from inside the
 * closure once the statement has gone through, and the update and delete paths stay silent when no
 * row matched. Passwords pass through m_encryption and are stored as digests.
 */
#include "database_service.h"

#include "models/priest.h"
#include "services/data_changes.h"
#include "services/encryption_service.h"

namespace {
const QString kPriests = QStringLiteral("priests");

// An empty result becomes nullopt, so an unknown id or email is an ordinary answer, not an error.
// Further rows are ignored.
std::optional<Priest> firstPriest(const Rows &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    return Priest::fromRow(rows.first());
}
} // namespace

QFuture<qint64> DatabaseService::insertPriest(const Priest &priest)
{
    Row values = priest.toRow();
    // Overwrites whatever id the priest carries with a null, so an object read earlier cannot
    // reuse its old key; the new id comes back through the future.
    values.insert(QStringLiteral("id"), QVariant()); // the database assigns it
    return run([this, values](SqliteConnection &db) {
        const qint64 id = db.insert(kPriests, values);
        m_changes.announce(DataChanges::Priests);
        return id;
    });
}

QFuture<std::optional<Priest>> DatabaseService::getPriestById(qint64 id)
{
    return run([id](SqliteConnection &db) {
        return firstPriest(db.queryTable(kPriests, QStringLiteral("id = ?"), {id}));
    });
}

QFuture<std::optional<Priest>> DatabaseService::getPriestByEmail(const QString &email)
{
    return run([email](SqliteConnection &db) {
        return firstPriest(db.queryTable(kPriests, QStringLiteral("email = ?"), {email}));
    });
}

QFuture<qint64> DatabaseService::countPriests()
{
    return run([](SqliteConnection &db) {
        const Rows rows = db.query(QStringLiteral("SELECT COUNT(*) AS n FROM priests"));
        // COUNT(*) yields one row even on an empty table, so the zero branch is only a guard
        // before first().
        return rows.isEmpty() ? qint64(0) : rows.first().value(QStringLiteral("n")).toLongLong();
    });
}

QFuture<int> DatabaseService::deletePriest(qint64 id)
{
    return run([this, id](SqliteConnection &db) {
        const int removed = db.remove(kPriests, QStringLiteral("id = ?"), {id});
        if (removed > 0)
            m_changes.announce(DataChanges::Priests);
        return removed;
    });
}

QFuture<bool> DatabaseService::updatePriestPassword(qint64 priestId, const QString &newPassword)
{
    // Hashed before the closure is built, so the closure captures the digest and not the plain
    // password.
    const QString digest = m_encryption.hashPassword(newPassword);
    return run([this, priestId, digest](SqliteConnection &db) {
        const Row values{{QStringLiteral("password_hash"), digest},
                         {QStringLiteral("updated_at"), m_clock.now().toIso8601()}};
        const bool changed = db.update(kPriests, values, QStringLiteral("id = ?"), {priestId}) > 0;
        if (changed)
            m_changes.announce(DataChanges::Priests);
        return changed;
    });
}

QFuture<bool> DatabaseService::verifyCurrentPassword(const QString &password, qint64 priestId)
{
    return run([this, password, priestId](SqliteConnection &db) {
        const auto priest =
            firstPriest(db.queryTable(kPriests, QStringLiteral("id = ?"), {priestId}));
        // An unknown id gives the same false as a wrong password; callers cannot tell the two
        // apart.
        if (!priest)
            return false;
        return m_encryption.verifyPassword(password, priest->passwordHash);
    });
}

QFuture<int> DatabaseService::updatePriestProfile(qint64 priestId, const QString &fullName,
                                                  const QString &phone, const QString &whatsapp)
{
    // Captures copies: the parameters are references that may be gone when the worker runs this.
    return run([=, this](SqliteConnection &db) {
        // All three columns are written each time, so an empty argument replaces the stored value;
        // pass the current text to keep it.
        const Row values{{QStringLiteral("full_name"), fullName},
                         {QStringLiteral("phone"), phone},
                         {QStringLiteral("whatsapp"), whatsapp}};
        const int changed = db.update(kPriests, values, QStringLiteral("id = ?"), {priestId});
        if (changed > 0)
            m_changes.announce(DataChanges::Priests);
        return changed;
    });
}
