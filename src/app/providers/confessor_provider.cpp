// The register's providers: the service, the logged-in priest's confessors, one
// confessor by id and the name search.
#include "providers.h"

#include "models/confessor.h"
#include "services/auth_service.h"
#include "services/data_changes.h"
#include "services/database_service.h"
#include "utils/futures.h"

void Providers::setUpConfessorProviders()
{
    auto &auth = AuthService::instance();

    m_databaseService =
        new ValueProvider([] { return QVariant::fromValue(&DatabaseService::instance()); }, this);

    m_confessors = FutureProvider::create<QList<Confessor>>(
        [&auth]() -> QFuture<QList<Confessor>> {
            const auto priestId = auth.currentPriestId();
            if (!priestId)
                return readyFuture(QList<Confessor>());
            return DatabaseService::instance().getConfessorsByPriestId(*priestId);
        },
        this);

    // Nothing of one priest's register may stay visible to the next.
    connect(&auth, &AuthService::currentPriestChanged, this, [this] {
        m_confessors->reset();
        m_confessorFamily.resetAll();
        m_searchConfessorsFamily.resetAll();
    });

    // A write to the register makes every cached search and confessor read again
    // when next watched; without it a search would keep showing a deleted or
    // changed confessor for the rest of the run. The full list is invalidated by
    // the screens that made the change (invalidateConfessors).
    connect(&DataChanges::instance(), &DataChanges::changed, this, [this](DataChanges::Areas areas) {
        if (!(areas & DataChanges::Confessors))
            return;
        m_confessorFamily.markAllStale();
        m_searchConfessorsFamily.markAllStale();
    });
}

Provider *Providers::makeConfessorProvider(qint64 id)
{
    return new FutureProvider(
        [id] {
            const auto priestId = AuthService::instance().currentPriestId();
            return DatabaseService::instance().getConfessorById(id).then(
                [priestId](const std::optional<Confessor> &confessor) {
                    if (!confessor || !priestId || confessor->priestId != *priestId)
                        return QVariant();
                    return QVariant::fromValue(*confessor);
                });
        },
        this);
}

Provider *Providers::makeSearchConfessorsProvider(const QString &text)
{
    return FutureProvider::create<QList<Confessor>>(
        [text]() -> QFuture<QList<Confessor>> {
            const auto priestId = AuthService::instance().currentPriestId();
            if (!priestId || text.isEmpty())
                return readyFuture(QList<Confessor>());
            return DatabaseService::instance().searchConfessors(*priestId, text);
        },
        this);
}

Provider *Providers::databaseServiceProvider()
{
    m_databaseService->ensureStarted();
    return m_databaseService;
}

Provider *Providers::confessorsProvider()
{
    m_confessors->ensureStarted();
    return m_confessors;
}

Provider *Providers::confessorProvider(qint64 id)
{
    return m_confessorFamily.watch(id);
}

Provider *Providers::searchConfessorsProvider(const QString &text)
{
    return m_searchConfessorsFamily.watch(text);
}

void Providers::invalidateConfessors()
{
    m_confessors->invalidate();
}
