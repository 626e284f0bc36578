#include "database_service.h"

#include "services/database_file.h"
#include "services/database_schema.h"
#include "utils/app_exception.h"
#include "utils/bidi.h"
#include "utils/log.h"

#include <QDir>

#include <atomic>

#include <sqlite3.h>

namespace {
std::atomic_bool g_platformFallback{true};
} // namespace

using namespace DatabaseFile;

DatabaseService::DatabaseService(DataChanges &changes, const TimeSource &clock,
                                 DatabaseWatch *watch)
    : m_changes(changes), m_clock(clock), m_watch(watch)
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
    return QDir(dataFolder(g_platformFallback)).absolutePath();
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
        const QString folder = dataFolder(g_platformFallback);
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
        // Reads the schema and every page's structure: a damaged file, or one
        // another program holds, is found here rather than on some screen later.
        // Run with SQLite's small default cache, so that the check does not leave
        // every page of the file in memory for the rest of the run.
        const QString check = db.scalar(QStringLiteral("PRAGMA quick_check(1)")).toString();
        if (check != QLatin1String("ok"))
            throw DatabaseException(check, SQLITE_CORRUPT);
        // The pages the check read stay cached otherwise, whether any screen
        // reads them again or not.
        db.execute(QStringLiteral("PRAGMA shrink_memory"));
        // Lists are read in name order through an index, which visits the table's
        // pages out of order: with SQLite's default 2 MB cache a register of
        // thousands reads each page from the file several times per list.
        db.execute(QStringLiteral("PRAGMA cache_size = -32768"));
        DatabaseSchema::migrate(db, path);
        DatabaseSchema::complete(db);
        addSqlFunctions(db);
        if (m_watch)
            sqlite3_trace_v2(
                db.handle(), SQLITE_TRACE_STMT,
                [](unsigned, void *watch, void *statement, void *) {
                    static_cast<DatabaseWatch *>(watch)->statementStarted(
                        QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))));
                    return 0;
                },
                m_watch);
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
    // Numbered across the process, so that no two connections, of this service
    // or of one made after it, share a number.
    static std::atomic<qint64> openings{0};
    m_opening = ++openings;
}

void DatabaseService::bringUpToDate(SqliteConnection &db, const QString &path)
{
    DatabaseSchema::migrate(db, path);
    DatabaseSchema::complete(db);
}

void DatabaseService::checkFileHeader(const QString &path)
{
    checkHeader(path);
}

QList<QPair<QString, QStringList>> DatabaseService::schemaColumns()
{
    return DatabaseSchema::tableColumns();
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
