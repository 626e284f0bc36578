#pragma once

// One test's world for the screens: a new data folder with its database file, a
// priest of it logged in, the clock pinned, and a provider container of the
// test's own (so that nothing read in one test is cached for the next).
#include "confession_fixture.h"
#include "models/priest.h"
#include "providers/providers.h"
#include "services/auth_service.h"
#include "test_context.h"
#include "test_support.h"

#include <memory>
#include <optional>

namespace TestSupport {

// Made in init(), dropped in cleanup(): the container goes first, then the
// priest logs out (the secure store is emptied), the file is closed and the
// clock runs again. The program files its store entries under its own name
// (useOwnSecureStore) before the first.
class SignedInPriest {
public:
    // `now`: the time pinned for the test (none: the system's runs on).
    explicit SignedInPriest(std::optional<DateTime> now = std::nullopt,
                            const QString &email = QStringLiteral("a@example.com"))
    {
        if (now)
            clock().setNow(*now);
        m_fixture = std::make_unique<ConfessionFixture>(*m_appData);
        m_id = m_fixture->addPriest(email);
        m_priest = *await(database().getPriestById(m_id));
        auth().setCurrentPriest(m_priest);
        m_providers = std::make_unique<Providers>(database(), auth());
    }
    ~SignedInPriest()
    {
        m_providers.reset();
        AuthService &session = auth();
        if (session.currentPriest() || session.isSessionLapsed())
            failureOf(session.logout());
        clearSecureStore();
        m_fixture.reset();
        m_appData.reset();
        clock().reset();
    }
    SignedInPriest(const SignedInPriest &) = delete;
    SignedInPriest &operator=(const SignedInPriest &) = delete;

    TempAppData &appData() { return *m_appData; }
    ConfessionFixture &fixture() { return *m_fixture; }
    qint64 id() const { return m_id; }
    // The priest as his row was read when he logged in.
    const Priest &priest() const { return m_priest; }
    Providers &providers() { return *m_providers; }
    // The program's collaborators, with this test's providers.
    ScreenCollaborators collaborators() const
    {
        ScreenCollaborators with = TestSupport::collaborators();
        with.providers = m_providers.get();
        return with;
    }

private:
    std::unique_ptr<TempAppData> m_appData = std::make_unique<TempAppData>();
    std::unique_ptr<ConfessionFixture> m_fixture;
    qint64 m_id = 0;
    Priest m_priest;
    std::unique_ptr<Providers> m_providers;
};

} // namespace TestSupport
