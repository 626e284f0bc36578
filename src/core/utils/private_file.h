#pragma once

#include <QByteArray>
#include <QString>

// Files the application writes for the user outside its database folder
// (exports, printouts). They may hold confession data: only their owner reads them.
namespace PrivateFile {

// The user's downloads folder, made if missing. Throws AppException when the
// platform names none or it cannot be made.
QString downloadsFolder();

// Writes `bytes` to `path` readable and writable by the owner alone (0600),
// replacing a file of that name only once everything is written. Throws
// AppException with the path and the system's reason on failure.
void write(const QString &path, const QByteArray &bytes);

} // namespace PrivateFile
