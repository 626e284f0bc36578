#include "auth_service.h"

#include "services/database_service.h"
#include "services/encryption_service.h"
#include "services/secure_storage_service.h"
#include "utils/clock.h"
#include "utils/futures.h"

#include <QMetaEnum>

AuthService &AuthService::instance()
{
    static AuthService service;
    return service;
}

AuthService::AuthService()
{
    m_sessionTimer.setInterval(kSessionCheckIntervalMs);
    connect(&m_sessionTimer, &QTimer::timeout, this, &AuthService::checkSessionTimeout);
}

QString AuthService::stateText(AuthState state)
{
    return QStringLiteral("AuthState.") +
           QString::fromLatin1(QMetaEnum::fromType<AuthState>().valueToKey(int(state)));
}

void AuthService::publish(AuthState state)
{
    m_state = state;
    emit stateChanged(state);
}

void AuthService::setCurrent(std::optional<Priest> priest)
{
    m_currentPriest = std::move(priest);
    emit currentPriestChanged();
}

void AuthService::startSession()
{
    m_lastActivityTime = Clock::now();
    m_sessionTimer.stop();
    m_sessionTimer.start();
}

void AuthService::checkSessionTimeout()
{
    if (m_lastActivityTime.isNull())
        return;
    const qint64 elapsedUs =
        Clock::now().microsecondsSinceEpoch() - m_lastActivityTime.microsecondsSinceEpoch();
    if (elapsedUs > kSessionLengthSeconds * 1000 * 1000)
        logout(); // not awaited
}

QFuture<void> AuthService::registerPriest(const QString &fullName, const QString &email,
                                          const QString &phone, const QString &whatsapp,
                                          const QString &churchName, const QString &password)
{
    publish(AuthState::loading);
    if (fullName.isEmpty() || email.isEmpty() || churchName.isEmpty()) {
        publish(AuthState::error);
        return failedFuture(AppException(QStringLiteral("جميع الحقول المطلوبة مفقودة")));
    }
    if (!EncryptionService::isPasswordStrong(password)) {
        publish(AuthState::error);
        return failedFuture(
            AppException(QStringLiteral("كلمة المرور ضعيفة. يجب أن تحتوي على: أحرف كبيرة وصغيرة، "
                                        "أرقام، رموز، و8 أحرف على الأقل")));
    }

    auto &db = DatabaseService::instance();
    auto &store = SecureStorageService::instance();
    return db.getPriestByEmail(email)
        .then(this,
              [=, &db](const std::optional<Priest> &existing) {
                  if (existing)
                      throw AppException(QStringLiteral("هذا البريد الإلكتروني مسجل بالفعل"));
                  Priest priest;
                  priest.fullName = fullName;
                  priest.email = email;
                  priest.phone = phone;
                  priest.whatsapp = whatsapp;
                  priest.churchName = churchName;
                  priest.passwordHash = EncryptionService::instance().hashPassword(password);
                  priest.createdAt = priest.updatedAt = Clock::now();
                  return db.insertPriest(priest).then(
                      [priest](qint64 id) { return priest.copyWith(id); });
              })
        .unwrap()
        .then(this,
              [this, &store](const Priest &priest) {
                  return store.setCurrentPriestId(*priest.id)
                      .then(this, [&store,
                                   priest] { return store.setMasterPassword(priest.passwordHash); })
                      .unwrap()
                      .then(this, [this, priest] {
                          setCurrent(priest);
                          startSession();
                          publish(AuthState::authenticated);
                      });
              })
        .unwrap()
        .onFailed(this, [this] {
            publish(AuthState::error);
            throw;
        });
}

QFuture<void> AuthService::login(const QString &email, const QString &password)
{
    publish(AuthState::loading);
    auto &store = SecureStorageService::instance();
    return DatabaseService::instance()
        .getPriestByEmail(email)
        .then(this,
              [this, password, &store](const std::optional<Priest> &priest) {
                  if (!priest)
                      throw AppException(QStringLiteral("البريد الإلكتروني غير موجود"));
                  if (!EncryptionService::instance().verifyPassword(password, priest->passwordHash))
                      throw AppException(QStringLiteral("كلمة المرور غير صحيحة"));
                  setCurrent(priest);
                  return store.setCurrentPriestId(*priest->id).then(this, [this] {
                      startSession();
                      publish(AuthState::authenticated);
                  });
              })
        .unwrap()
        .onFailed(this, [this] {
            publish(AuthState::error);
            throw;
        });
}

QFuture<void> AuthService::logout()
{
    m_sessionTimer.stop();
    return SecureStorageService::instance()
        .logout()
        .then(this,
              [this] {
                  setCurrent(std::nullopt);
                  publish(AuthState::unauthenticated);
              })
        .onFailed(this, [this] { publish(AuthState::error); });
}

QFuture<void> AuthService::initialize()
{
    auto &store = SecureStorageService::instance();
    return store.getCurrentPriestId()
        .then(this,
              [this, &store](std::optional<qint64> id) -> QFuture<void> {
                  if (!id) {
                      publish(AuthState::unauthenticated);
                      return readyFuture();
                  }
                  return DatabaseService::instance()
                      .getPriestById(*id)
                      .then(this,
                            [this, &store](const std::optional<Priest> &priest) -> QFuture<void> {
                                if (!priest) {
                                    return store.logout().then(
                                        this, [this] { publish(AuthState::unauthenticated); });
                                }
                                setCurrent(priest);
                                publish(AuthState::authenticated);
                                return readyFuture();
                            })
                      .unwrap();
              })
        .unwrap()
        .onFailed(this, [this] { publish(AuthState::error); });
}

void AuthService::setCurrentPriest(const Priest &priest)
{
    setCurrent(priest);
    startSession();
    publish(AuthState::authenticated);
}
