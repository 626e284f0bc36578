#include "test_support.h"

#include "services/database_service.h"
#include "services/secure_storage_service.h"

#include <QDir>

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

std::unique_ptr<SqliteConnection> openDirect(const QString &path)
{
    auto db = std::make_unique<SqliteConnection>();
    db->open(path);
    db->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    return db;
}

} // namespace TestSupport
