#include "splash_screen_state.h"

#include "config/app_routes.h"
#include "models/priest.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/secure_storage_service.h"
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
        auto &store = secureStorage();
        guard(auth.initialize())
            .then(this, [&store] { return store.getCurrentPriestId(); })
            .unwrap()
            .then(this,
                  [this, &auth, &store](std::optional<qint64> id) -> QFuture<void> {
                      if (!id) {
                          goTo(AppRoutes::kSetup);
                          return readyFuture();
                      }
                      return guard(database().getPriestById(*id))
                          .then(this,
                                [this, &auth,
                                 &store](const std::optional<Priest> &priest) -> QFuture<void> {
                                    if (priest) {
                                        auth.setCurrentPriest(*priest);
                                        goTo(AppRoutes::kDashboard);
                                        return readyFuture();
                                    }
                                    return guard(store.logout())
                                        .then(this, [this] { goTo(AppRoutes::kSetup); })
                                        .future();
                                })
                          .unwrap()
                          .future();
                  })
            .unwrap()
            .onFailed(this, [this] { goTo(AppRoutes::kSetup); });
    });
}
