#pragma once

#include "services/data_changes.h"
#include "services/database_watch.h"
#include "services/encryption_service.h"
#include "services/sqlite_connection.h"
#include "utils/app_exception.h"
#include "utils/clock.h"
#include "utils/date_time.h"
#include "utils/row.h"

#include <QDateTime>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QVariantMap>

#include <QMutex>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class Priest;
class Confessor;
class Confession;
class BookingValidationResult;
class StatisticsSnapshot;
class YearStatistics;
class CalendarMonth;
class DriftingConfessors;
class TimeConflict;
struct TimeOfDay;
struct SpiritualLaw;
struct DayConfession;
namespace ConfessorSheet {
struct ImportRow;
struct ImportProgress;
struct ImportTally;
} // namespace ConfessorSheet

// Owns the one SQLite connection and carries every query of the application.
//
// All statements run on one worker thread that owns the connection, one at a
// time, in the order they were issued; every method returns a QFuture. The file
// is opened by the first statement and stays open until shutdown().
// Failures reach the caller as exceptions: AppException for our own errors,
// DatabaseException with SQLite's message for the database's.
//
// Every read, change and delete of a confessor or a confession by id is bound to
// a priest: another priest's id behaves as an id that does not exist. A write
// that changed rows announces it through DataChanges once it has committed.
class DatabaseService {
public:
    // The schema this build knows: files are brought up to it on open, and a
    // file of a later version is refused.
    static constexpr int kSchemaVersion = 4;

    // Announces its writes through `changes` and stamps them with `clock`'s
    // time; shows its statements and restore steps to `watch`, when given. All
    // must outlive the service.
    DatabaseService(DataChanges &changes, const TimeSource &clock, DatabaseWatch *watch = nullptr);
    ~DatabaseService();
    DatabaseService(const DatabaseService &) = delete;
    DatabaseService &operator=(const DatabaseService &) = delete;

    // Completes when the connection is open (opening it on first use). A file
    // that exists but cannot be used fails with DatabaseFileException and is
    // left as it was found.
    QFuture<void> database();

    // The time this run reads (the system's in the application).
    const TimeSource &clock() const { return m_clock; }

    // ---- priests --------------------------------------------------------
    QFuture<qint64> insertPriest(const Priest &priest);
    QFuture<std::optional<Priest>> getPriestById(qint64 id);
    QFuture<std::optional<Priest>> getPriestByEmail(const QString &email);
    // How many accounts the file holds.
    QFuture<qint64> countPriests();
    // Takes back an account whose registration could not be completed; the
    // number of rows removed.
    QFuture<int> deletePriest(qint64 id);
    QFuture<bool> updatePriestPassword(qint64 priestId, const QString &newPassword);
    QFuture<bool> verifyCurrentPassword(const QString &password, qint64 priestId);
    // Name, phone and WhatsApp of the profile; e-mail, digest and dates stay.
    QFuture<int> updatePriestProfile(qint64 priestId, const QString &fullName, const QString &phone,
                                     const QString &whatsapp);

    // ---- confessors -----------------------------------------------------
    QFuture<QList<Confessor>> getConfessorsByPriestId(qint64 priestId);
    QFuture<std::optional<Confessor>> getConfessorById(qint64 id, qint64 priestId);
    QFuture<qint64> insertConfessor(const Confessor &confessor);
    // Writes every column of the record, except that the row stays the priest's.
    QFuture<int> updateConfessor(const Confessor &confessor, qint64 priestId);
    // Its confessions, notes and spiritual law go with it.
    QFuture<int> deleteConfessor(qint64 id, qint64 priestId);
    QFuture<QList<Confessor>> searchConfessors(qint64 priestId, const QString &query);
    // Stores the rows of a spreadsheet as confessors of `priestId`, all in one
    // transaction: a row the database refuses is left out and counted, any other
    // failure stores nothing at all. `progress` is called on the worker.
    QFuture<ConfessorSheet::ImportTally> importConfessors(QList<ConfessorSheet::ImportRow> rows,
                                                          qint64 priestId,
                                                          ConfessorSheet::ImportProgress progress);

    // The priest's confessors born on today's local month and day (any year, by
    // the Clock when called), by name.
    QFuture<QList<Confessor>> getTodayBirthdays(qint64 priestId);

