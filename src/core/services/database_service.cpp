#include "database_service.h"

#include "services/transaction.h"
#include "utils/app_exception.h"
#include "utils/log.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <atomic>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
std::atomic_bool g_platformFallback{true};

const char *const kCreateStatements[] = {
    R"(CREATE TABLE IF NOT EXISTS priests (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        full_name TEXT NOT NULL,
        email TEXT NOT NULL UNIQUE,
        phone TEXT NOT NULL,
        whatsapp TEXT NOT NULL,
        church_name TEXT NOT NULL,
        password_hash TEXT NOT NULL,
        created_at TEXT DEFAULT CURRENT_TIMESTAMP,
        updated_at TEXT DEFAULT CURRENT_TIMESTAMP
    ))",
    R"(CREATE TABLE IF NOT EXISTS confessors (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        priest_id INTEGER NOT NULL,
        full_name TEXT NOT NULL,
        age INTEGER NOT NULL,
        phone1 TEXT NOT NULL,
        phone2 TEXT,
        phone3 TEXT,
        whatsapp TEXT NOT NULL,
        address TEXT NOT NULL,
        city TEXT,
        governorate TEXT,
        marital_status TEXT NOT NULL,
        wife_name TEXT,
        birth_date TEXT,
        number_of_children INTEGER DEFAULT 0,
        occupation TEXT NOT NULL,
        workplace TEXT,
        work_address TEXT,
        is_deacon INTEGER DEFAULT 0,
        joined_date TEXT NOT NULL,
        last_confession_date TEXT,
        additional_notes TEXT,
        created_at TEXT DEFAULT CURRENT_TIMESTAMP,
        updated_at TEXT DEFAULT CURRENT_TIMESTAMP,
        FOREIGN KEY (priest_id) REFERENCES priests (id) ON DELETE CASCADE
    ))",
    R"(CREATE TABLE IF NOT EXISTS confessions (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        confessor_id INTEGER NOT NULL,
        priest_id INTEGER NOT NULL,
        confession_date TEXT NOT NULL,
        confession_time TEXT NOT NULL,
        duration INTEGER,
        status TEXT NOT NULL,
        spiritual_state TEXT,
        confession_notes TEXT,
        advice_given TEXT,
        created_at TEXT DEFAULT CURRENT_TIMESTAMP,
        FOREIGN KEY (confessor_id) REFERENCES confessors (id) ON DELETE CASCADE,
        FOREIGN KEY (priest_id) REFERENCES priests (id) ON DELETE CASCADE
    ))",
    R"(CREATE TABLE IF NOT EXISTS confession_schedules (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        priest_id INTEGER NOT NULL,
        day_of_week TEXT NOT NULL,
        confession_time TEXT NOT NULL,
        capacity INTEGER,
        FOREIGN KEY (priest_id) REFERENCES priests (id) ON DELETE CASCADE
    ))",
    R"(CREATE TABLE IF NOT EXISTS spiritual_notes (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        confessor_id INTEGER NOT NULL,
        priest_id INTEGER NOT NULL,
        note_text TEXT NOT NULL,
        category TEXT,
        created_at TEXT DEFAULT CURRENT_TIMESTAMP,
        FOREIGN KEY (confessor_id) REFERENCES confessors (id) ON DELETE CASCADE,
        FOREIGN KEY (priest_id) REFERENCES priests (id) ON DELETE CASCADE
    ))",
    R"(CREATE TABLE IF NOT EXISTS spiritual_laws (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        confessor_id INTEGER NOT NULL,
        priest_id INTEGER NOT NULL,
        agpeya_prayers TEXT,
        psalms_count INTEGER,
        jesus_prayer INTEGER,
        old_testament TEXT,
        new_testament TEXT,
        spiritual_books TEXT,
        fast_wed_fri INTEGER DEFAULT 0,
        communion INTEGER DEFAULT 0,
        weekly_meeting INTEGER DEFAULT 0,
        other_activities TEXT,
        notes TEXT,
        created_at TEXT DEFAULT CURRENT_TIMESTAMP,
        updated_at TEXT DEFAULT CURRENT_TIMESTAMP,
        FOREIGN KEY (confessor_id) REFERENCES confessors (id) ON DELETE CASCADE
    ))",
};

