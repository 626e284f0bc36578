#include "database_service.h"

#include "services/transaction.h"
#include "utils/app_exception.h"
#include "utils/bidi.h"
#include "utils/log.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <atomic>

#include <sqlite3.h>

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

// Today's birthdays are sought by month and day of the stored birth date text;
// the index carries the very expressions the query compares.
void createBirthdayIndex(SqliteConnection &db)
{
    // A file of the first schema gains its two late columns only after the
    // steps; the index needs birth_date now, so both are added here, in their
    // usual order (the later additions then find them and pass).
    QStringList columns;
    for (const Row &column : db.query(QStringLiteral("PRAGMA table_info(confessors)")))
        columns.append(column.value(QStringLiteral("name")).toString());
    for (const QString &name : {QStringLiteral("wife_name"), QStringLiteral("birth_date")})
        if (!columns.contains(name))
            db.execute(QStringLiteral("ALTER TABLE confessors ADD COLUMN ") + name +
                       QStringLiteral(" TEXT"));
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_confessors_priest_birthday "
                              "ON confessors (priest_id, substr(birth_date, 6, 2), "
                              "substr(birth_date, 9, 2))"));
}

// The priest's year reads a year of his confessions by date and status, and
// each confessor's latest completed ones; both indexes cover their queries, so
// neither visits the table.
void createYearIndexes(SqliteConnection &db)
{
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_confessions_priest_date_status "
                              "ON confessions (priest_id, confession_date, status, spiritual_state)"));
    // The priest first: a confessor's history, read by confessor alone, keeps
    // to its own index.
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_confessions_priest_confessor_status "
                              "ON confessions (priest_id, confessor_id, status, confession_date)"));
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
    {createBirthdayIndex, nullptr},
    {createYearIndexes, nullptr},
};
static_assert(std::size(kMigrations) == DatabaseService::kSchemaVersion);

DatabaseFileException newerFileError(const QString &path)
{
    const QString message =
        QStringLiteral("ملف قاعدة البيانات من إصدار أحدث من هذا التطبيق ولا يمكن فتحه: ") +
        Bidi::path(path);
    return DatabaseFileException(DatabaseFileException::Kind::Newer, path,
                                 AppException(message).toString());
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

// Files from before these columns existed gain them; on a current file the
// statements fail, which is expected and not reported.
void addLateColumns(SqliteConnection &db)
{
    for (const char *sql : {"ALTER TABLE confessors ADD COLUMN wife_name TEXT",
                            "ALTER TABLE confessors ADD COLUMN birth_date TEXT"}) {
        try {
            db.execute(QString::fromUtf8(sql));
        } catch (const DatabaseException &) {
        }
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

using FileKind = DatabaseFileException::Kind;

[[noreturn]] void refuseFile(FileKind kind, const QString &path, const QString &why)
{
    throw DatabaseFileException(kind, path, AppException(why + Bidi::path(path)).toString());
}

// What SQLite's failure says about the file.
FileKind kindOfSqliteFailure(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FileKind::Locked;
    case SQLITE_READONLY:
        return FileKind::NotWritable;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_IOERR:
        return FileKind::Unreadable;
    default: // SQLITE_NOTADB, SQLITE_CORRUPT, SQLITE_FORMAT, and the rest
        return FileKind::Damaged;
    }
}

// The folder is made by us, readable by its owner only. A folder that is
// already there is the user's: its permissions are left as they are.
void prepareFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return;
    const QString parent = QFileInfo(folder).absolutePath();
    bool made = QDir().mkpath(parent);
#ifdef Q_OS_UNIX
    made = made && ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0;
#else
    made = made && QDir().mkdir(folder);
#endif
    if (!made && !QFileInfo(folder).isDir())
        throw AppException(QStringLiteral("تعذر إنشاء مجلد البيانات: ") + Bidi::path(folder));
}

// Looks at what stands at the file's path without following a link and
// without writing anything. Creates the file (owner only) when nothing is
// there; returns whether it did.
bool inspectFile(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT)
            refuseFile(FileKind::Unreadable, path, QStringLiteral("تعذر فحص ملف قاعدة البيانات: "));
        const int fd = ::open(native.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW, 0600);
        if (fd < 0)
            throw AppException(QStringLiteral("تعذر إنشاء ملف قاعدة البيانات: ") +
                               Bidi::path(path));
        ::close(fd);
        return true;
    }
    if (S_ISLNK(st.st_mode))
        refuseFile(FileKind::Link, path, QStringLiteral("مسار قاعدة البيانات رابط رمزي: "));
    if (S_ISDIR(st.st_mode))
        refuseFile(FileKind::Folder, path, QStringLiteral("مسار قاعدة البيانات مجلد: "));
    if (!S_ISREG(st.st_mode))
        refuseFile(FileKind::Unreadable, path, QStringLiteral("مسار قاعدة البيانات ليس ملفًا: "));
    // The owner's bits are read as well as access(): a file made read-only on
    // purpose stays so even for an administrator, whom access() always lets in.
    if (!(st.st_mode & S_IRUSR) || ::access(native.constData(), R_OK) != 0)
        refuseFile(FileKind::Unreadable, path, QStringLiteral("لا توجد صلاحية قراءة الملف: "));
    if (!(st.st_mode & S_IWUSR) || ::access(native.constData(), W_OK) != 0)
        refuseFile(FileKind::NotWritable, path, QStringLiteral("الملف للقراءة فقط: "));
    // The journal is made beside the file.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        refuseFile(FileKind::NotWritable, path,
                   QStringLiteral("لا توجد صلاحية الكتابة في مجلد الملف: "));
    return false;
