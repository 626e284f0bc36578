#include "providers.h"

#include "models/priest.h"
#include "services/auth_service.h"

Providers &Providers::instance()
{
    static Providers *providers = new Providers; // lives as long as the process
    return *providers;
}

Providers *Providers::create(QQmlEngine *, QJSEngine *)
{
    Providers *p = &instance();
    QJSEngine::setObjectOwnership(p, QJSEngine::CppOwnership);
    return p;
}

Providers::Providers()
{
    auto &auth = AuthService::instance();

    m_authService = new ValueProvider(
        [&auth] { return QVariant::fromValue(static_cast<QObject *>(&auth)); }, this);

    m_currentPriest = new ValueProvider(
        [&auth] {
            const auto &priest = auth.currentPriest();
            return priest ? QVariant::fromValue(*priest) : QVariant();
        },
        this);

    // Everything built on the current priest follows it.
    connect(&auth, &AuthService::currentPriestChanged, this,
            [this] { m_currentPriest->refresh(); });

    // -- confessor providers: set-up --
    setUpConfessorProviders();
    // -- confession providers: set-up --
    setUpConfessionProviders();
    // -- statistics providers: set-up --
    setUpStatisticsProviders();
}

Provider *Providers::authServiceProvider()
{
    m_authService->ensureStarted();
    return m_authService;
}

Provider *Providers::currentPriestProvider()
{
    m_currentPriest->ensureStarted();
    return m_currentPriest;
}
