// A confessor's confession history, by confessor id; a day's confessions, by day.
#include "providers.h"

#include "models/confession.h"
#include "models/day_confession.h"
#include "services/auth_service.h"
#include "services/data_changes.h"
#include "services/database_service.h"
#include "utils/futures.h"

void Providers::setUpConfessionProviders()
{
    // Nothing read for one priest stays on show for the next.
    connect(&m_auth, &AuthService::currentPriestChanged, this,
            [this] {
                m_confessorConfessionsFamily.resetAll();
                m_dayConfessionsFamily.resetAll();
            });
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

Provider *Providers::makeDayConfessionsProvider(const QDate &day)
{
    Provider *p = FutureProvider::create<QList<DayConfession>>(
        [this, day]() -> QFuture<QList<DayConfession>> {
            const auto priestId = m_auth.currentPriestId();
            if (!priestId)
                return readyFuture(QList<DayConfession>());
            return m_db.getConfessionsForDate(*priestId, DateTime::fromLocal(day));
        },
        this);
    // A confessor's name is shown, and deleting him takes his confessions along.
    p->dependOn(m_db.changes(), DataChanges::Confessions | DataChanges::Confessors);
    return p;
}

Provider *Providers::dayConfessionsProvider(const QDate &day)
{
    return m_dayConfessionsFamily.get(day);
}
