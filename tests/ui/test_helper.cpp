/*
 * Prepares, drives and inspects everything around the screens for QML tests: clock, secure store,
 * database, session, links, network and accessibility. prepareProcess() makes the process-wide
 * settings, and resetAll() then gives a test its own APPDATA folder, held in m_appData. The
 * workbook, query and execute calls use that folder, so resetAll() must come before them. Calls
 * that may fail run inside guarded(), which hands the failure to the calling script. Network
 * addresses go from the recording manager into one locked list that the helper reads and clears.
 * ProbeScreenState keeps the id of its latest request and the answers it received.
 */
#include "test_helper.h"

#include <QJSEngine>

#include "confessor_fixture.h"
#include "opened_links.h"
#include "models/confessor.h"
#include "models/priest.h"
#include "screens/common/html_pdf.h"
#include "screens/confessors/confessors_list_screen_state.h"
#include "screens/settings/backup_restore_state.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/encryption_service.h"
#include "services/secure_storage_service.h"
#include "services/xlsx_writer.h"
#include "test_context.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QAccessible>
#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSet>

#include <functional>

using namespace TestSupport;

namespace {
// Runs `work`; a failure becomes a JavaScript error of the calling test instead
// of ending the process.
template <class F> auto guarded(QObject *self, F work) -> decltype(work())
{
    // throwError() only marks the error on the engine; the script sees it once the invokable has
    // returned to it. That is why the function still has to come back normally after a failure.
    try {
        return work();
    } catch (const std::exception &e) {
        if (QJSEngine *engine = qjsEngine(self))
            engine->throwError(errorText(e));
        else
            qCritical().noquote() << errorText(e);
    }
    // The script gets an error rather than this value, but C++ needs one to return: 0 for an id,
    // an empty text or list. Work that returns nothing skips the line at compile time.
    if constexpr (!std::is_void_v<decltype(work())>)
        return {};
}

// QML may create and use network managers on threads of its own, while the test reads the list on
// its thread. Every access to `requests` therefore takes this mutex.
QMutex requestsMutex;
QStringList requests;

// Records the address and sends the request nowhere.
class RecordingNetwork : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override
    {
        {
            // The inner block releases the lock before the request is passed on, so the base class
            // never runs with it held.
            QMutexLocker lock(&requestsMutex);
            requests.append(request.url().toString());
        }
        // The copy keeps the headers and attributes and changes only the address. Qt has no
        // handler for this scheme, so the caller still gets a proper reply object, which finishes
        // with an error instead of reaching a host.
        QNetworkRequest nowhere(request);
        nowhere.setUrl(QUrl(QStringLiteral("qelvora-offline:/")));
        return QNetworkAccessManager::createRequest(op, nowhere, outgoingData);
    }
};
} // namespace

QNetworkAccessManager *RecordingNetworkFactory::create(QObject *parent)
{
    // Each call makes a separate manager owned by `parent`, but they all record into the same
    // list.
    return new RecordingNetwork(parent);
}

QStringList TestHelper::requestedUrls() const
{
    QMutexLocker lock(&requestsMutex);
    return requests;
}

void TestHelper::clearRequestedUrls()
{
    QMutexLocker lock(&requestsMutex);
    requests.clear();
}

QStringList TestHelper::openedLinks() const
{
    QStringList links;
    // Full encoding keeps the text exact for comparison: a space shows as "%20", where the default
    // form of toString() would show a plain space.
    for (const QUrl &url : OpenedLinks::urls())
        links.append(url.toString(QUrl::FullyEncoded));
    return links;
}

void TestHelper::refuseLinks(bool refuse)
{
    OpenedLinks::setRefusing(refuse);
}

void TestHelper::setAccessibilityActive(bool active)
{
    QAccessible::setActive(active);
}

QVariantMap TestHelper::accessibleOf(QObject *item)
{
    // Without an item or an accessible interface the map is empty, so a test reads each entry as
    // undefined rather than as an empty text.
    QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    if (!iface)
        return {};
    // The text as a reader takes it: the value, and the characters through the
    // text interface (what it reads word by word, or copies out).
    QAccessibleTextInterface *text = iface->textInterface();
    // The text interface is optional: without it `characters` is empty and `characterCount` is 0.
    // With it the range runs from 0 to the count, which is the whole text. The password flag is a
    // bit field, hence the conversion to bool.
    return {{QStringLiteral("name"), iface->text(QAccessible::Name)},
            {QStringLiteral("description"), iface->text(QAccessible::Description)},
            {QStringLiteral("passwordText"), bool(iface->state().passwordEdit)},
            {QStringLiteral("editable"), iface->role() == QAccessible::EditableText},
            {QStringLiteral("role"), int(iface->role())},
            {QStringLiteral("value"), iface->text(QAccessible::Value)},
            {QStringLiteral("characters"),
             text ? text->text(0, text->characterCount()) : QString()},
            {QStringLiteral("characterCount"), text ? text->characterCount() : 0}};
}