#else
    const QFileInfo info(path);
    if (info.isSymLink())
        refuseFile(FileKind::Link, path, QStringLiteral("مسار قاعدة البيانات رابط رمزي: "));
    if (info.isDir())
        refuseFile(FileKind::Folder, path, QStringLiteral("مسار قاعدة البيانات مجلد: "));
    if (info.exists() && !info.isWritable())
        refuseFile(FileKind::NotWritable, path, QStringLiteral("الملف للقراءة فقط: "));
    return !info.exists();
#endif
}

// A file cut short (a copy that did not finish) still opens: SQLite reads the
// pages it finds and fails later, in the middle of some screen. Its header says
// how long it should be; a shorter file is refused at once. A hot journal may
// still restore the missing pages, so with one the check is left to SQLite.
void checkHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuseFile(FileKind::Unreadable, path, QStringLiteral("تعذرت قراءة ملف قاعدة البيانات: "));
    const qint64 size = file.size();
    if (size == 0)
        return; // a new, empty database
    const QByteArray header = file.read(100);
    static const QByteArray kMagic("SQLite format 3\0", 16);
    // Worded as SQLite words the same findings.
    if (header.size() < 100 || !header.startsWith(kMagic))
        throw DatabaseException(QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB)), SQLITE_NOTADB);
    if (QFileInfo::exists(path + QStringLiteral("-journal")))
        return;
    auto be32 = [&header](int at) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | quint8(header.at(at + i));
        return v;
    };
    quint32 pageSize = (quint8(header.at(16)) << 8) | quint8(header.at(17));
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pages = be32(28);
    // The stored page count holds only when the two change counters agree.
    if (pages > 0 && be32(24) == be32(92) && qint64(pages) * pageSize > size)
        throw DatabaseException(QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT)), SQLITE_CORRUPT);
}

// Confession data: nobody but the owner may read the file. Only a regular file
// found without a link is touched, and only to take rights away from others:
// the owner's own bits (a read-only file) stay as they are.
void tightenFile(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077))
        ::fchmod(fd, st.st_mode & 07700);
    ::close(fd);
#else
    Q_UNUSED(path);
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
        prepareFolder(folder);
        path = QDir(folder).filePath(QStringLiteral("qelvora.db"));
        logLine(QStringLiteral("📁 Database Path => ") + path);
    } catch (const AppException &e) {
        logLine(QStringLiteral("DATABASE ERROR => ") + e.toString());
        throw;
    }

    // Until the file has proved sound nothing is written to it: no pragma that
    // writes, no migration, no change of its permissions.
    SqliteConnection &db = m_connection;
    try {
        const bool created = inspectFile(path);
        if (!created)
            checkHeader(path);
        db.open(path, /*create=*/false);
        if (sqlite3_db_readonly(db.handle(), "main") == 1)
            refuseFile(FileKind::NotWritable, path, QStringLiteral("الملف للقراءة فقط: "));
        db.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        // Lists are read in name order through an index, which visits the table's
        // pages out of order: with SQLite's default 2 MB cache a register of
        // thousands reads each page from the file several times per list.
        db.execute(QStringLiteral("PRAGMA cache_size = -32768"));
        // Reads the schema and every page's structure: a damaged file, or one
        // another program holds, is found here rather than on some screen later.
        const QString check = db.scalar(QStringLiteral("PRAGMA quick_check(1)")).toString();
        if (check != QLatin1String("ok"))
            throw DatabaseException(check, SQLITE_CORRUPT);
        migrate(db, path);
        if (!created)
            tightenFile(path);
    } catch (const DatabaseFileException &e) {
        db.close();
        logLine(QStringLiteral("DATABASE ERROR => ") + e.toString());
        throw;
    } catch (const DatabaseException &e) {
        db.close();
        throw DatabaseFileException(kindOfSqliteFailure(e.code()), path, e.toString());
    } catch (const AppException &e) {
        db.close();
        logLine(QStringLiteral("DATABASE ERROR => ") + e.toString());
        throw;
    } catch (...) {
        db.close();
        throw;
    }

    addLateColumns(db);
}

void DatabaseService::bringUpToDate(SqliteConnection &db, const QString &path)
{
    migrate(db, path);
    addLateColumns(db);
}

void DatabaseService::checkFileHeader(const QString &path)
{
    checkHeader(path);
}

QList<QPair<QString, QStringList>> DatabaseService::schemaColumns()
{
    // Read from the create statements themselves, so the two never disagree.
    SqliteConnection scratch;
    scratch.open(QStringLiteral(":memory:"));
    createTables(scratch);
    QList<QPair<QString, QStringList>> tables;
    for (const Row &table : scratch.query(QStringLiteral(
             "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
             "ORDER BY rowid"))) {
        const QString name = table.value(QStringLiteral("name")).toString();
        QStringList columns;
        for (const Row &column :
             scratch.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {name}))
            columns.append(column.value(QStringLiteral("name")).toString());
        tables.append({name, columns});
    }
    return tables;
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
