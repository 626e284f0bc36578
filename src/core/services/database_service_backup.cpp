#include "database_service.h"

#include "services/data_changes.h"
#include "utils/app_exception.h"
#include "utils/bidi.h"
#include "utils/log.h"
#include "utils/private_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// Pages copied per step of a restore; between steps a test may interrupt it.
constexpr int kRestoreStepPages = 64;

// Columns that files of the first layout lack; every open appends them.
const QStringList kLateColumns{QStringLiteral("wife_name"), QStringLiteral("birth_date")};

QString shownPath(const QString &path)
{
    return Bidi::path(QDir::toNativeSeparators(path));
}

[[noreturn]] void failWith(sqlite3 *db, int rc)
{
    SqliteConnection::throwFailure(db, rc);
}

// The columns of `table` in `db`, in their order; none when there is no such table.
QStringList columnsOf(SqliteConnection &db, const QString &table)
{
    QStringList columns;
    for (const Row &row : db.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
        columns.append(row.value(QStringLiteral("name")).toString());
    return columns;
}

void removeQuietly(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}


// The name a copy is written under before it takes the target's name:
// ".<target name>.part.<random, base 36>". Targets end in ".db".
const QRegularExpression kPartName(QStringLiteral("^\\..+\\.db\\.part\\.[0-9a-z]{1,13}$"));

// Removes from `folder` the part files that a copy killed half way left there
// for good: only files under that name, regular, readable by their owner only,
// and not held by a copy still under way.
void removeLeftoverParts(const QString &folder)
{
    const QStringList names = QDir(folder).entryList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!kPartName.match(name).hasMatch())
            continue;
        const QString path = QDir(folder).filePath(name);
#ifdef Q_OS_UNIX
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        struct stat named {};
        const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                          st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0600;
        // Unlinked under the lock, and only while the name is still this file.
        if (ours && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(native.constData(), &named) == 0 &&
            named.st_dev == st.st_dev && named.st_ino == st.st_ino)
            ::unlink(native.constData());
        ::close(fd);
#else
        QFile::remove(path);
#endif
    }
}

// Copies the database of `source` to `target` through SQLite's backup, so the copy
// is one consistent state however the file is being written. The copy is made
// under a temporary name beside the target, checked, and only then renamed over
// it: a failure at any point leaves the target as it was.
void copyDatabase(sqlite3 *source, const QString &target)
{
    const QFileInfo info(target);
    if (info.isDir())
        throw AppException(QStringLiteral("المسار المختار مجلد: ") + shownPath(target));
    removeLeftoverParts(info.absolutePath());
    int held = -1;
    const QString part = PrivateFile::createBeside(target, QStringLiteral("part"), &held);
    struct Release {
        int fd;
        ~Release()
        {
#ifdef Q_OS_UNIX
            if (fd >= 0)
                ::close(fd);
#endif
        }
    } release{held};
    try {
        {
            SqliteConnection copy;
            copy.open(part, /*create=*/false);
            // A new file under a private name: a crash leaves only a stray part file,
            // so no journal is needed; the file is synced before the rename.
            copy.execute(QStringLiteral("PRAGMA journal_mode = OFF"));
            copy.execute(QStringLiteral("PRAGMA synchronous = OFF"));
            sqlite3_backup *backup = sqlite3_backup_init(copy.handle(), "main", source, "main");
            if (!backup)
                failWith(copy.handle(), sqlite3_errcode(copy.handle()));
            const int rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE)
                failWith(copy.handle(), rc == SQLITE_OK ? SQLITE_INTERNAL : rc);
            if (finished != SQLITE_OK)
                failWith(copy.handle(), finished);
            const QString check = copy.scalar(QStringLiteral("PRAGMA quick_check(1)")).toString();
            if (check != QLatin1String("ok"))
                throw DatabaseException(check, SQLITE_CORRUPT);
        }
        PrivateFile::sync(part);
        if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) !=
            0) {
            throw AppException(QStringLiteral("تعذر حفظ الملف ") + shownPath(target) +
                               QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
        }
        PrivateFile::syncFolder(info.absolutePath());
    } catch (...) {
        removeQuietly(part);
        throw;
    }
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The safety copy taken before a restore, beside the database.
QString safetyBackupPath(const QString &folder, const DateTime &now)
{
    const QString stem = QStringLiteral("qelvora_before_restore_%1-%2-%3_%4-%5-%6")
                             .arg(now.year())
                             .arg(twoDigits(now.month()), twoDigits(now.day()),
                                  twoDigits(now.hour()), twoDigits(now.minute()),
                                  twoDigits(now.second()));
    QString path = QDir(folder).filePath(stem + QStringLiteral(".db"));
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = QDir(folder).filePath(stem + QStringLiteral("_%1.db").arg(n));
    return path;
}

