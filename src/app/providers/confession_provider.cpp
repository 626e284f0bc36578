// A confessor's confession history, by confessor id.
#include "providers.h"

#include "models/confession.h"
#include "services/auth_service.h"
#include "services/data_changes.h"
#include "services/database_service.h"

void Providers::setUpConfessionProviders()
{
    // A saved, edited or deleted confession must show in the confessor's history;
    // a history that was watched reads again at once, keeping the old list visible
    // meanwhile.
    connect(&DataChanges::instance(), &DataChanges::changed, this,
            [this](DataChanges::Areas areas) {
                if (areas & DataChanges::Confessions)
                    m_confessorConfessionsFamily.invalidateAll();
            });

    // Nothing read for one priest stays on show for the next.
    connect(&AuthService::instance(), &AuthService::currentPriestChanged, this,
            [this] { m_confessorConfessionsFamily.resetAll(); });
}

Provider *Providers::makeConfessorConfessionsProvider(qint64 confessorId)
{
    return FutureProvider::create<QList<Confession>>(
        [confessorId] {
            return DatabaseService::instance().getConfessionsByConfessorId(confessorId);
        },
        this);
}

Provider *Providers::confessorConfessionsProvider(qint64 confessorId)
{
    return m_confessorConfessionsFamily.watch(confessorId);
}