bool TestHelper::pressAccessibly(QObject *item)
{
    QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    QAccessibleActionInterface *actions = iface ? iface->actionInterface() : nullptr;
    // The action list is checked first because doAction() returns nothing. True thus means that a
    // press was offered and requested, not that it had an effect.
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

QStringList TestHelper::namelessAccessibles(QObject *root)
{
    // Roles a reader announces by their name; a label is its own text, and a
    // pane, a tool bar or a scroll bar is only a frame.
    static const QSet<QAccessible::Role> named = {
        QAccessible::Button,   QAccessible::CheckBox, QAccessible::RadioButton,
        QAccessible::ComboBox, QAccessible::EditableText, QAccessible::PageTab,
        QAccessible::Dialog,   QAccessible::List,     QAccessible::ListItem,
        QAccessible::MenuItem, QAccessible::Link,     QAccessible::Slider,
        QAccessible::SpinBox,  QAccessible::PageTabList};
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    QStringList found;
    // A std::function, because the lambda has to call itself by name. The walk is depth first, so
    // a parent is listed before its children.
    std::function<void(QAccessibleInterface *, int)> walk = [&](QAccessibleInterface *iface,
                                                                int depth) {
        // Returning here drops the whole branch: nothing below an invisible item is looked at. The
        // root has depth 0, so levels 0 to 100 are visited, and a chain that loops back on itself
        // still ends.
        if (!iface || !iface->isValid() || depth > 100 || iface->state().invisible)
            return;
        const QObject *object = iface->object();
        // A control with a text of its own is named by it when a reader is on
        // before the control is made, as in a desktop session; offscreen, a
        // reader cannot be on that early, so its text stands for its name here.
        const bool ownText = object && !object->property("text").toString().trimmed().isEmpty()
                             && iface->role() != QAccessible::EditableText;
        // For an editable field the text is what was typed, not a name, so a field holding "abc"
        // without an accessible name is still listed. A name of spaces only counts as none.
        if (named.contains(iface->role()) && !ownText
            && iface->text(QAccessible::Name).trimmed().isEmpty()) {
            // An interface without an object still gives an entry, with only its role filled in.
            found.append(QStringLiteral("%1 %2 %3")
                             .arg(QString::fromLatin1(roles.valueToKey(iface->role())),
                                  object ? QString::fromLatin1(object->metaObject()->className())
                                         : QString(),
                                  object ? object->objectName() : QString()));
        }
        for (int i = 0; i < iface->childCount(); ++i)
            walk(iface->child(i), depth + 1);
    };
    // A null root gives an empty list, just as a tree without findings does.
    walk(root ? QAccessible::queryAccessibleInterface(root) : nullptr, 0);
    return found;
}

QVariantMap TestHelper::colourProperties(QObject *object) const
{
    QVariantMap colours;
    const QMetaObject *meta = object ? object->metaObject() : nullptr;
    // The index starts at 0, so inherited properties are included. A null object skips the loop
    // and gives an empty map.
    for (int i = 0; meta && i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Only properties declared as colours match; a `var` that happens to hold one does not.
        // name() leaves out the alpha, so half-transparent black reads "#000000".
        if (property.metaType() == QMetaType::fromType<QColor>())
            colours.insert(QString::fromLatin1(property.name()),
                           property.read(object).value<QColor>().name());
    }
    return colours;
}

QVariantMap TestHelper::moduleQmlSources() const
{
    QVariantMap sources;
    QDirIterator it(QStringLiteral(":/Qelvora"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // next() moves the iterator on, so fileName() below belongs to the file just opened. The
        // key has no folder in it: of two files with the same name, only the later one stays in
        // the map.
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            sources.insert(it.fileName(), QString::fromUtf8(file.readAll()));
    }
    return sources;
}

void TestHelper::prepareProcess()
{
    // A second run of a file may pin another zone (a date picked west of UTC).
    const QByteArray zone = qgetenv("QELVORA_TEST_TZ");
    // An unset variable and an empty one both lead to Africa/Cairo.
    setTimeZone(zone.isEmpty() ? "Africa/Cairo" : zone.constData());
    useOwnSecureStore();
    TestSupport::secureStorage().setTimeoutMs(5000);
    // No test ever starts a browser or WhatsApp.
    OpenedLinks::install();
}

void TestHelper::resetAll()
{
    return guarded(this, [&] {
        TestSupport::clock().reset();
        TestSupport::fileChoice().clear();
        OpenedLinks::setRefusing(false);
        OpenedLinks::clear();
        auto &auth = TestSupport::auth();
        // Both states are checked because a lapsed session is told apart from a current priest,
        // and either must be ended before the next test.
        if (auth.currentPriest() || auth.isSessionLapsed())
            failureOf(auth.logout());
        clearSecureStore();
        // The database is reopened before the folder is replaced, because the assignment below
        // deletes the old folder with its files.
        TestSupport::reopenDatabase();
        // The new folder is made before the old one is destroyed, so the two never share a path
        // and nothing carries over.
        m_appData = std::make_unique<QTemporaryDir>();
        qputenv("APPDATA", m_appData->path().toUtf8());
    });
}

void TestHelper::chooseUploadFile(const QString &path)
{
    TestSupport::fileChoice().workbook = path;
}

QString TestHelper::writeWorkbook(const QString &name, const QVariantList &rows)
{
    return guarded(this, [&] {
        Xlsx::Sheet sheet{QStringLiteral("Data"), {}};
        for (const QVariant &row : rows)
            sheet.rows.append(row.toList());
        const QString path = QDir(m_appData->path()).filePath(name);
        QFile file(path);
        // An open that fails skips the write, and both failures throw with the file's own error
        // text. WriteOnly empties an existing file, so a name can be used again.
        if (!file.open(QIODevice::WriteOnly) || file.write(Xlsx::encode({sheet})) < 0)
            throw AppException(file.errorString());
        return path;
    });
}

qint64 TestHelper::addPriest(const QString &fullName, const QString &email, const QString &password)
{
    return guarded(this, [&] {
        Priest p;
        p.fullName = fullName;
        p.email = email;
        // The contact data is the same for every priest added here; only name, email and password
        // come from the test.
        p.phone = QStringLiteral("01012345678");
        p.whatsapp = QStringLiteral("01012345678");
        p.churchName = QStringLiteral("كنيسة مارمرقس");
        // The row holds only the hash, while login() is given the plain password.
        p.passwordHash = EncryptionService().hashPassword(password);
        // Uses the test clock, so after setNow() both times are the pinned moment.
        p.createdAt = p.updatedAt = TestSupport::clock().now();
        return await(TestSupport::database().insertPriest(p));
    });
}

qint64 TestHelper::addConfessor(const QVariantMap &columns)
{
    return guarded(this, [&] {
        // With nobody logged in the sample row gets priest id 0, unless `columns` gives another.
        const qint64 priestId = TestSupport::auth().currentPriestId().value_or(0);
        Row row = sampleConfessor(priestId, QStringLiteral("معترف")).toRow();
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            // JavaScript numbers may arrive as doubles and flags as booleans; the
            // row holds integers.
            QVariant v = it.value();
            // Examples: 3.0 becomes 3, true becomes 1 and false 0. A JavaScript null or undefined
            // becomes an invalid QVariant, the plain form of an empty column.
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Bool)
                v = qint64(v.toDouble());
            else if (v.isNull())
                v = QVariant();
            row.insert(it.key(), v);
        }
        const qint64 id =
            await(TestSupport::database().insertConfessor(Confessor::fromRow(row)));
        return id;
    });
}

