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

namespace TestSupport {

// Made in init(), dropped in cleanup(): the container goes first, then the
// priest logs out, the file is closed and the clock runs again.
class SignedInPriest {
public:
    explicit SignedInPriest(const DateTime &now,
                            const QString &email = QStringLiteral("a@example.com"))
    {
        clock().setNow(now);
        m_fixture = std::make_unique<ConfessionFixture>(*m_appData);
        m_id = m_fixture->addPriest(email);
        auth().setCurrentPriest(*await(database().getPriestById(m_id)));
        m_providers = std::make_unique<Providers>(database(), auth());
    }
    ~SignedInPriest()
    {
        m_providers.reset();
        if (auth().currentPriest())
            await(auth().logout());
        m_fixture.reset();
        m_appData.reset();
        clock().reset();
    }
    SignedInPriest(const SignedInPriest &) = delete;
    SignedInPriest &operator=(const SignedInPriest &) = delete;

    TempAppData &appData() { return *m_appData; }
    ConfessionFixture &fixture() { return *m_fixture; }
    qint64 id() const { return m_id; }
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
    std::unique_ptr<Providers> m_providers;
};

} // namespace TestSupport
