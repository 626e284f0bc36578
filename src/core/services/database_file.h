#pragma once

#include "utils/app_exception.h"

#include <QString>

// The database file's folder and the checks made on the file itself.
namespace DatabaseFile {
using FileKind = DatabaseFileException::Kind;

// The folder of the file: Qelvora under APPDATA, or under the platform's data
// folder when `platformFallback` allows it; AppException when neither exists.
QString dataFolder(bool platformFallback);
[[noreturn]] void refuseFile(FileKind kind, const QString &path, const QString &why);
// What SQLite's failure code says about the file.
FileKind kindOfSqliteFailure(int code);
// Makes the folder (owner only) when it is missing.
void prepareFolder(const QString &folder);
// Checks what stands at `path` without following a link; creates the file
// (owner only) when nothing is there and returns whether it did.
bool inspectFile(const QString &path);
// Refuses a file shorter than its header says (DatabaseException).
void checkHeader(const QString &path);
// Takes every right of others away from the file.
void tightenFile(const QString &path);
} // namespace DatabaseFile