void TestHelper::storeCurrentPriestId(const QString &value)
{
    return guarded(this, [&] {
        await(TestSupport::secureStorage().setSecureValue(
            SecureStorageService::kCurrentPriestId, value));
    });
}

void TestHelper::storeSessionOwner(const QString &email)
{
    return guarded(this, [&] {
        await(
            TestSupport::secureStorage().setSessionOwner({email, DatabaseService::filePath()}));
    });
}

void TestHelper::lapseSession()
{
    // The clock passes the limit by 31 seconds and stays at the new time until setNow() or
    // resetAll(). Calling the check directly makes the lapse happen now instead of at some later
    // check.
    TestSupport::clock().setNow(
        TestSupport::clock().now().addSecs(AuthService::kSessionLengthSeconds + 31));
    TestSupport::auth().checkSessionTimeout();
}

bool TestHelper::isSessionLapsed()
{
    return TestSupport::auth().isSessionLapsed();
}

QVariant TestHelper::storedCurrentPriestId()
{
    return guarded(this, [&] {
        const auto v = await(TestSupport::secureStorage().getSecureValue(
            SecureStorageService::kCurrentPriestId));
        // A missing entry gives an invalid variant, undefined in the script, so it differs from a
        // stored empty text.
        return v ? QVariant(*v) : QVariant();
    });
}

bool TestHelper::isLoggedIn()
{
    return TestSupport::auth().currentPriest().has_value();
}

qint64 TestHelper::currentPriestId()
{
    return TestSupport::auth().currentPriestId().value_or(0);
}

void TestHelper::login(const QString &email, const QString &password)
{
    return guarded(this, [&] { await(TestSupport::auth().login(email, password)); });
}

