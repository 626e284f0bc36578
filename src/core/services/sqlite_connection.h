#pragma once

#include "utils/row.h"

#include <QHash>
#include <QString>
#include <QVarLengthArray>
#include <QVariantList>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// A thin, synchronous layer over one SQLite connection. It is owned and used by the
// database worker thread only. Every statement takes its values as bound
// parameters; table and column names come from the program, never from input.
class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // Opens the file, creating it when missing unless `create` is false.
    // Throws DatabaseException.
    void open(const QString &path, bool create = true);
    // Opens an existing file for reading only. Throws DatabaseException.
    void openReadOnly(const QString &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }

    // Runs a statement that yields no rows.
    void execute(const QString &sql, const QVariantList &args = {});
    // Runs a statement and returns every result row.
    Rows query(const QString &sql, const QVariantList &args = {});
    // Runs a statement and hands each result row to `visit` as it is read, so that
    // a long result can be converted without holding all its row maps at once.
    // `visit` must not use this connection.
    void forEachRow(const QString &sql, const QVariantList &args,
                    const std::function<void(const Row &)> &visit);
    // First column of the first row, or NULL when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &args = {});

    // SELECT * FROM table [WHERE where] [ORDER BY orderBy] [LIMIT limit].
    Rows queryTable(const QString &table, const QString &where = {},
                    const QVariantList &whereArgs = {}, const QString &orderBy = {},
                    int limit = -1);
    // INSERT of every key of the row; returns the new row id.
    qint64 insert(const QString &table, const Row &values);
    // UPDATE of every key of the row where `where`; returns the changed rows.
    int update(const QString &table, const Row &values, const QString &where,
               const QVariantList &whereArgs);
    // DELETE where `where`; returns the deleted rows.
    int remove(const QString &table, const QString &where, const QVariantList &whereArgs);

    // How long a statement waits for a file another program holds, for the
    // connections opened from now on.
    static void setBusyTimeoutMs(int ms);
    static int busyTimeoutMs();

    // Throws the DatabaseException of a call on `db` that answered `rc` (SQLite's
    // message, or the code's own text without a connection). A failure of the
    // file or the disk is logged in SQLite's words, which the user never reads.
    [[noreturn]] static void throwFailure(sqlite3 *db, int rc);

    int userVersion();
    void setUserVersion(int version);

private:
    void openWith(const QString &path, int flags);
    // The UTF-8 of a statement's texts, bound without copies: it must live
    // until the statement has been reset.
    using TextBuffer = QVarLengthArray<char, 2048>;

    sqlite3_stmt *prepare(const QString &sql);
    void bindAll(sqlite3_stmt *stmt, const QVariantList &args, TextBuffer &texts);
    [[noreturn]] void fail(int rc);
    static void checkIdentifier(const QString &name);

    sqlite3 *m_db = nullptr;
    QHash<QString, sqlite3_stmt *> m_statements; // prepared once, reused
};
