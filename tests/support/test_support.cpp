#include "test_support.h"

#include "services/database_service.h"
#include "services/secure_storage_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <ctime>

namespace TestSupport {

void setTimeZone(const char *tz)
{
    qputenv("TZ", tz);
    ::tzset();
}

TempAppData::TempAppData()
{
    qputenv("APPDATA", m_dir.path().toUtf8());
    DatabaseService::instance().closeForTesting();
}

TempAppData::~TempAppData()
{
    DatabaseService::instance().closeForTesting();
    qunsetenv("APPDATA");
}

void useOwnSecureStore()
{
    const QStringList args = QCoreApplication::arguments();
    QString name = QStringLiteral("QelvoraTest.") + QFileInfo(args.value(0)).baseName();
    // One runner serves every QML test file: each file is a program of its own.
    const qsizetype input = args.indexOf(QStringLiteral("-input"));
    if (input >= 0)
        name += u'.' + QFileInfo(args.value(input + 1)).baseName();
    // The same file may run twice at once (in two time zones).
    name += u'.' + QString::number(QCoreApplication::applicationPid());
    SecureStorageService::instance().setServiceName(name);
}

QString TempAppData::folderPath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Qelvora"));
}

QString TempAppData::databasePath() const
{
    return QDir(folderPath()).filePath(QStringLiteral("qelvora.db"));
}

void clearSecureStore()
{
    auto &store = SecureStorageService::instance();
    await(store.deleteSecureValue(SecureStorageService::kCurrentPriestId));
    await(store.deleteSecureValue(SecureStorageService::kMasterPassword));
}

void holdDatabaseWorker(int ms)
{
    DatabaseService::instance().occupyWorkerForTesting([ms] { QThread::msleep(ms); });
}

std::unique_ptr<SqliteConnection> openDirect(const QString &path)
{
    auto db = std::make_unique<SqliteConnection>();
    db->open(path);
    db->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    return db;
}

} // namespace TestSupport

#include "utils/log.h"

#include <QMutex>

namespace TestSupport {
struct LogCapture::Shared {
    mutable QMutex mutex;
    QStringList lines;
};

LogCapture::LogCapture() : m_shared(std::make_shared<Shared>())
{
    setLogObserver([shared = m_shared](const QString &line) {
        QMutexLocker lock(&shared->mutex);
        shared->lines.append(line);
    });
}

LogCapture::~LogCapture()
{
    setLogObserver({});
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->lines;
}

QStringList LogCapture::linesStartingWith(const QString &prefix) const
{
    QStringList out;
    for (const QString &line : lines())
        if (line.startsWith(prefix))
            out.append(line);
    return out;
}
} // namespace TestSupport
