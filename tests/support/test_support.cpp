/*
 * Builds one process-wide set of services from function-local statics and gives tests control over
 * the surroundings those services run in: the data folder, clock, time zone, secure store, keyring
 * lock, SQLite connections and log. Callbacks a test registers are kept behind mutexes, since they
 * are set on the test's thread and called from others such as the database worker. Changing the
 * data folder takes two steps in order: APPDATA is set, then the database service is rebuilt in
 * place. Temporary hooks are tied to objects whose destructors remove them.
 */
#include "test_support.h"

#include "services/app_services.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>

#include <sqlite3.h>

#include <ctime>

namespace TestSupport {

WorkerWatch &workerWatch()
{
    static WorkerWatch watch;
    return watch;
}

PinnedClock &clock()
{
    static PinnedClock pinned;
    return pinned;
}

AppServices &services()
{
    // The watch and the clock are completed as arguments before this object is, so at exit they
    // are destroyed after the services that point to them.
    static AppServices made(&workerWatch(), &clock());
    return made;
}

void WorkerWatch::observeStatements(std::function<void(const QString &)> observe)
{
    QMutexLocker lock(&m_mutex);
    m_observe = std::move(observe);
}

void WorkerWatch::onRestoreStep(std::function<void(int, int)> onStep)
{
    QMutexLocker lock(&m_mutex);
    m_onStep = std::move(onStep);
}

// The function is stored before the statement is issued, so the worker cannot start that statement
// without finding it. There is one slot: a second call made before any statement starts replaces
// the first function.
QFuture<void> WorkerWatch::occupy(DatabaseService &database, std::function<void()> whileRunning)
{
    {
        QMutexLocker lock(&m_mutex);
        m_atNextStatement = std::move(whileRunning);
    }
    // Any statement will do: its start calls the function, on the worker.
    return database.countPriests().then([](qint64) {});
}

// Both functions are taken out under the lock but called after it is released. They may therefore
// block for long, or call this watch's setters, without deadlocking on the non-recursive mutex.
// The exchange empties the one-shot slot, so only one statement runs it.
void WorkerWatch::statementStarted(const QString &sql)
{
    std::function<void(const QString &)> observe;
    std::function<void()> atNext;
    {
        QMutexLocker lock(&m_mutex);
        observe = m_observe;
        atNext = std::exchange(m_atNextStatement, {});
    }
    if (observe)
        observe(sql);
    if (atNext)
        atNext();
}

// Works on a copy with the lock released, so an exception from the callback passes straight to the
// restoring code and the callback may replace itself.
void WorkerWatch::restoreStep(int remaining, int total)
{
    std::function<void(int, int)> onStep;
    {
        QMutexLocker lock(&m_mutex);
        onStep = m_onStep;
    }
    if (onStep)
        onStep(remaining, total);
}

DatabaseService &database()
{
    return services().database();
}

void reopenDatabase()
{
    // Made again in place: the authentication service, the providers and the
    // tests hold it by reference, and a new object of the same type in the same
    // storage is the one they refer to from then on. Its destructor waits for
    // the statements under way and closes the file.
    AppServices &all = services();
    DatabaseService *service = &all.database();
    service->~DatabaseService();
    new (service) DatabaseService(all.changes(), all.clock(), &workerWatch());
}

AuthService &auth()
{
    return services().auth();
}

SecureStorageService &secureStorage()
{
    return services().secureStorage();
}

DataChanges &changes()
{
    return services().changes();
}

void setTimeZone(const char *tz)
{
    // Changing the variable alone is not enough: tzset makes the C library read TZ again.
    qputenv("TZ", tz);
    ::tzset();
}

// APPDATA must point to the new folder before the service is rebuilt, or the rebuilt one could
// still go to the previous file.
TempAppData::TempAppData()
{
    qputenv("APPDATA", m_dir.path().toUtf8());
    reopenDatabase();
}

TempAppData::~TempAppData()
{
    // Closes the file while its folder still exists: m_dir is a member, so it removes the folder
    // only after this body ends.
    reopenDatabase();
    qunsetenv("APPDATA");
}

// Joins the parts with dots: a program tst_qml run with "-input /x/tst_login.qml" as process 4242
// gets "QelvoraTest.tst_qml.tst_login.4242". Without -input the middle part is left out.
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
    TestSupport::secureStorage().setServiceName(name);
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
    // The deletions run one after another, and await rethrows a failure, so a failed one leaves
    // the later entries in place.
    auto &store = TestSupport::secureStorage();
    await(store.deleteSecureValue(SecureStorageService::kCurrentPriestId));
    await(store.deleteSecureValue(SecureStorageService::kMasterPassword));
    await(store.deleteSecureValue(SecureStorageService::kSessionOwner));
}

namespace {
const QString kSecrets = QStringLiteral("org.freedesktop.secrets");
const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");

// The Secret Service's secret: (session, parameters, value, content type).
struct DBusSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument &operator<<(QDBusArgument &arg, const DBusSecret &s)
{
    // The fields travel by position, not by name, so this order must match the protocol's
    // structure and the reading operator below.
    arg.beginStructure();
    arg << s.session << s.parameters << s.value << s.contentType;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, DBusSecret &s)
{
    arg.beginStructure();
    arg >> s.session >> s.parameters >> s.value >> s.contentType;
    arg.endStructure();
    return arg;
}

QDBusObjectPath defaultCollection()
{
    QDBusInterface service(kSecrets, kServicePath,
                           QStringLiteral("org.freedesktop.Secret.Service"));
    const QDBusReply<QDBusObjectPath> alias =
        service.call(QStringLiteral("ReadAlias"), QStringLiteral("default"));
    // The Secret Service answers "/" when no collection has the alias; that case and a failed call
    // both fall back to the login collection.
    if (!alias.isValid() || alias.value().path() == QLatin1String("/"))
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"));
    return alias.value();
}
} // namespace

