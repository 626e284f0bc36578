// The register's providers: the logged-in priest's confessors, one confessor by
// id and the name search.
#include "providers.h"

#include "models/confessor.h"
#include "services/auth_service.h"
#include "services/data_changes.h"
#include "services/database_service.h"
#include "utils/futures.h"

void Providers::setUpConfessorProviders()
{
    m_confessors = FutureProvider::create<QList<Confessor>>(
        [this]() -> QFuture<QList<Confessor>> {
            // Read anew on each reading, so one provider serves successive priests. With nobody
            // logged in the reading still completes, as data with an empty list rather than as an
            // error.
            const auto priestId = m_auth.currentPriestId();
            if (!priestId)
                return readyFuture(QList<Confessor>());
            return m_db.getConfessorsByPriestId(*priestId);
        },
        this);
    m_confessors->dependOn(m_db.changes(), DataChanges::Confessors);

    // Nothing of one priest's register may stay visible to the next; what nobody
    // shows is read only when it is shown again.
    connect(&m_auth, &AuthService::currentPriestChanged, this, [this] {
        // reset() rather than invalidate(), which would keep the previous priest's value visible
        // until the new reading ended.
        m_confessors->reset();
        m_confessorFamily.resetAll();
        m_searchConfessorsFamily.resetAll();
    });
}

Provider *Providers::makeConfessorProvider(qint64 id)
{
    // Built without create<T>(), because the result may be no confessor at all, which is stored as
    // an invalid QVariant.
    Provider *p = new FutureProvider(
        [this, id] {
            // Taken once and captured, so the check below uses the id the query was sent with even
            // if the login changes meanwhile.
            const auto priestId = m_auth.currentPriestId();
            return m_db.getConfessorById(id, priestId.value_or(0))
                .then([priestId](const std::optional<Confessor> &confessor) {
                    // If priest 3 asks for a confessor whose priestId is 5, the answer is the same
                    // as for an id that does not exist: status Data with an invalid value, not
                    // Error.
                    if (!confessor || !priestId || confessor->priestId != *priestId)
                        return QVariant();
                    return QVariant::fromValue(*confessor);
                });
        },
        this);
    p->dependOn(m_db.changes(), DataChanges::Confessors);
    return p;
}

Provider *Providers::makeSearchConfessorsProvider(const QString &text)
{
    Provider *p = FutureProvider::create<QList<Confessor>>(
        [this, text]() -> QFuture<QList<Confessor>> {
            const auto priestId = m_auth.currentPriestId();
            // An empty search text gives an empty list without a query, not the whole register.
            if (!priestId || text.isEmpty())
                return readyFuture(QList<Confessor>());
            return m_db.searchConfessors(*priestId, text);
        },
        this);
    p->dependOn(m_db.changes(), DataChanges::Confessors);
    return p;
}

Provider *Providers::confessorProvider(qint64 id)
{
    return m_confessorFamily.get(id);
}

Provider *Providers::searchConfessorsProvider(const QString &text)
{
    return m_searchConfessorsFamily.get(text);
}
