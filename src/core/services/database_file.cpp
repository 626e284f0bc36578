// Where the file lives and what is checked about it before SQLite opens it.
#include "database_file.h"

#include "utils/bidi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace DatabaseFile {

QString dataFolder(bool platformFallback)
{
    const QString appData = qEnvironmentVariable("APPDATA");
    if (!appData.isEmpty())
        return QDir(appData).filePath(QStringLiteral("Qelvora"));
#ifndef Q_OS_WIN
    if (platformFallback) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (!base.isEmpty())
            return QDir(base).filePath(QStringLiteral("Qelvora"));
    }
#endif
    throw AppException(QStringLiteral("APPDATA not found"));
}

[[noreturn]] void refuseFile(FileKind kind, const QString &path, const QString &why)
{
    throw DatabaseFileException(kind, path, AppException(why + Bidi::path(path)).toString());
}

// What SQLite's failure says about the file.
FileKind kindOfSqliteFailure(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FileKind::Locked;
    case SQLITE_READONLY:
        return FileKind::NotWritable;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_IOERR:
        return FileKind::Unreadable;
    default: // SQLITE_NOTADB, SQLITE_CORRUPT, SQLITE_FORMAT, and the rest
        return FileKind::Damaged;
    }
}

// The folder is made by us, readable by its owner only. A folder that is
// already there is the user's: its permissions are left as they are.
void prepareFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return;
    const QString parent = QFileInfo(folder).absolutePath();
    bool made = QDir().mkpath(parent);
#ifdef Q_OS_UNIX
    made = made && ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0;
#else
    made = made && QDir().mkdir(folder);
#endif
    if (!made && !QFileInfo(folder).isDir())
        throw AppException(QStringLiteral("تعذر إنشاء مجلد البيانات: ") + Bidi::path(folder));
}

// Looks at what stands at the file's path without following a link and
// without writing anything. Creates the file (owner only) when nothing is
// there; returns whether it did.
bool inspectFile(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT)
            refuseFile(FileKind::Unreadable, path, QStringLiteral("تعذر فحص ملف قاعدة البيانات: "));
        const int fd = ::open(native.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW, 0600);
        if (fd < 0)
            throw AppException(QStringLiteral("تعذر إنشاء ملف قاعدة البيانات: ") +
                               Bidi::path(path));
        ::close(fd);
        return true;
    }
    if (S_ISLNK(st.st_mode))
        refuseFile(FileKind::Link, path, QStringLiteral("مسار قاعدة البيانات رابط رمزي: "));
    if (S_ISDIR(st.st_mode))
        refuseFile(FileKind::Folder, path, QStringLiteral("مسار قاعدة البيانات مجلد: "));
    if (!S_ISREG(st.st_mode))
        refuseFile(FileKind::Unreadable, path, QStringLiteral("مسار قاعدة البيانات ليس ملفًا: "));
    // The owner's bits are read as well as access(): a file made read-only on
    // purpose stays so even for an administrator, whom access() always lets in.
    if (!(st.st_mode & S_IRUSR) || ::access(native.constData(), R_OK) != 0)
        refuseFile(FileKind::Unreadable, path, QStringLiteral("لا توجد صلاحية قراءة الملف: "));
    if (!(st.st_mode & S_IWUSR) || ::access(native.constData(), W_OK) != 0)
        refuseFile(FileKind::NotWritable, path, QStringLiteral("الملف للقراءة فقط: "));
    // The journal is made beside the file.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        refuseFile(FileKind::NotWritable, path,
                   QStringLiteral("لا توجد صلاحية الكتابة في مجلد الملف: "));
    return false;
#else
    const QFileInfo info(path);
    if (info.isSymLink())
        refuseFile(FileKind::Link, path, QStringLiteral("مسار قاعدة البيانات رابط رمزي: "));
    if (info.isDir())
        refuseFile(FileKind::Folder, path, QStringLiteral("مسار قاعدة البيانات مجلد: "));
    if (info.exists() && !info.isWritable())
        refuseFile(FileKind::NotWritable, path, QStringLiteral("الملف للقراءة فقط: "));
    return !info.exists();
#endif
}

// A file cut short (a copy that did not finish) still opens: SQLite reads the
// pages it finds and fails later, in the middle of some screen. Its header says
// how long it should be; a shorter file is refused at once. A hot journal may
// still restore the missing pages, so with one the check is left to SQLite.
void checkHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuseFile(FileKind::Unreadable, path, QStringLiteral("تعذرت قراءة ملف قاعدة البيانات: "));
    const qint64 size = file.size();
    if (size == 0)
        return; // a new, empty database
    const QByteArray header = file.read(100);
    static const QByteArray kMagic("SQLite format 3\0", 16);
    // Worded as SQLite words the same findings.
    if (header.size() < 100 || !header.startsWith(kMagic))
        throw DatabaseException(QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB)), SQLITE_NOTADB);
    if (QFileInfo::exists(path + QStringLiteral("-journal")))
        return;
    auto be32 = [&header](int at) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | quint8(header.at(at + i));
        return v;
    };
    quint32 pageSize = (quint8(header.at(16)) << 8) | quint8(header.at(17));
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pages = be32(28);
    // The stored page count holds only when the two change counters agree.
    if (pages > 0 && be32(24) == be32(92) && qint64(pages) * pageSize > size)
        throw DatabaseException(QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT)), SQLITE_CORRUPT);
}

// Confession data: nobody but the owner may read the file. Only a regular file
// found without a link is touched, and only to take rights away from others:
// the owner's own bits (a read-only file) stay as they are.
void tightenFile(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077))
        ::fchmod(fd, st.st_mode & 07700);
    ::close(fd);
#else
    Q_UNUSED(path);
#endif
}

} // namespace DatabaseFile
