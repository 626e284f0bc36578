/*
 * Puts owner-only files on the disk in two ways. write() does the whole job for bytes already in
 * memory, through a temporary file that takes the target's place at commit. createBeside() hands
 * out an empty file for content that is written step by step; sync() then flushes that content,
 * and syncFolder() flushes the folder after a rename. Failures are thrown with the path in the
 * message, except in syncFolder(), which ignores them.
 */
#include "private_file.h"

#include "app_exception.h"
#include "bidi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace PrivateFile {

namespace {
// For messages only: the result is dressed for display and must not be used to open a file.
QString shownPath(const QString &path)
{
    return Bidi::path(QDir::toNativeSeparators(path));
}
} // namespace

QString downloadsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        throw AppException(QStringLiteral("لا يوجد مجلد للتنزيلات على هذا الجهاز"));
    if (!QDir().mkpath(folder))
        throw AppException(QStringLiteral("تعذر إنشاء مجلد التنزيلات: ") +
                           shownPath(folder));
    return folder;
}

void write(const QString &path, const QByteArray &bytes)
{
    const auto fail = [&path](const QString &reason) {
        throw AppException(QStringLiteral("تعذر حفظ الملف ") + shownPath(path) +
                           QStringLiteral(": ") + reason);
    };
    // Until commit() the bytes go to a temporary file. When fail() throws, the destructor discards
    // it and an older file at `path` stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    // Before the first byte: the file is never readable by others, not even
    // while it is written.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail(file.errorString());
    // A short write counts as a failure too, so a truncated file is not committed.
    if (file.write(bytes) != bytes.size())
        fail(file.errorString());
    if (!file.commit())
        fail(file.errorString());
}

QString createBeside(const QString &target, const QString &tag, int *heldFd)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    // Only a name that is already taken leads to another attempt; any other error throws at once,
    // since a new name would not help.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QStringLiteral(".%1.%2.%3")
                                 .arg(info.fileName(), tag)
                                 .arg(QRandomGenerator::global()->generate64(), 0, 36);
        const QString path = QDir(folder).filePath(name);
#ifdef Q_OS_UNIX
        // O_EXCL makes the creation fail when the name exists, and a symbolic link standing there
        // is not followed.
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600); // whatever the umask
            // The lock is tried without waiting. If it is not obtained, the descriptor is closed
            // and the path is still returned, with *heldFd left as the caller set it.
            if (heldFd && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                *heldFd = fd;
                return path;
            }
            ::close(fd);
            return path;
        }
        if (errno == EEXIST)
            continue;
        throw AppException(QStringLiteral("تعذرت الكتابة في المجلد ") + shownPath(folder) +
                           QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
#else
        Q_UNUSED(heldFd); // a file being written cannot be removed there
        QFile file(path);
        if (file.exists())
            continue;
        if (file.open(QIODevice::NewOnly | QIODevice::WriteOnly)) {
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return path;
        }
        throw AppException(QStringLiteral("تعذرت الكتابة في المجلد ") + shownPath(folder) +
                           QStringLiteral(": ") + file.errorString());
#endif
    }
    throw AppException(QStringLiteral("تعذر إنشاء ملف مؤقت في المجلد ") + shownPath(folder));
}

void sync(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // The reason is read before close(), which may overwrite errno.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        throw AppException(QStringLiteral("تعذر حفظ الملف ") + shownPath(path) +
                           QStringLiteral(": ") + why);
    }
    ::close(fd);
#else
    Q_UNUSED(path);
#endif
}

void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    // Flushing the folder is a best effort: a folder that cannot be opened, or a failed fsync(),
    // is passed over in silence.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

} // namespace PrivateFile