// The queries filter every table by priest first; the dashboard re-reads its
// counts every second for the whole run, so each of them must be an index seek.
const char *const kIndexStatements[] = {
    "CREATE INDEX IF NOT EXISTS idx_confessors_priest_name "
    "ON confessors (priest_id, full_name)",
    "CREATE INDEX IF NOT EXISTS idx_confessors_priest_last "
    "ON confessors (priest_id, last_confession_date)",
    "CREATE INDEX IF NOT EXISTS idx_confessions_priest_date_time "
    "ON confessions (priest_id, confession_date, confession_time)",
    "CREATE INDEX IF NOT EXISTS idx_confessions_priest_status "
    "ON confessions (priest_id, status)",
    "CREATE INDEX IF NOT EXISTS idx_confessions_priest_state "
    "ON confessions (priest_id, spiritual_state)",
    "CREATE INDEX IF NOT EXISTS idx_confessions_confessor_priest_date "
    "ON confessions (confessor_id, priest_id, confession_date)",
    "CREATE INDEX IF NOT EXISTS idx_spiritual_laws_confessor "
    "ON spiritual_laws (confessor_id, priest_id)",
};

void createTables(SqliteConnection &db)
{
    for (const char *sql : kCreateStatements)
        db.execute(QString::fromUtf8(sql));
}

void createIndexes(SqliteConnection &db)
{
    for (const char *sql : kIndexStatements)
        db.execute(QString::fromUtf8(sql));
}

// The schema's history: migration i brings a file from version i to i + 1. A
// file is taken through every step it lacks, in order, each step in its own
// transaction. Steps are only ever appended.
struct Migration {
    void (*apply)(SqliteConnection &);
    const char *doneLine; // logged once the step has committed, or nullptr
};
const Migration kMigrations[] = {
    {createTables, "✅ جميع الجداول تم إنشاؤها بنجاح"},
    {createIndexes, nullptr},
};
static_assert(std::size(kMigrations) == DatabaseService::kSchemaVersion);

AppException newerFileError(const QString &path)
{
    return AppException(QStringLiteral("ملف قاعدة البيانات من إصدار أحدث من هذا التطبيق ولا "
                                       "يمكن فتحه: ") +
                        path);
}

// Brings the file up to kSchemaVersion. A file of a later version is left exactly
// as it is: nothing is written to it.
void migrate(SqliteConnection &db, const QString &path)
{
    const int found = db.userVersion();
    if (found > DatabaseService::kSchemaVersion)
        throw newerFileError(path);
    for (int version = found; version < DatabaseService::kSchemaVersion; ++version) {
        Transaction tx(db);
        // Read again under the write lock: another copy of the application may
        // have moved the file on meanwhile.
        const int current = db.userVersion();
        if (current > DatabaseService::kSchemaVersion)
            throw newerFileError(path);
        if (current > version)
            continue;
        const Migration &step = kMigrations[version];
        step.apply(db);
        db.setUserVersion(version + 1);
        tx.commit();
        if (step.doneLine)
            logLine(QString::fromUtf8(step.doneLine));
    }
}

QString dataFolder()
{
    const QString appData = qEnvironmentVariable("APPDATA");
    if (!appData.isEmpty())
        return QDir(appData).filePath(QStringLiteral("Qelvora"));
#ifndef Q_OS_WIN
    if (g_platformFallback) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (!base.isEmpty())
            return QDir(base).filePath(QStringLiteral("Qelvora"));
    }
#endif
    throw AppException(QStringLiteral("APPDATA not found"));
}

// Confession data: only the owner may read the folder and the file.
void restrictToOwner(const QString &folder, const QString &file)
{
#ifdef Q_OS_UNIX
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!QFile::exists(file)) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_CREAT | O_WRONLY, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#else
    Q_UNUSED(folder);
    Q_UNUSED(file);
#endif
}
} // namespace

DatabaseService &DatabaseService::instance()
{
    static DatabaseService service;
    return service;
}

DatabaseService::DatabaseService()
{
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
    m_pool.setObjectName(QStringLiteral("DatabaseWorker"));
}

std::optional<QString> DatabaseService::probeSqlite()
{
    try {
        SqliteConnection probe;
        probe.open(QStringLiteral(":memory:"));
        probe.close();
        return std::nullopt;
    } catch (const AppException &e) {
        return e.toString();
    }
}

