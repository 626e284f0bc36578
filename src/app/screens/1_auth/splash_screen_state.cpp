#include "splash_screen_state.h"

#include "models/priest.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/secure_storage_service.h"
#include "utils/futures.h"

#include <QTimer>

void SplashScreenState::goTo(const QString &route)
{
    emit navigate(route, Replace);
}

void SplashScreenState::checkAuthStatus()
{
    QTimer::singleShot(m_delayMs, this, [this] {
        auto &auth = AuthService::instance();
        auto &store = SecureStorageService::instance();
        guard(auth.initialize())
            .then(this, [&store] { return store.getCurrentPriestId(); })
            .unwrap()
            .then(this,
                  [this, &auth, &store](std::optional<qint64> id) -> QFuture<void> {
                      if (!id) {
                          goTo(QStringLiteral("/setup"));
                          return readyFuture();
                      }
                      return guard(DatabaseService::instance().getPriestById(*id))
                          .then(this,
                                [this, &auth,
                                 &store](const std::optional<Priest> &priest) -> QFuture<void> {
                                    if (priest) {
                                        auth.setCurrentPriest(*priest);
                                        goTo(QStringLiteral("/dashboard"));
                                        return readyFuture();
                                    }
                                    return guard(store.logout())
                                        .then(this, [this] { goTo(QStringLiteral("/setup")); })
                                        .future();
                                })
                          .unwrap()
                          .future();
                  })
            .unwrap()
            .onFailed(this, [this] { goTo(QStringLiteral("/setup")); });
    });
}
