#pragma once

#include <QFuture>
#include <QString>

#include <optional>

// The little that must outlive a run, kept in the operating system's secure store
// of the current user: which priest is logged in, and of which database file. Every failure of the
// store becomes an AppException with an Arabic message, and every call gives up after a time limit
// (a locked keyring must not hang the application).
//
// Calls must be made from the thread that runs the main event loop.
class SecureStorageService {
public:
    SecureStorageService() = default;

    static inline const QString kCurrentPriestId = QStringLiteral("current_priest_id");
    static inline const QString kMasterPassword = QStringLiteral("master_password");
    // Whose the stored id is: the priest's e-mail and the database file's path. An
    // id alone would open a priest of the same id in any other file.
    static inline const QString kSessionOwner = QStringLiteral("session_owner");

    struct SessionOwner {
        QString email;
        QString databasePath;
        bool operator==(const SessionOwner &) const = default;
    };

    QFuture<void> setSecureValue(const QString &key, const QString &value);
    QFuture<std::optional<QString>> getSecureValue(const QString &key);
    // Removing a key that is not there is no error.
    QFuture<void> deleteSecureValue(const QString &key);

    QFuture<void> setCurrentPriestId(qint64 id);
    // Nothing when absent; FormatException when the stored text is not a number.
    QFuture<std::optional<qint64>> getCurrentPriestId();
    // Called with the password's digest, never the password.
    QFuture<void> setMasterPassword(const QString &digest);
    QFuture<void> setSessionOwner(const SessionOwner &owner);
    // Nothing when absent or not of the form written.
    QFuture<std::optional<SessionOwner>> getSessionOwner();
    // Removes the stored session (`current_priest_id` and its owner; the master
    // password stays) and confirms it: a locked store answers a removal with "not
    // found" while the entry stays, so the removal counts only when the store took
    // a write first and a read afterwards finds nothing. Fails with "خطأ في حذف
    // البيانات: …" otherwise.
    QFuture<void> logout();

    int timeoutMs() const { return m_timeoutMs; }
    // How many calls have reached the store so far; each may wait out the limit.
    quint64 callsMade() const { return m_calls; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // The name under which the entries are filed in the store.
    void setServiceName(const QString &name) { m_serviceName = name; }

private:
    QString m_serviceName = QStringLiteral("Qelvora");
    int m_timeoutMs = 10000;
    quint64 m_calls = 0;
};