    // ---- confessions ----------------------------------------------------
    // Stored only when its confessor is one of its priest's (AppException otherwise).
    QFuture<qint64> insertConfession(const Confession &confession);
    // Likewise for the confessor it names; the row stays the priest's.
    QFuture<int> updateConfession(const Confession &confession, qint64 priestId);
    QFuture<int> deleteConfession(qint64 id, qint64 priestId);
    // The confession form's save: inserts the confession (no id) or rewrites the
    // row of its id, and stamps its confessor's last_confession_date with the
    // confession's date (and updated_at with now), in one transaction, so that a
    // failure of either leaves neither. The row stays the priest's. Answers the
    // confession's id.
    QFuture<qint64> saveConfessionAndStampConfessor(const Confession &confession, qint64 priestId);
    // The priest's confessions of the day with their confessors' names, by time.
    QFuture<QList<DayConfession>> getConfessionsForDate(qint64 priestId, const DateTime &day);
    // The confessor's confessions with this priest, newest first.
    QFuture<QList<Confession>> getConfessionsByConfessorId(qint64 confessorId, qint64 priestId);
    // The confessor's confessions with this priest, newest date first.
    QFuture<Rows> getConfessionsByConfessor(qint64 confessorId, qint64 priestId);

    // ---- booking rules --------------------------------------------------
    QFuture<BookingValidationResult> validateConfessionBooking(qint64 confessorId, qint64 priestId);
    QFuture<TimeConflict> validateTimeConflict(const DateTime &day,
                                               std::optional<qint64> excludeConfessionId,
                                               int durationMinutes, const TimeOfDay &startTime,
                                               qint64 priestId);
    // The confession form's rule (BookingRules::formBookingRefusal) over the
    // confessor's confessions with the current priest: the refusal, or nothing
    // when the booking may be saved. Nothing without a confessor; kNoPriest
    // without a priest.
    QFuture<std::optional<QString>> validateFormBooking(std::optional<qint64> confessorId,
                                                        const DateTime &formDate,
                                                        std::optional<qint64> editedConfessionId,
                                                        std::optional<qint64> currentPriestId);

    // ---- statistics -----------------------------------------------------
    // One pass of the stream: the priest's counts and today's first four bookings
    // at `now` (without a priest: nobody's rows, so zeros and an empty list).
    QFuture<StatisticsSnapshot> readDashboardStatistics(std::optional<qint64> priestId,
                                                        const DateTime &now);
    // The statements of that pass with their values, in this order (the total of
    // confessions is the pending, the missed and the other statuses).
    struct Statement {
        QString sql;
        QVariantList args;
    };
    enum DashboardStatement {
        Confessors,
        PendingConfessions,
        MissedConfessions,
        ConfessionsOfOtherStatus,
        DifficultState,
        NeverConfessed,
        FollowupNeeded,
        TodayBookings,
        UpcomingBookings,
    };
    static QList<Statement> dashboardStatements(std::optional<qint64> priestId,
                                                const DateTime &now);
    // What can tell that the file changed since an earlier reading: which opening
    // of it, the commits of other connections, the rows this one changed. Equal
    // readings mean equal data.
    struct Watermark {
        qint64 opening = 0;
        qint64 dataVersion = 0;
        qint64 ownChanges = 0;
        friend bool operator==(const Watermark &, const Watermark &) = default;
    };
    // A reading that finds another program's commits since the last one also
    // announces them (DataChanges::Everything): the dashboard reads it every
    // second, so what another program writes reaches every watched reading.
    QFuture<Watermark> readWatermark();
    // The moment (ms since the epoch) after which the next of the priest's
    // confessors passes the dashboard's follow-up limit, if any will without a
    // write.
    QFuture<std::optional<qint64>> readNextFollowupMoment(std::optional<qint64> priestId,
                                                          const DateTime &now);

    // ---- the priest's year ------------------------------------------------
    // Months and days are those of the stored confession dates; `now` gives only
    // today's local date. Without a priest: nobody's rows, so zeros and no one.
    // The last twelve months up to the month of today, the oldest first.
    QFuture<YearStatistics> getYearStatistics(std::optional<qint64> priestId, const DateTime &now);
    // Every day of `month` (1..12) of `year` (1..9999; AppException otherwise).
    QFuture<CalendarMonth> getCalendarMonth(std::optional<qint64> priestId, int year, int month,
                                            const DateTime &now);
    // The confessors past one and a half times their usual interval
    // (DriftingRule), the most overdue first.
    QFuture<DriftingConfessors> getDriftingConfessors(std::optional<qint64> priestId,
                                                      const DateTime &now);

