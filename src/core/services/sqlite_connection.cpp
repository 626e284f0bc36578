/*
 * Runs SQL text with bound arguments on a single SQLite handle and turns result rows into Qt
 * values. The table helpers build their text and end in execute() or, through query(), in
 * forEachRow(); those two and scalar() share one path: prepare() finds or compiles the statement,
 * bindAll() fills it, sqlite3_step() runs it, and StatementUse makes it ready for the next use.
 * Compiled statements are kept by their text until close(), so a connection must be open before
 * any of this and its statements die with it. Failing SQLite calls on that path leave as a
 * DatabaseException through fail().
 */
#include "sqlite_connection.h"

#include "utils/app_exception.h"
#include "utils/log.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>

#include <sqlite3.h>

#include <atomic>

namespace {
// Another copy of the application may hold the file for a moment.
std::atomic_int g_busyTimeoutMs{5000};

// Resets a cached statement however the use of it ends.
struct StatementUse {
    sqlite3_stmt *stmt;
    ~StatementUse()
    {
        // The reset ends the statement's hold on the file and allows new bindings. Its return
        // value only repeats the error of the last step, which the caller has already seen in
        // `rc`.
        sqlite3_reset(stmt);
        // A reset alone keeps the bindings, and the texts among them point into a buffer that is
        // about to go away.
        sqlite3_clear_bindings(stmt);
    }
};

// Reads a column of the current row into a value that owns its data: SQLite's text and blob
// pointers last only until the next step or reset. NULL becomes an invalid QVariant.
QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        // The text is fetched before its size is asked for, so that the byte count is that of the
        // UTF-8 form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, i));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, i)));
    }
    default:
        return QVariant();
    }
}
} // namespace

SqliteConnection::~SqliteConnection()
{
    close();
}

void SqliteConnection::setBusyTimeoutMs(int ms)
{
    g_busyTimeoutMs = ms;
}

int SqliteConnection::busyTimeoutMs()
{
    return g_busyTimeoutMs;
}

void SqliteConnection::open(const QString &path, bool create)
{
    // NOMUTEX leaves out the connection's own lock, so two threads must not use it at the same
    // time.
    openWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0));
}

void SqliteConnection::openReadOnly(const QString &path)
{
    openWith(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
}

// Replaces whatever connection was open. `m_db` is set only at the end, so after a failure the
// object is closed, the former connection included. SQLite reads the file's content lazily: a file
// that is no database is noticed by the first statement that reads it, not here.
void SqliteConnection::openWith(const QString &path, int flags)
{
    // SQLite's memory statistics take a global lock on every allocation; the
    // program never reads them. Settable only before SQLite starts up, which
    // the first open does.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    Q_UNUSED(configured);
    close();
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must still be closed.
        // The closer does so while the exception unwinds, after throwFailure() has taken the
        // message from the handle; closing a null handle does nothing.
        struct Closer {
            sqlite3 *db;
            ~Closer() { sqlite3_close(db); }
        } closer{db};
        throwFailure(db, rc);
    }
    // From here on `rc` may carry detail above its low byte: 517 (SQLITE_BUSY_SNAPSHOT) is 2 * 256
    // + 5, where 5 is plain SQLITE_BUSY. A comparison with a primary code must mask with 0xff.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, g_busyTimeoutMs);
    m_db = db;
}

void SqliteConnection::close()
{
    // Statements go first: sqlite3_close() refuses a connection that still has unfinalized ones.
    // Emptying the hash also keeps a reopened connection from finding pointers of the old one.
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    m_statements.clear();
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

void SqliteConnection::throwFailure(sqlite3 *db, int rc)
{
    // The message belongs to the latest call on `db`, so it is copied here before any other call
    // can replace it; the reset in StatementUse comes later, during unwinding.
    DatabaseException error(
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)), rc);
    if (error.isFileFailure())
        logLine(QStringLiteral("DATABASE ERROR => ") + error.sqliteMessage() +
                QStringLiteral(" (%1)").arg(rc));
    throw error;
}

void SqliteConnection::fail(int rc)
{
    throwFailure(m_db, rc);
}

