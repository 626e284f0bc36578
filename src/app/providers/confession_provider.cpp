// A confessor's confession history, by confessor id.
#include "providers.h"

#include "models/confession.h"
#include "services/auth_service.h"
#include "services/data_changes.h"
#include "services/database_service.h"

void Providers::setUpConfessionProviders()
{
    // Nothing read for one priest stays on show for the next.
    connect(&m_auth, &AuthService::currentPriestChanged, this,
            [this] { m_confessorConfessionsFamily.resetAll(); });
}

Provider *Providers::makeConfessorConfessionsProvider(qint64 confessorId)
{
    Provider *p = FutureProvider::create<QList<Confession>>(
        [this, confessorId] {
            return m_db.getConfessionsByConfessorId(confessorId,
                                                    m_auth.currentPriestId().value_or(0));
        },
        this);
    // Deleting a confessor takes his confessions with it.
    p->dependOn(m_db.changes(), DataChanges::Confessions | DataChanges::Confessors);
    return p;
}

Provider *Providers::confessorConfessionsProvider(qint64 confessorId)
{
    return m_confessorConfessionsFamily.get(confessorId);
}
