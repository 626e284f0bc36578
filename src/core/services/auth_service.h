#pragma once

#include "models/priest.h"
#include "utils/date_time.h"

#include <QFuture>
#include <QObject>
#include <QTimer>

#include <optional>

// Knows who is logged in: registers the account, checks a login, restores a
// stored session, and ends a session on logout or 15 minutes after it started.
// Lives on the main thread for the whole process.
class AuthService : public QObject {
    Q_OBJECT

public:
    enum class AuthState { loading, authenticated, unauthenticated, error };
    Q_ENUM(AuthState)

    static AuthService &instance();

    const std::optional<Priest> &currentPriest() const { return m_currentPriest; }
    std::optional<qint64> currentPriestId() const
    {
        return m_currentPriest ? m_currentPriest->id : std::nullopt;
    }

    // Fails with an AppException carrying the Arabic message; the texts are used
    // as given (the screens trim them), the password exactly as typed.
    QFuture<void> registerPriest(const QString &fullName, const QString &email,
                                 const QString &phone, const QString &whatsapp,
                                 const QString &churchName, const QString &password);
    QFuture<void> login(const QString &email, const QString &password);
    // Never fails.
    QFuture<void> logout();
    // Restores the current priest from the stored session, without a session timer.
    // Never fails.
    QFuture<void> initialize();
    void setCurrentPriest(const Priest &priest);

    AuthState state() const { return m_state; }
    static QString stateText(AuthState state); // "AuthState.<name>"
    bool isSessionRunning() const { return m_sessionTimer.isActive(); }
    DateTime lastActivityTime() const { return m_lastActivityTime; }

    static constexpr int kSessionCheckIntervalMs = 30 * 1000;
    static constexpr qint64 kSessionLengthSeconds = 15 * 60;

public slots:
    // One tick of the session timer: ends a session older than 15 minutes.
    void checkSessionTimeout();

signals:
    void stateChanged(AuthService::AuthState state);
    void currentPriestChanged();

private:
    AuthService();
    void publish(AuthState state);
    void setCurrent(std::optional<Priest> priest);
    void startSession();

    std::optional<Priest> m_currentPriest;
    QTimer m_sessionTimer;
    DateTime m_lastActivityTime;
    AuthState m_state = AuthState::unauthenticated;
};