void DatabaseService::setPlatformFallbackEnabled(bool enabled)
{
    g_platformFallback = enabled;
}

QString DatabaseService::folderPath()
{
    return QDir(dataFolder()).absolutePath();
}

QString DatabaseService::filePath()
{
    return QDir(folderPath()).filePath(QStringLiteral("qelvora.db"));
}

QFuture<void> DatabaseService::database()
{
    return run([](SqliteConnection &) {});
}

SqliteConnection &DatabaseService::openedConnection()
{
    if (!m_connection.isOpen())
        openProcedure();
    return m_connection;
}

void DatabaseService::openProcedure()
{
    QString path;
    try {
        const QString folder = dataFolder();
        if (!QDir().mkpath(folder))
            throw AppException(QStringLiteral("تعذر إنشاء مجلد البيانات: ") + folder);
        path = QDir(folder).filePath(QStringLiteral("qelvora.db"));
        logLine(QStringLiteral("📁 Database Path => ") + path);
        restrictToOwner(folder, path);
    } catch (const AppException &e) {
        logLine(QStringLiteral("DATABASE ERROR => ") + e.toString());
        throw;
    }

    SqliteConnection &db = m_connection;
    db.open(path);
    try {
        db.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        // Lists are read in name order through an index, which visits the table's
        // pages out of order: with SQLite's default 2 MB cache a register of
        // thousands reads each page from the file several times per list.
        db.execute(QStringLiteral("PRAGMA cache_size = -32768"));
        migrate(db, path);
    } catch (const AppException &e) {
        db.close();
        if (!dynamic_cast<const DatabaseException *>(&e))
            logLine(QStringLiteral("DATABASE ERROR => ") + e.toString());
        throw;
    } catch (...) {
        db.close();
        throw;
    }

    // Files from before these columns existed gain them; on a current file the
    // statements fail, which is expected and not reported.
    for (const char *sql : {"ALTER TABLE confessors ADD COLUMN wife_name TEXT",
                            "ALTER TABLE confessors ADD COLUMN birth_date TEXT"}) {
        try {
            db.execute(QString::fromUtf8(sql));
        } catch (const DatabaseException &) {
        }
    }
}

AppException DatabaseService::closedError()
{
    return AppException(QStringLiteral("تم إغلاق قاعدة البيانات: لا يمكن تنفيذ طلبات جديدة"));
}

DatabaseService::~DatabaseService()
{
    shutdown();
}

void DatabaseService::shutdown()
{
    {
        QMutexLocker lock(&m_stateMutex);
        if (m_shutDown)
            return;
        m_shutDown = true;
        // Queued behind every statement already issued; nothing can follow it.
        m_pool.start([this] { m_connection.close(); });
    }
    m_pool.waitForDone();
}

void DatabaseService::closeForTesting()
{
    shutdown();
    QMutexLocker lock(&m_stateMutex);
    m_shutDown = false;
}

QFuture<void> DatabaseService::occupyWorkerForTesting(std::function<void()> whileRunning)
{
    return run([whileRunning = std::move(whileRunning)](SqliteConnection &db) {
        struct Hook {
            std::function<void()> call;
            bool called = false;
        } hook{whileRunning};
        // SQLite calls the progress handler from inside the running statement.
        sqlite3_progress_handler(
            db.handle(), 100,
            [](void *arg) {
                auto *h = static_cast<Hook *>(arg);
                if (!h->called) {
                    h->called = true;
                    h->call();
                }
                return 0;
            },
            &hook);
        try {
            db.scalar(
                QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
                               "SELECT x + 1 FROM n WHERE x < 10000) SELECT count(*) FROM n"));
        } catch (...) {
            sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
            throw;
        }
        sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
    });
}

QFuture<void>
DatabaseService::traceStatementsForTesting(std::function<void(const QString &)> observe)
{
    return run([this, observe = std::move(observe)](SqliteConnection &db) {
        m_trace = observe;
        sqlite3_trace_v2(
            db.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void *context, void *statement, void *) {
                auto *self = static_cast<DatabaseService *>(context);
                self->m_trace(
                    QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))));
                return 0;
            },
            this);
    });
}
