#include "splash_screen_state.h"

#include "config/app_routes.h"
#include "models/priest.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "utils/futures.h"

#include <QTimer>

void SplashScreenState::goTo(const QString &route)
{
    navigate(route, {}, PushReplacement);
}

void SplashScreenState::checkAuthStatus()
{
    QTimer::singleShot(m_delayMs, this, [this] {
        auto &auth = this->auth();
        // initialize() alone asks the secure store (once); its answer is the
        // current priest, or none.
        guard(auth.initialize())
            .then(this,
                  [this, &auth]() -> QFuture<void> {
                      if (const auto priest = auth.currentPriest()) {
                          auth.setCurrentPriest(*priest);
                          goTo(AppRoutes::kDashboard);
                          return readyFuture();
                      }
                      // No session to restore: the wizard only when there is no
                      // account at all.
                      return guard(database().countPriests())
                          .then(this,
                                [this](qint64 accounts) {
                                    goTo(accounts > 0 ? AppRoutes::kLogin : AppRoutes::kSetup);
                                })
                          .future();
                  })
            .unwrap()
            .onFailed(this, [this] { goTo(AppRoutes::kSetup); });
    });
}