[[noreturn]] void refuse(const QString &why)
{
    throw AppException(why);
}
} // namespace

QString DatabaseService::suggestedBackupName(const DateTime &at)
{
    return QStringLiteral("confession_backup_%1_%2_%3_%4_%5.db")
        .arg(at.year())
        .arg(at.month())
        .arg(at.day())
        .arg(at.hour())
        .arg(at.minute());
}

QFuture<QString> DatabaseService::createBackup(const QString &target)
{
    return run([target](SqliteConnection &db) {
        const QString live = QString::fromUtf8(sqlite3_db_filename(db.handle(), "main"));
        // Renaming a copy over the open file would leave the connection writing to
        // a file that no longer has a name.
        const QFileInfo chosen(target);
        if (chosen.exists() && chosen.canonicalFilePath() == QFileInfo(live).canonicalFilePath())
            refuse(QStringLiteral("لا يمكن حفظ النسخة الاحتياطية فوق ملف قاعدة البيانات نفسه"));
        copyDatabase(db.handle(), target);
        return target;
    });
}

QFuture<DatabaseService::BackupSummary> DatabaseService::inspectBackup(const QString &path)
{
    return run([path](SqliteConnection &db) {
        const QString live = QString::fromUtf8(sqlite3_db_filename(db.handle(), "main"));
        const QString cannotRead = QStringLiteral("تعذرت قراءة الملف المختار: ");
        BackupSummary summary;
        QByteArray bytes;
#ifdef Q_OS_UNIX
        // Read through one descriptor opened without following a link: the bytes
        // checked are the bytes restored, and nothing is ever written to the file.
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ELOOP)
                refuse(QStringLiteral("الملف المختار رابط رمزي، فاختر الملف نفسه"));
            refuse(cannotRead + QString::fromLocal8Bit(std::strerror(errno)));
        }
        QFile file;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            refuse(QStringLiteral("الملف المختار ليس ملفًا عاديًا"));
        }
        summary.modified = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            refuse(cannotRead + file.errorString());
        }
#else
        if (QFileInfo(path).isSymLink())
            refuse(QStringLiteral("الملف المختار رابط رمزي، فاختر الملف نفسه"));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            refuse(cannotRead + file.errorString());
        summary.modified = QFileInfo(path).lastModified();
#endif
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            refuse(cannotRead + file.errorString());
        file.close();

        const QString notDatabase =
            QStringLiteral("الملف المختار ليس قاعدة بيانات SQLite، فلا يمكن استعادته");
        const QString damaged =
            QStringLiteral("الملف المختار تالف أو ناقص، فلا يمكن استعادته");
        if (bytes.isEmpty())
            refuse(notDatabase);

        const QString staging = PrivateFile::createBeside(live, QStringLiteral("restore"));
        try {
            QFile out(staging);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                out.write(bytes) != bytes.size() || !out.flush())
                refuse(QStringLiteral("تعذر تجهيز الملف المختار للاستعادة: ") + out.errorString());
            out.close();
            bytes.clear();

            try {
                checkFileHeader(staging);
            } catch (const DatabaseException &e) {
                refuse((e.code() & 0xff) == SQLITE_NOTADB ? notDatabase : damaged);
            }

            SqliteConnection copy;
            try {
                copy.open(staging, /*create=*/false);
                // The copy is ours: a file left in WAL mode becomes a plain one, as
                // the database it will replace.
                copy.execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
                const QString check =
                    copy.scalar(QStringLiteral("PRAGMA integrity_check(1)")).toString();
                if (check != QLatin1String("ok"))
                    refuse(damaged);
            } catch (const DatabaseException &e) {
                refuse((e.code() & 0xff) == SQLITE_NOTADB ? notDatabase : damaged);
            }

            summary.userVersion =
                int(copy.scalar(QStringLiteral("PRAGMA user_version")).toLongLong());
            if (summary.userVersion > kSchemaVersion)
                refuse(QStringLiteral("لا يمكن استعادة الملف المختار، فهو نسخة احتياطية من "
                                      "إصدار أحدث من هذا التطبيق"));
            const QString otherSchema = QStringLiteral(
                "الملف المختار ليس نسخة احتياطية من هذا التطبيق: ينقصه %1، فلا يمكن استعادته");
            if (summary.userVersion < 1)
                refuse(otherSchema.arg(QStringLiteral("رقم الإصدار")));
            for (const auto &[table, columns] : schemaColumns()) {
                const QStringList found = columnsOf(copy, table);
                if (found.isEmpty())
                    refuse(otherSchema.arg(QStringLiteral("الجدول ") + table));
                for (const QString &column : columns) {
                    if (!found.contains(column) && !kLateColumns.contains(column))
                        refuse(otherSchema.arg(QStringLiteral("العمود %1 في الجدول %2")
                                                   .arg(column, table)));
                }
            }
            // A row whose priest or confessor is missing would be seen by nobody
            // once restored: the file is not whole.
            try {
                if (copy.scalar(QStringLiteral("SELECT count(*) FROM pragma_foreign_key_check"))
                        .toLongLong() > 0)
                    refuse(damaged);
            } catch (const DatabaseException &) {
                refuse(damaged); // keys that name no table or no key column
            }
            const auto count = [&copy](const char *table) {
                return copy.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table))
                    .toLongLong();
            };
            summary.priests = count("priests");
            summary.confessors = count("confessors");
            summary.confessions = count("confessions");
            summary.stagingPath = staging;
        } catch (...) {
            removeQuietly(staging);
            throw;
        }
        return summary;
    });
}

