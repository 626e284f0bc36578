#pragma once

#include "services/sqlite_connection.h"
#include "utils/date_time.h"
#include "utils/row.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <type_traits>

class Priest;
class Confessor;
class Confession;
class BookingValidationResult;
class StatisticsStream;
struct TimeOfDay;

// Owns the one SQLite connection and carries every query of the application.
//
// All statements run on one worker thread that owns the connection, one at a
// time, in the order they were issued; every method returns a QFuture. The file
// is opened by the first statement and stays open for the life of the process.
// Failures reach the caller as exceptions: AppException for our own errors,
// DatabaseException with SQLite's message for the database's.
class DatabaseService {
public:
    static DatabaseService &instance();

    // Completes when the connection is open (opening it on first use).
    QFuture<void> database();

    // Runs `work(connection)` on the worker once the connection is open.
    //
    // Not QtConcurrent::run: a QFuture from it lets a blocking wait run the task
    // on the waiting thread, beside the worker, on the same connection. A promise
    // gives nothing to take over, so every statement stays on the worker.
    template <class F> auto run(F work) -> QFuture<std::invoke_result_t<F, SqliteConnection &>>
    {
        using Result = std::invoke_result_t<F, SqliteConnection &>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        m_pool.start([this, promise, work = std::move(work)]() mutable {
            try {
                if constexpr (std::is_void_v<Result>)
                    work(openedConnection());
                else
                    promise->addResult(work(openedConnection()));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    // ---- priests --------------------------------------------------------
    QFuture<qint64> insertPriest(const Priest &priest);
    QFuture<std::optional<Priest>> getPriestById(qint64 id);
    QFuture<std::optional<Priest>> getPriestByEmail(const QString &email);
    QFuture<bool> updatePriestPassword(qint64 priestId, const QString &newPassword);
    QFuture<bool> verifyCurrentPassword(const QString &password, qint64 priestId);
    // Name, phone and WhatsApp of the profile; e-mail, digest and dates stay.
    QFuture<int> updatePriestProfile(qint64 priestId, const QString &fullName, const QString &phone,
                                     const QString &whatsapp);

    // ---- confessors -----------------------------------------------------
    QFuture<QList<Confessor>> getConfessorsByPriestId(qint64 priestId);
    QFuture<std::optional<Confessor>> getConfessorById(qint64 id);
    QFuture<qint64> insertConfessor(const Confessor &confessor);
    QFuture<int> updateConfessor(const Confessor &confessor);
    QFuture<int> deleteConfessor(qint64 id);
    QFuture<QList<Confessor>> searchConfessors(qint64 priestId, const QString &query);

    // ---- confessions ----------------------------------------------------
    QFuture<qint64> insertConfession(const Confession &confession);
    QFuture<int> updateConfession(const Confession &confession);
    QFuture<int> deleteConfession(qint64 id);
    // The day's rows of the priest with the confessor's name as `confessor_name`.
    QFuture<Rows> getConfessionsForDate(qint64 priestId, const DateTime &day);
    // Every confession of the confessor, of any priest, newest first.
    QFuture<QList<Confession>> getConfessionsByConfessorId(qint64 confessorId);
    // The confessor's confessions with this priest, newest date first.
    QFuture<Rows> getConfessionsByConfessor(qint64 confessorId, qint64 priestId);

    // ---- booking rules --------------------------------------------------
    QFuture<BookingValidationResult> validateConfessionBooking(qint64 confessorId, qint64 priestId);
    QFuture<QVariantMap> validateTimeConflict(const DateTime &day,
                                              std::optional<qint64> excludeConfessionId,
                                              int durationMinutes, const TimeOfDay &startTime,
                                              qint64 priestId);

    // ---- statistics -----------------------------------------------------
    // A new stream of dashboard snapshots; the caller owns it.
    StatisticsStream *watchDashboardStatistics();
    // One pass of the stream: the priest's counts and today's first four bookings
    // at `now` (without a priest: nobody's rows, so zeros and an empty list).
    QFuture<QVariantMap> readDashboardStatistics(std::optional<qint64> priestId,
                                                 const DateTime &now);

    // ---- set-up ---------------------------------------------------------
    // Opens and closes an in-memory database: the error text when SQLite cannot.
    static std::optional<QString> probeSqlite();

    // Where the file lives: APPDATA/Qelvora/qelvora.db. Off Windows, an unset
    // APPDATA falls back to the platform's per-user data folder unless
    // `setPlatformFallbackEnabled(false)` (tests use it to see Windows' behaviour).
    static void setPlatformFallbackEnabled(bool enabled);

    // Closes the connection and empties the cache, so that the next statement
    // opens the file again. Blocks until the worker has done it. For tests.
    void closeForTesting();

private:
    DatabaseService();
    SqliteConnection &openedConnection(); // worker thread only
    void openProcedure();                 // worker thread only

    QThreadPool m_pool;
    SqliteConnection m_connection; // touched by the worker thread only
};
