#include "database_service.h"

#include "utils/app_exception.h"
#include "utils/log.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <atomic>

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
// Indexes never change a table, so they are (re)created on every open.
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
        db.execute(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            const int version = db.userVersion();
            if (version == 0) {
                for (const char *sql : kCreateStatements)
                    db.execute(QString::fromUtf8(sql));
                logLine(QStringLiteral("✅ جميع الجداول تم إنشاؤها بنجاح"));
                db.setUserVersion(1);
            } else if (version > 1) {
                db.setUserVersion(1);
            }
            db.execute(QStringLiteral("COMMIT"));
        } catch (...) {
            try {
                db.execute(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
            throw;
        }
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

    for (const char *sql : kIndexStatements) {
        try {
            db.execute(QString::fromUtf8(sql));
        } catch (const DatabaseException &e) {
            // A missing index only costs speed; the file stays usable.
            logLine(QStringLiteral("DATABASE ERROR => ") + e.toString());
        }
    }
}

void DatabaseService::closeForTesting()
{
    auto done = std::make_shared<QPromise<void>>();
    QFuture<void> finished = done->future();
    done->start();
    m_pool.start([this, done] {
        m_connection.close();
        done->finish();
    });
    finished.waitForFinished();
}
