#pragma once

#include "pinned_clock.h"
#include "services/database_watch.h"
#include "services/sqlite_connection.h"
#include "utils/app_exception.h"
#include "utils/date_time.h"

#include <QFuture>
#include <QMutex>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

class AppServices;
class AuthService;
class DataChanges;
class DatabaseService;
class SecureStorageService;

namespace TestSupport {

// Lets a test see the database worker at work: the statements it runs, the steps
// of a restore, and a moment surely inside a statement. Any thread.
class WorkerWatch : public DatabaseWatch {
public:
    // `observe` gets the text of every statement from now on (empty: nobody).
    void observeStatements(std::function<void(const QString &)> observe);
    // `onStep` runs between the copy steps of a restore and may throw to
    // interrupt it (empty: nothing).
    void onRestoreStep(std::function<void(int remaining, int total)> onStep);
    // Runs a statement on `database`'s worker that calls `whileRunning` once from
    // inside its execution, so that a test can act while a statement is surely
    // under way (and everything issued before it is done).
    QFuture<void> occupy(DatabaseService &database, std::function<void()> whileRunning);

    void statementStarted(const QString &sql) override;
    void restoreStep(int remaining, int total) override;

private:
    QMutex m_mutex;
    std::function<void(const QString &)> m_observe;
    std::function<void(int, int)> m_onStep;
    std::function<void()> m_atNextStatement;
};

// The watch the program's services were made with.
WorkerWatch &workerWatch();

// The program's clock: its services are made with it. Runs with the system's
// time until pinned.
PinnedClock &clock();

// The services of this test program: one set, made on first use, over the
// APPDATA of the moment (see TempAppData).
AppServices &services();
DatabaseService &database();
AuthService &auth();
SecureStorageService &secureStorage();
DataChanges &changes();

// Closes the database file as the end of a run does and makes the program's
// database service anew over the same collaborators, so that its next
// statement opens the file of the APPDATA of the moment (a test's own file, or
// the same one again under new connection settings). Everything made with the
// program's services keeps working with the new one.
void reopenDatabase();

// Pins the process's local time zone (a TZ name such as "Africa/Cairo" or "UTC").
void setTimeZone(const char *tz);

// A temporary APPDATA for one test: the database file lives in it, and the
// connection is closed when it goes away, so the next test starts on a new file.
class TempAppData {
public:
    TempAppData();
    ~TempAppData();
    QString path() const { return m_dir.path(); }
    QString databasePath() const;
    QString folderPath() const;

private:
    QTemporaryDir m_dir;
};

// Files this process's entries in the secure store under a name of its own (the
// program, the QML file it runs, the process id), so that tests running side by
// side (ctest -j) never read or delete each other's entries.
void useOwnSecureStore();

// Removes every entry of the secure store (the session, its owner, the master
// password).
void clearSecureStore();

// Locks the keyring's default collection, as the desktop does when the screen
// locks: its entries stay but cannot be read or removed until it is unlocked.
// Both fail the current test when the Secret Service refuses.
void lockSecureStore();
// Opens it again with the keyring's password (the file named by
// QELVORA_KEYRING_PASSWORD_FILE, which scripts/private-keyring.sh sets).
void unlockSecureStore();
// Whether the keyring's password is known (lockSecureStore can be undone).
bool canLockSecureStore();

// Waits (running the event loop) until the future has finished.
template <class T> bool waitFor(const QFuture<T> &future, int timeoutMs = 15000)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs);
}

// Waits for the future and returns its result, rethrowing its failure.
template <class T> T await(QFuture<T> future, int timeoutMs = 15000)
{
    if (!waitFor(future, timeoutMs))
        throw AppException(QStringLiteral("timed out"));
    if constexpr (std::is_void_v<T>)
        future.waitForFinished(); // rethrows a failure
    else
        return future.result();
}

// The error text a failed future carries, or an empty text when it succeeded.
template <class T> QString failureOf(QFuture<T> future, int timeoutMs = 15000)
{
    try {
        await(std::move(future), timeoutMs);
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return {};
}

// Keeps the database worker busy for `ms` milliseconds, so that the statements
// issued next are surely still running when the test acts (a continuation can
// otherwise run at once, inside the call that started the work).
void holdDatabaseWorker(int ms = 200);

// A second, independent connection to a database file, for reading what the
// application stored (or writing rows behind its back).
std::unique_ptr<SqliteConnection> openDirect(const QString &path);

// Runs `statements` on every connection opened to the file at `path` while it
// exists, the application's own included from its next open: settings SQLite
// keeps per connection (PRAGMA max_page_count, PRAGMA query_only) then reach
// the connection under test. One at a time.
class OnEveryOpen {
public:
    OnEveryOpen(const QString &path, QStringList statements);
    ~OnEveryOpen();
    OnEveryOpen(const OnEveryOpen &) = delete;
    OnEveryOpen &operator=(const OnEveryOpen &) = delete;
};

} // namespace TestSupport

namespace TestSupport {
// Collects the log lines written while it exists (from any thread).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    // Lines that start with `prefix`.
    QStringList linesStartingWith(const QString &prefix) const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
} // namespace TestSupport
