#pragma once

#include <QString>

// What may be watched of the database worker, on the worker: each statement as
// it starts, each step of a restore. The application watches nothing; a
// diagnosis or a test hands one to the database service it makes.
class DatabaseWatch {
public:
    virtual ~DatabaseWatch() = default;
    // The text of a statement of the connection, as it starts.
    virtual void statementStarted(const QString &sql) { Q_UNUSED(sql); }
    // Between the copy steps of a restore: the pages still to copy of `total`.
    // An exception thrown here interrupts the restore (which rolls back).
    virtual void restoreStep(int remaining, int total)
    {
        Q_UNUSED(remaining);
        Q_UNUSED(total);
    }
};