bool canLockSecureStore()
{
    return !qEnvironmentVariable("QELVORA_KEYRING_PASSWORD_FILE").isEmpty();
}

void lockSecureStore()
{
    QDBusInterface service(kSecrets, kServicePath,
                           QStringLiteral("org.freedesktop.Secret.Service"));
    // Lock takes a list of object paths, hence the list of one. QFAIL records the failure and
    // leaves only this function, so a caller that must stop has to check for it.
    const QDBusMessage reply = service.call(
        QStringLiteral("Lock"), QVariant::fromValue(QList<QDBusObjectPath>{defaultCollection()}));
    if (reply.type() == QDBusMessage::ErrorMessage)
        QFAIL(qPrintable(QStringLiteral("Lock: ") + reply.errorMessage()));
}

void unlockSecureStore()
{
    QFile file(qEnvironmentVariable("QELVORA_KEYRING_PASSWORD_FILE"));
    if (!file.open(QIODevice::ReadOnly))
        QFAIL("the keyring's password file cannot be read");
    // Drops every newline, so a file holding "abc" and a line end yields "abc".
    const QByteArray password = file.readAll().replace('\n', QByteArray());

    // Must come before the secret is sent: Qt can marshal a custom structure only once its type is
    // registered.
    qDBusRegisterMetaType<DBusSecret>();
    QDBusInterface service(kSecrets, kServicePath,
                           QStringLiteral("org.freedesktop.Secret.Service"));
    const QDBusMessage opened = service.call(QStringLiteral("OpenSession"), QStringLiteral("plain"),
                                             QVariant::fromValue(QDBusVariant(QString())));
    // A good reply holds the session's output and then its path; the size check guards the access
    // to index 1 below.
    if (opened.type() == QDBusMessage::ErrorMessage || opened.arguments().size() < 2)
        QFAIL(qPrintable(QStringLiteral("OpenSession: ") + opened.errorMessage()));
    const auto session = opened.arguments().at(1).value<QDBusObjectPath>();

    QDBusInterface internal(
        kSecrets, kServicePath,
        QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"));
    // The secret names the session opened above. A "plain" session does no encryption, so the
    // parameters stay empty and the password is passed as it is.
    const DBusSecret secret{session, {}, password, QStringLiteral("text/plain")};
    const QDBusMessage reply =
        internal.call(QStringLiteral("UnlockWithMasterPassword"),
                      QVariant::fromValue(defaultCollection()), QVariant::fromValue(secret));
    if (reply.type() == QDBusMessage::ErrorMessage)
        QFAIL(qPrintable(QStringLiteral("Unlock: ") + reply.errorMessage()));
}

void holdDatabaseWorker(int ms)
{
    // Returns at once, dropping the future. The lambda captures ms by value because it runs on the
    // worker, possibly after this call has ended.
    workerWatch().occupy(TestSupport::database(), [ms] { QThread::msleep(ms); });
}

std::unique_ptr<SqliteConnection> openDirect(const QString &path)
{
    auto db = std::make_unique<SqliteConnection>();
    db->open(path);
    // SQLite keeps this setting per connection, so a direct connection must ask for it itself to
    // have its writes checked against foreign keys.
    db->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    return db;
}

namespace {
struct OpenHook {
    QMutex mutex;
    QString path; // canonical
    QStringList statements;
};
OpenHook &openHook()
{
    static OpenHook hook;
    return hook;
}

// SQLite calls this for each connection the process opens, on the opening thread. Connections to
// other files are let through untouched, as are all of them while the path is empty.
int runOpenHook(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    OpenHook &hook = openHook();
    QMutexLocker lock(&hook.mutex);
    const char *file = sqlite3_db_filename(db, "main");
    if (hook.path.isEmpty() || !file ||
        QFileInfo(QString::fromUtf8(file)).canonicalFilePath() != hook.path)
        return SQLITE_OK;
    for (const QString &sql : std::as_const(hook.statements)) {
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        // An error code returned here makes the opening of the connection itself fail, and the
        // remaining statements are not run.
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

void (*openHookEntry())()
{
    // sqlite3_auto_extension takes a function without parameters but calls it with the three of
    // runOpenHook, hence the cast.
    return reinterpret_cast<void (*)()>(&runOpenHook);
}
} // namespace

OnEveryOpen::OnEveryOpen(const QString &path, QStringList statements)
{
    OpenHook &hook = openHook();
    {
        QMutexLocker lock(&hook.mutex);
        // The file must already exist, because canonicalFilePath is empty for a missing one and
        // the hook then matches nothing.
        hook.path = QFileInfo(path).canonicalFilePath();
        hook.statements = std::move(statements);
    }
    // Registered last, so the hook finds the path and statements in place. Connections already
    // open are not affected.
    sqlite3_auto_extension(openHookEntry());
}

OnEveryOpen::~OnEveryOpen()
{
    // Unregisters first; an opening already under way then finds either the full state or an empty
    // path, as both are changed under the lock. Connections opened earlier keep their settings.
    sqlite3_cancel_auto_extension(openHookEntry());
    OpenHook &hook = openHook();
    QMutexLocker lock(&hook.mutex);
    hook.path.clear();
    hook.statements.clear();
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
    // The observer holds its own reference to the shared lines rather than to this object, so a
    // line arriving while the capture is being destroyed still has valid memory to go to.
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
    // Filters a copy taken by lines(), so logging threads are not held up during the search.
    for (const QString &line : lines())
        if (line.startsWith(prefix))
            out.append(line);
    return out;
}
} // namespace TestSupport
