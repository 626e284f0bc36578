#pragma once

#include "services/sqlite_connection.h"

// A transaction on the worker's connection that rolls back unless committed, so
// that a write of several statements leaves all or nothing whichever way it ends
// (a thrown exception included).
//
// It begins IMMEDIATE: the write lock is taken at the start, so a second copy of
// the application cannot slip a write between our read and our write.
class Transaction {
public:
    explicit Transaction(SqliteConnection &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Throws DatabaseException when SQLite cannot commit; the destructor then
    // rolls back.
    void commit();
    bool isCommitted() const { return m_done; }

private:
    SqliteConnection &m_db;
    bool m_done = false;
};

// A nested step inside an open transaction: rolled back to where it began unless
// released, while the enclosing transaction goes on.
class Savepoint {
public:
    explicit Savepoint(SqliteConnection &db);
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

    void release();

private:
    SqliteConnection &m_db;
    bool m_done = false;
};