namespace {
// Only copies made by inspectBackup, in the database's own folder, are used or removed.
bool isInspectedCopy(const QString &live, const QString &staging)
{
    const QFileInfo info(staging);
    const QFileInfo liveInfo(live);
    return info.absolutePath() == liveInfo.absolutePath() &&
           info.fileName().startsWith(QLatin1Char('.') + liveInfo.fileName() +
                                      QStringLiteral(".restore."));
}
} // namespace

QFuture<QString> DatabaseService::restoreBackup(const QString &stagingPath)
{
    return run([this, stagingPath](SqliteConnection &db) {
        const QString live = QString::fromUtf8(sqlite3_db_filename(db.handle(), "main"));
        if (!isInspectedCopy(live, stagingPath) || !QFileInfo(stagingPath).isFile())
            refuse(QStringLiteral("لم يعد الملف المختار جاهزًا للاستعادة، فاختره مرة أخرى"));

        // The database as it is now, beside it, before anything is replaced.
        const QString safety = safetyBackupPath(QFileInfo(live).absolutePath(), m_clock.now());
        copyDatabase(db.handle(), safety);

        SqliteConnection source;
        source.openReadOnly(stagingPath);
        // One write transaction on the live file, journalled: it commits whole, or a
        // failure (or a crash, through the journal at the next open) rolls it back.
        sqlite3_backup *backup = sqlite3_backup_init(db.handle(), "main", source.handle(), "main");
        int rc;
        if (!backup)
            failWith(db.handle(), sqlite3_errcode(db.handle()));
        try {
            for (;;) {
                rc = sqlite3_backup_step(backup, kRestoreStepPages);
                if (rc == SQLITE_DONE)
                    break;
                if (rc != SQLITE_OK)
                    failWith(db.handle(), rc);
                if (m_watch)
                    m_watch->restoreStep(sqlite3_backup_remaining(backup),
                                         sqlite3_backup_pagecount(backup));
            }
        } catch (...) {
            sqlite3_backup_finish(backup);
            throw;
        }
        rc = sqlite3_backup_finish(backup);
        if (rc != SQLITE_OK)
            failWith(db.handle(), rc);
        source.close();
        removeQuietly(stagingPath);

        // An older file is taken through the steps it lacks, as at every open.
        bringUpToDate(db, live);
        m_changes.announce(DataChanges::Everything);
        return safety;
    });
}

QFuture<void> DatabaseService::discardInspectedBackup(const QString &stagingPath)
{
    return run([stagingPath](SqliteConnection &db) {
        const QString live = QString::fromUtf8(sqlite3_db_filename(db.handle(), "main"));
        if (isInspectedCopy(live, stagingPath))
            removeQuietly(stagingPath);
    });
}
