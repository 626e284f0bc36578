#pragma once

#include <QByteArray>
#include <QString>

// Files the application writes that may hold confession data: exports and
// printouts for the user, backups and their part files. Only their owner reads
// them.
namespace PrivateFile {

// The user's downloads folder, made if missing. Throws AppException when the
// platform names none or it cannot be made.
QString downloadsFolder();

// Writes `bytes` to `path` readable and writable by the owner alone (0600),
// replacing a file of that name only once everything is written. Throws
// AppException with the path and the system's reason on failure.
void write(const QString &path, const QByteArray &bytes);

// A new empty file beside `target`, owner-only from its first byte, under a name
// nobody else uses (".<target's name>.<tag>.<random>"). With `heldFd`, the file
// stays open there under an exclusive lock, which tells a cleanup in another
// process that it is still being written. Throws AppException.
QString createBeside(const QString &target, const QString &tag, int *heldFd = nullptr);
// Flushes a written file to the disk. Throws AppException.
void sync(const QString &path);
// Flushes a folder's entries (a rename in it) to the disk where the system allows.
void syncFolder(const QString &folder);

} // namespace PrivateFile
