#pragma once

#include "services/sqlite_connection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The file's schema and its history of numbered steps (the file's user_version).
namespace DatabaseSchema {
// Brings the file at `path` up to the current version, each missing step in its
// own transaction. A file of a later version is refused (DatabaseFileException,
// Kind::Newer) and left exactly as it is.
void migrate(SqliteConnection &db, const QString &path);
// Makes again what a file at the current version lacks (indexes, late columns).
void complete(SqliteConnection &db);
// Each table with its columns in order, read from the create statements.
QList<QPair<QString, QStringList>> tableColumns();
} // namespace DatabaseSchema
