#pragma once

#include "models/priest.h"
#include "services/encryption_service.h"
#include "utils/clock.h"
#include "utils/date_time.h"

#include <QFuture>
#include <QObject>
#include <QTimer>

#include <optional>

class DatabaseService;
class SecureStorageService;

// Knows who is logged in: registers the account, checks a login, restores a
// stored session, and ends a session on logout or 15 minutes after it started.
// Lives on the main thread for the whole process.
//
// A session that reaches its limit lapses rather than logging out: the priest is
// no longer current (nothing runs on his behalf), but he stays known as the
// lapsed priest, so that the screens keep what they show and his password alone
// resumes the session. Only logout (or another priest) clears him.
//
// A stored session is removed only when a read-back finds it gone; when that
// cannot be confirmed, a marker in the data folder makes the next start refuse
// to restore it and try the removal again.
class AuthService : public QObject {
    Q_OBJECT

public:
    enum class AuthState { loading, authenticated, unauthenticated, error };
    Q_ENUM(AuthState)

    // `clock` times the session's inactivity and stamps new accounts.
    AuthService(DatabaseService &database, SecureStorageService &store, const TimeSource &clock);

    const std::optional<Priest> &currentPriest() const { return m_currentPriest; }
    std::optional<qint64> currentPriestId() const
    {
        return m_currentPriest ? m_currentPriest->id : std::nullopt;
    }

    // Fails with an AppException carrying the Arabic message; the texts are used
    // as given (the screens trim them), the password exactly as typed. All or
    // nothing: when the secure store fails, the new row is taken back.
    QFuture<void> registerPriest(const QString &fullName, const QString &email,
                                 const QString &phone, const QString &whatsapp,
                                 const QString &churchName, const QString &password);
    // No priest is current unless the whole login succeeded.
    QFuture<void> login(const QString &email, const QString &password);
    // Forgets the priest (current or lapsed) in any case; fails with an
    // AppException saying so when the stored session could not be removed (it is
    // then removed at the next start, and not restored).
    QFuture<void> logout();
    // Restores the current priest from the stored session, without a session
    // timer: only when the stored id, the priest's e-mail and this database file
    // all agree (a disagreeing session is removed). One read of the secure store
    // at most decides; a store that does not answer restores nothing. Never fails.
    QFuture<void> initialize();
    void setCurrentPriest(const Priest &priest);
    // Writes the logged-in priest's own name and numbers (as given); once the
    // file has them and they were read back, the priest held here shows them too,
    // even if his session lapsed meanwhile. The session goes on as it was. Fails
    // with the Arabic message when nobody is logged in or his row is gone.
    QFuture<void> updateProfile(const QString &fullName, const QString &phone,
                                const QString &whatsapp);

    // The lapsed session's priest, while a session has lapsed.
    const std::optional<Priest> &lapsedPriest() const { return m_lapsedPriest; }
    bool isSessionLapsed() const { return m_lapsedPriest.has_value(); }
    // The lapsed priest's password starts his session again; fails with "كلمة
    // المرور غير صحيحة" otherwise. A secure store that cannot take the session
    // again does not stop it (storeProblem says so, and the next start asks for
    // the password).
    QFuture<void> resumeSession(const QString &password);

    // The marker of a stored session whose removal is not confirmed.
    static bool sessionRemovalPending();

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
    // Another priest, or none; not emitted when a session lapses or resumes.
    void currentPriestChanged();
    void sessionLapsed();
    // The same priest, his row changed in the file (a profile edited here or
    // by another program).
    void currentPriestUpdated();
    void sessionResumed();
    // The secure store failed where no caller waits (a lapse, a resume): the text
    // to show.
    void storeProblem(const QString &message);

private:
    // The priest held here (current or lapsed) is read again from the file and
    // takes what his row now holds, as long as it is still his account (the same
    // e-mail). Follows every announcement of the priests' rows; a failed or
    // vanished reading leaves him as he was.
    QFuture<void> readHeldPriestAgain();

    DatabaseService &m_db;
    SecureStorageService &m_store;
    const TimeSource &m_clock;
    const EncryptionService m_encryption{};

    void publish(AuthState state);
    void setCurrent(std::optional<Priest> priest);
    void startSession();
    void lapse();
    // Removes the stored session; on failure leaves the marker and fails with
    // the message to show.
    QFuture<void> removeStoredSession();
    QFuture<void> storeSession(const Priest &priest);
    QFuture<void> takeBackRegistration(DatabaseService &db, SecureStorageService &store, qint64 id,
                                       const QString &cause);

    std::optional<Priest> m_currentPriest;
    std::optional<Priest> m_lapsedPriest;
    QFuture<void> m_lapseRemoval = QtFuture::makeReadyFuture();
    QTimer m_sessionTimer;
    DateTime m_lastActivityTime;
    AuthState m_state = AuthState::unauthenticated;
};
