#include "transaction.h"

Transaction::Transaction(SqliteConnection &db) : m_db(db)
{
    m_db.execute(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_db.execute(QStringLiteral("ROLLBACK"));
    } catch (...) {
        // SQLite may already have rolled back (after a failed COMMIT or a full
        // disk); there is nothing left to undo.
    }
}

void Transaction::commit()
{
    m_db.execute(QStringLiteral("COMMIT"));
    m_done = true;
}

// One name for every savepoint: ROLLBACK TO and RELEASE act on the latest one of
// that name, which is the innermost open one since savepoints end in reverse
// order of their start. A fixed text also keeps the prepared statements few.
Savepoint::Savepoint(SqliteConnection &db) : m_db(db)
{
    m_db.execute(QStringLiteral("SAVEPOINT step"));
}

Savepoint::~Savepoint()
{
    if (m_done)
        return;
    try {
        m_db.execute(QStringLiteral("ROLLBACK TO step"));
        m_db.execute(QStringLiteral("RELEASE step"));
    } catch (...) {
        // The enclosing transaction was already rolled back as a whole.
    }
}

void Savepoint::release()
{
    m_db.execute(QStringLiteral("RELEASE step"));
    m_done = true;
}
