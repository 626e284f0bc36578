#include "database_service.h"

#include "models/spiritual_law.h"

#include "services/data_changes.h"
#include "services/transaction.h"

namespace {
const QString kSpiritualLaws = QStringLiteral("spiritual_laws");
const QString kConfessorId = QStringLiteral("confessor_id");
} // namespace

QFuture<std::optional<SpiritualLaw>> DatabaseService::getSpiritualLaw(qint64 confessorId,
                                                                     qint64 priestId)
{
    return run([confessorId, priestId](SqliteConnection &db) -> std::optional<SpiritualLaw> {
        // The law is read through its confessor: another priest's confessor
        // has no law here, whatever the row's own priest_id says.
        const Rows rows = db.query(
            QStringLiteral("SELECT * FROM spiritual_laws WHERE confessor_id = ?1 "
                           "AND EXISTS (SELECT 1 FROM confessors "
                           "WHERE confessors.id = ?1 AND confessors.priest_id = ?2) "
                           "ORDER BY id LIMIT 1"),
            {confessorId, priestId});
        if (rows.isEmpty())
            return std::nullopt;
        return SpiritualLaw::fromRow(rows.first());
    });
}

QFuture<void> DatabaseService::saveSpiritualLaw(const SpiritualLaw &law, qint64 priestId)
{
    Row values = law.toRow();
    values.insert(QStringLiteral("priest_id"), priestId);
    return run([this, values, priestId](SqliteConnection &db) {
        const QVariant confessorId = values.value(kConfessorId);
        // Read and write under one write lock: two saves, from here or from a
        // second copy of the application, never leave two laws for one confessor.
        Transaction tx(db);
        const QVariant own =
            db.scalar(QStringLiteral("SELECT 1 FROM confessors WHERE id = ? AND priest_id = ?"),
                      {confessorId, priestId});
        if (Row::isNullValue(own))
            throw AppException(QStringLiteral(
                "لا يمكن حفظ القانون الروحي: المعترف غير موجود في سجل هذا الكاهن"));
        const QVariant existing = db.scalar(
            QStringLiteral("SELECT id FROM spiritual_laws WHERE confessor_id = ? LIMIT 1"),
            {confessorId});
        if (Row::isNullValue(existing))
            db.insert(kSpiritualLaws, values);
        else // every row of the confessor, should an older file hold more than one
            db.update(kSpiritualLaws, values, QStringLiteral("confessor_id = ?"), {confessorId});
        tx.commit();
        m_changes.announce(DataChanges::SpiritualLaws);
    });
}