    // ---- backup and restore ---------------------------------------------
    // The name offered for a backup taken at `at`:
    // confession_backup_<year>_<month>_<day>_<hour>_<minute>.db, no leading zeros.
    static QString suggestedBackupName(const DateTime &at);
    // Copies the open database, as it stands between two statements, to `target`
    // (owner-only), replacing a file of that name only once the copy is whole and
    // checked. Answers `target`.
    QFuture<QString> createBackup(const QString &target);

    // What a chosen backup file holds, read from a private copy of it.
    struct BackupSummary {
        QString stagingPath;   // the private copy that a restore would use
        QDateTime modified;    // the chosen file's modification time
        int userVersion = 0;
        qint64 priests = 0;
        qint64 confessors = 0;
        qint64 confessions = 0;
    };
    // Checks the file at `path` without writing to it: a sound SQLite database of
    // this application's tables and a version this build knows. Fails with an
    // AppException whose message tells the priest why, and changes nothing.
    QFuture<BackupSummary> inspectBackup(const QString &path);
    // Writes a safety backup of the current database into its folder, then
    // replaces the whole database by the inspected copy in one transaction, and
    // brings it up to this build's schema. Answers the safety backup's path.
    QFuture<QString> restoreBackup(const QString &stagingPath);
    // Removes an inspected copy that will not be restored.
    QFuture<void> discardInspectedBackup(const QString &stagingPath);

    // ---- spiritual laws -------------------------------------------------
    // The confessor's law, or nothing when he has none or is not the priest's.
    QFuture<std::optional<SpiritualLaw>> getSpiritualLaw(qint64 confessorId, qint64 priestId);
    // Keeps `law` (its id is ignored) as its confessor's one law: a new row when
    // he has none, else every column of his row is written again. The row is the
    // priest's. AppException when the confessor is not the priest's.
    QFuture<void> saveSpiritualLaw(const SpiritualLaw &law, qint64 priestId);

    // ---- set-up ---------------------------------------------------------
    // Opens and closes an in-memory database: the error text when SQLite cannot.
    static std::optional<QString> probeSqlite();

    // Where the file lives: APPDATA/Qelvora/qelvora.db. Off Windows, an unset
    // APPDATA falls back to the platform's per-user data folder unless
    // `setPlatformFallbackEnabled(false)` (tests use it to see Windows' behaviour).
    static void setPlatformFallbackEnabled(bool enabled);
    // The absolute path of the file under the current environment (AppException
    // when there is no folder for it). Nothing is created.
    static QString filePath();
    // The folder holding the file.
    static QString folderPath();

    // At quit: lets the statements already issued finish, closes the connection,
    // and refuses every later statement with an AppException instead of opening
    // the file again. Blocks until the worker is done. Idempotent.
    void shutdown();

    // Adds the SQL functions the queries call to a connection (the service's own
    // at its opening; any other that runs or explains them).
    static void addSqlFunctions(SqliteConnection &db);

    // Where this service announces its writes.
    DataChanges &changes() const { return m_changes; }

private:
    SqliteConnection &openedConnection(); // worker thread only
    void openProcedure();                 // worker thread only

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
        QMutexLocker lock(&m_stateMutex);
        if (m_shutDown) {
            promise->setException(std::make_exception_ptr(closedError()));
            promise->finish();
            return future;
        }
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
    static AppException closedError();
    // Worker only: migrations and column additions that every open applies.
    static void bringUpToDate(SqliteConnection &db, const QString &path);
    // The header of a file cut short or not a database at all (DatabaseException).
    static void checkFileHeader(const QString &path);
    // Every table of the schema with the columns this build reads.
    static QList<QPair<QString, QStringList>> schemaColumns();
    // Worker only: the confessor's confessions with the priest, provided the
    // confessor is the priest's; `columns` and `orderBy` are the program's own.
    static Rows confessionsOfConfessor(SqliteConnection &db, const QString &columns,
                                       qint64 confessorId, qint64 priestId, const QString &orderBy,
                                       int limit = -1);

    DataChanges &m_changes;
    const TimeSource &m_clock;

    const EncryptionService m_encryption{};

    QThreadPool m_pool;
    SqliteConnection m_connection;                // touched by the worker thread only
    qint64 m_opening = 0;                         // worker thread only
    // The watermark's last reading of other connections' commits (worker only).
    qint64 m_seenOpening = 0;
    qint64 m_seenDataVersion = 0;
    DatabaseWatch *const m_watch;
    QMutex m_stateMutex; // guards m_shutDown, the start of work and the restore hook
    bool m_shutDown = false;
};