// Returns a statement that the cache owns; callers reset it but never finalize it. The key is the
// exact text, so values written into the SQL instead of bound add an entry for each value. Only
// the first statement of the text is compiled.
sqlite3_stmt *SqliteConnection::prepare(const QString &sql)
{
    if (!m_db)
        throw DatabaseException(QStringLiteral("database is not open"), SQLITE_MISUSE);
    if (sqlite3_stmt *cached = m_statements.value(sql))
        return cached;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    // SQLite reports success but gives no statement for a text of only blanks or comments.
    if (!stmt) // empty statement
        throw DatabaseException(QStringLiteral("empty statement"), SQLITE_MISUSE);
    m_statements.insert(sql, stmt);
    return stmt;
}

void SqliteConnection::bindAll(sqlite3_stmt *stmt, const QVariantList &args, TextBuffer &texts)
{
    // SQLite would run a statement with parameters left unbound and read them as NULL, so a short
    // list is refused before anything is bound.
    if (args.size() != sqlite3_bind_parameter_count(stmt))
        throw DatabaseException(QStringLiteral("wrong number of arguments: %1 given, %2 expected")
                                    .arg(args.size())
                                    .arg(sqlite3_bind_parameter_count(stmt)),
                                SQLITE_RANGE);
    // Every text is encoded into one buffer, sized before the first so that it
    // never moves, and bound where it lies: a row of twenty texts would
    // otherwise cost forty allocations and copies.
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // An upper bound of the bytes needed, not the exact size; the lengths bound below come from
    // what was really written.
    qsizetype room = 0;
    for (const QVariant &v : args) {
        if (v.typeId() == QMetaType::QString)
            room += utf8.requiredSpace(static_cast<const QString *>(v.constData())->size());
    }
    texts.resize(room);
    char *next = texts.data();
    for (int i = 0; i < args.size(); ++i) {
        const QVariant &v = args.at(i);
        // SQLite numbers parameters from 1, the list from 0.
        const int idx = i + 1;
        int rc = SQLITE_OK;
        if (Row::isNullValue(v)) {
            rc = sqlite3_bind_null(stmt, idx);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(stmt, idx, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Long:
            case QMetaType::Short:
                rc = sqlite3_bind_int64(stmt, idx, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, idx, v.toDouble());
                break;
            case QMetaType::QString: {
                const QString &text = *static_cast<const QString *>(v.constData());
                char *const start = next;
                // Texts lie end to end without terminators: "ab" and then "é" take bytes 0-1 and
                // 2-3, each bound with length 2. SQLITE_STATIC makes SQLite read them in place.
                next = utf8.appendToBuffer(next, text);
                rc = sqlite3_bind_text64(stmt, idx, start, sqlite3_uint64(next - start),
                                         SQLITE_STATIC, SQLITE_UTF8);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // `b` ends with this case, so SQLite has to take its own copy, as with `t` below.
                rc = sqlite3_bind_blob64(stmt, idx, b.constData(), sqlite3_uint64(b.size()),
                                         SQLITE_TRANSIENT);
                break;
            }
            // Types not listed above are stored as the text QVariant gives them, a QDate for
            // instance in ISO form.
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text64(stmt, idx, t.constData(), sqlite3_uint64(t.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            fail(rc);
    }
}

void SqliteConnection::execute(const QString &sql, const QVariantList &args)
{
    sqlite3_stmt *stmt = prepare(sql);
    // Declared before `use` on purpose: locals are destroyed in reverse order, so the statement is
    // reset and unbound while the texts still exist. The same order holds in forEachRow() and
    // scalar().
    TextBuffer texts;
    StatementUse use{stmt};
    bindAll(stmt, args, texts);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(rc);
}

Rows SqliteConnection::query(const QString &sql, const QVariantList &args)
{
    Rows rows;
    forEachRow(sql, args, [&rows](const Row &row) { rows.append(row); });
    return rows;
}

void SqliteConnection::forEachRow(const QString &sql, const QVariantList &args,
                                  const std::function<void(const Row &)> &visit)
{
    sqlite3_stmt *stmt = prepare(sql);
    TextBuffer texts;
    // Also covers an exception thrown by `visit`, which ends the reading midway.
    StatementUse use{stmt};
    bindAll(stmt, args, texts);
    const int columns = sqlite3_column_count(stmt);
    QList<QString> names;
    names.reserve(columns);
    for (int i = 0; i < columns; ++i)
        names.append(QString::fromUtf8(sqlite3_column_name(stmt, i)));
    // A statement may name a column twice ("SELECT c.*, x.id"): the later value
    // wins, as Row::insert has it. Otherwise every row shares the one name list.
    const bool distinct = QSet<QString>(names.cbegin(), names.cend()).size() == names.size();
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (distinct) {
            QList<QVariant> values;
            values.reserve(columns);
            for (int i = 0; i < columns; ++i)
                values.append(columnValue(stmt, i));
            visit(Row(names, std::move(values)));
        } else {
            Row row;
            for (int i = 0; i < columns; ++i)
                row.insert(names.at(i), columnValue(stmt, i));
            visit(row);
        }
    }
    if (rc != SQLITE_DONE)
        fail(rc);
}

QVariant SqliteConnection::scalar(const QString &sql, const QVariantList &args)
{
    sqlite3_stmt *stmt = prepare(sql);
    TextBuffer texts;
    StatementUse use{stmt};
    bindAll(stmt, args, texts);
    const int rc = sqlite3_step(stmt);
    // The value is copied out before `use` resets the statement; further rows are never read.
    if (rc == SQLITE_ROW)
        return sqlite3_column_count(stmt) > 0 ? columnValue(stmt, 0) : QVariant();
    if (rc != SQLITE_DONE)
        fail(rc);
    return QVariant();
}

// Names cannot be bound as parameters and become part of the SQL, hence this check: "_a1" passes,
// while "1a", "a b" and an empty name throw.
void SqliteConnection::checkIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch())
        throw DatabaseException(QStringLiteral("invalid identifier: ") + name, SQLITE_MISUSE);
}

Rows SqliteConnection::queryTable(const QString &table, const QString &where,
                                  const QVariantList &whereArgs, const QString &orderBy, int limit)
{
    checkIdentifier(table);
    QString sql = QStringLiteral("SELECT * FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    // A limit of 0 is a real limit and yields no rows; only a negative one means no limit.
    if (limit >= 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    return query(sql, whereArgs);
}

qint64 SqliteConnection::insert(const QString &table, const Row &values)
{
    checkIdentifier(table);
    QStringList columns;
    QStringList marks;
    for (const QString &key : values.keys()) {
        checkIdentifier(key);
        columns.append(key);
        marks.append(QStringLiteral("?"));
    }
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // The marks follow keys(), so values() must come in the same order. Rows with the same keys in
    // the same order give the same text and share one prepared statement.
    execute(sql, values.values());
    return sqlite3_last_insert_rowid(m_db);
}

int SqliteConnection::update(const QString &table, const Row &values, const QString &where,
                             const QVariantList &whereArgs)
{
    checkIdentifier(table);
    QStringList sets;
    for (const QString &key : values.keys()) {
        checkIdentifier(key);
        sets.append(key + QStringLiteral(" = ?"));
    }
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", ")));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // The marks of SET stand before those of `where`, so the arguments join in that order: "SET a
    // = ?, b = ? WHERE id = ?" takes two values, then the id. An empty `where` changes the whole
    // table.
    execute(sql, values.values() + whereArgs);
    // Counts matched rows, even those whose values stay the same.
    return sqlite3_changes(m_db);
}

int SqliteConnection::remove(const QString &table, const QString &where,
                             const QVariantList &whereArgs)
{
    checkIdentifier(table);
    QString sql = QStringLiteral("DELETE FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    execute(sql, whereArgs);
    // Rows removed by foreign key cascades or triggers are not in this count.
    return sqlite3_changes(m_db);
}

// A database in which no version was ever set answers 0.
int SqliteConnection::userVersion()
{
    return int(scalar(QStringLiteral("PRAGMA user_version")).toLongLong());
}

// The number lives in the database file itself, so a change made inside a transaction is undone
// when that rolls back.
void SqliteConnection::setUserVersion(int version)
{
    // PRAGMA takes no parameters; the value is an int of the program.
    execute(QStringLiteral("PRAGMA user_version = ") + QString::number(version));
}