bool TestHelper::databaseExists() const
{
    return m_appData &&
           QFile::exists(QDir(m_appData->path()).filePath(QStringLiteral("Qelvora/qelvora.db")));
}

QString TestHelper::databasePath() const
{
    return m_appData ? QDir(m_appData->path()).filePath(QStringLiteral("Qelvora/qelvora.db"))
                     : QString();
}

void TestHelper::putFolderAtDatabasePath(bool present)
{
    return guarded(this, [&] {
        // Comes first so that the application's connection does not hold the file while it is
        // replaced.
        TestSupport::reopenDatabase();
        const QString path = databasePath();
        if (present) {
            // The file has to go first, since mkpath() cannot make a folder where a file stands.
            // The folder takes the database's own name, so opening it as a file fails.
            QFile::remove(path);
            QDir().mkpath(path);
        } else {
            // rmdir() removes only an empty folder, so a real database file at this path is left
            // alone.
            QDir().rmdir(path);
        }
    });
}

QVariantList TestHelper::query(const QString &sql, const QVariantList &args)
{
    return guarded(this, [&] {
        const QString path = QDir(m_appData->path()).filePath(QStringLiteral("Qelvora/qelvora.db"));
        auto db = openDirect(path);
        QVariantList out;
        // The rows keep the order of the query, but each becomes a map sorted by column name, so a
        // test must read columns by name.
        for (const Row &row : db->query(sql, args))
            out.append(row.toVariantMap());
        return out;
    });
}

void TestHelper::execute(const QString &sql, const QVariantList &args)
{
    return guarded(this, [&] {
        const QString path = QDir(m_appData->path()).filePath(QStringLiteral("Qelvora/qelvora.db"));
        // Nothing here tells the screens of the change; they show it only after reading the data
        // again.
        openDirect(path)->execute(sql, args);
    });
}

void TestHelper::holdDatabaseWorker(int ms)
{
    // The namespace is needed: the bare name would find this method and call it without end.
    TestSupport::holdDatabaseWorker(ms);
}

QString TestHelper::printColour(int tone) const
{
    return HtmlPdf::toneColour(Tone::Value(tone));
}

void TestHelper::setNow(const QString &isoText)
{
    return guarded(this, [&] {
        if (isoText.isEmpty())
            TestSupport::clock().reset();
        else
            TestSupport::clock().setNow(DateTime::parse(isoText));
    });
}

bool TestHelper::isSessionRunning()
{
    return TestSupport::auth().isSessionRunning();
}

QString TestHelper::sourceUrl(QObject *item)
{
    // An item that was not made from QML has no context and gives an empty text.
    const QQmlContext *context = item ? qmlContext(item) : nullptr;
    return context ? context->baseUrl().toString() : QString();
}

void ProbeScreenState::openForAnswer(const QString &route, const QVariantMap &arguments)
{
    // The request's id, as the page sees it, for a test that answers by hand.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &ScreenState::navigationRequested, this,
                          [this, connection](const QString &, const QVariantMap &,
                                             ScreenState::NavigationMode, int requestId) {
                              // Only the first request counts, so later navigation does not
                              // overwrite the id. The handle is shared because connect() returns
                              // it only after this lambda has been made, and it must outlive
                              // openForAnswer().
                              disconnect(*connection);
                              m_lastRequest = requestId;
                          });
    // The connection above is made before this call, so a request sent during it is not missed.
    // The answer arrives later, when the opened screen closes.
    openForResult(route, arguments, [this](const QVariant &result) {
        m_answers.append(result);
        emit answersChanged();
    });
    // No answer has been added here, but lastRequest shares this signal, and bindings to it need
    // the notice.
    emit answersChanged();
}

void TestHelper::answerNextFileDialog(const QVariant &path)
{
    // Null and undefined both clear the prepared answer. An empty text is kept as a value, because
    // it stands for a cancelled dialog.
    TestSupport::fileChoice().nextBackupFile =
        path.isNull() || !path.isValid() ? std::nullopt : std::optional<QString>(path.toString());
}

QString TestHelper::scratchFolder() const
{
    if (!m_appData)
        return {};
    const QString folder = QDir(m_appData->path()).filePath(QStringLiteral("scratch"));
    // mkpath() also succeeds when the folder exists, so repeated calls give the same folder with
    // its files kept, until resetAll() replaces m_appData.
    QDir().mkpath(folder);
    return folder;
}

void TestHelper::writeFile(const QString &path, const QByteArray &bytes)
{
    // QFile makes no folders, so the parent must exist already; scratchFolder() and makeFolder()
    // provide one. Old content is replaced, not added to.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

bool TestHelper::makeFolder(const QString &path) const
{
    return QDir().mkpath(path);
}

bool TestHelper::fileExists(const QString &path) const
{
    // A folder at `path` counts as well as a file.
    return QFileInfo::exists(path);
}
