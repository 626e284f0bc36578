#pragma once

#include "screens/common/screen_state.h"

#include <QObject>
#include <QQmlNetworkAccessManagerFactory>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

// What the screen tests need beside the screens: a fresh database and store for
// each test, a pinned clock, rows written and read behind the screens' back.
class TestHelper : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Once per process: a fixed time zone (Africa/Cairo, or QELVORA_TEST_TZ when
    // set), a secure-store name of its own, a short secure-store time limit.
    static void prepareProcess();

    // A new empty APPDATA (new database file), an empty secure store, nobody
    // logged in, the system clock.
    Q_INVOKABLE void resetAll();
    // The list's "رفع Excel" takes `path` as the chosen file in place of the file
    // dialog (an empty text: the dialog cancelled). resetAll() gives the dialog back.
    Q_INVOKABLE void chooseUploadFile(const QString &path);
    // A workbook of one sheet holding `rows` (lists of texts and numbers), written
    // in this test's APPDATA folder as `name`; its path.
    Q_INVOKABLE QString writeWorkbook(const QString &name, const QVariantList &rows);

    // Registers a priest directly in the database; returns the new id.
    Q_INVOKABLE qint64 addPriest(const QString &fullName, const QString &email,
                                 const QString &password);
    // Adds a confessor of the logged-in priest: every required column filled with
    // a plain value, then `columns` (by column name) laid over it; the register's
    // list is read again, as after a save in the form. Returns the id.
    Q_INVOKABLE qint64 addConfessor(const QVariantMap &columns);
    // Writes `current_priest_id` to the secure store.
    Q_INVOKABLE void storeCurrentPriestId(const QString &value);
    Q_INVOKABLE QVariant storedCurrentPriestId();
    // Writes the owner entry that binds a stored id to `email` and this file.
    Q_INVOKABLE void storeSessionOwner(const QString &email);
    // Lets the 15-minute session run out now (the clock moves on 15:31).
    Q_INVOKABLE void lapseSession();
    Q_INVOKABLE bool isSessionLapsed();
    Q_INVOKABLE bool isLoggedIn();
    Q_INVOKABLE qint64 currentPriestId();
    // Logs a priest in through the service (waits for it).
    Q_INVOKABLE void login(const QString &email, const QString &password);

    // Whether the database file has been created.
    Q_INVOKABLE bool databaseExists() const;
    // The database file's path.
    Q_INVOKABLE QString databasePath() const;
    // Puts a folder where the database file belongs (closing the connection
    // first), or takes it away again.
    Q_INVOKABLE void putFolderAtDatabasePath(bool present);
    // Runs a query on a separate connection to the file; rows as maps.
    Q_INVOKABLE QVariantList query(const QString &sql, const QVariantList &args = {});
    Q_INVOKABLE void execute(const QString &sql, const QVariantList &args = {});

    // Keeps the database worker busy for `ms`: an answer cannot arrive meanwhile.
    Q_INVOKABLE void holdDatabaseWorker(int ms);
    // Pins the clock to an ISO date-time text; an empty text releases it.
    Q_INVOKABLE void setNow(const QString &isoText);

    // The colour the printouts give a tone (an int of Tone::Value).
    Q_INVOKABLE QString printColour(int tone) const;

    // Whether the 15-minute session of the current priest is running.
    Q_INVOKABLE bool isSessionRunning();
    // The QML file an item (a page on the stack) was made from, as text.
    Q_INVOKABLE QString sourceUrl(QObject *item);

    // Turns the accessibility layer on or off, as a screen reader connecting does.
    Q_INVOKABLE void setAccessibilityActive(bool active);
    // What a screen reader is told about an item: { name, description,
    // passwordText, editable, role, value, characters, characterCount }.
    Q_INVOKABLE QVariantMap accessibleOf(QObject *item);
    // Presses `item` as a screen reader does (the press action of its accessible
    // interface); false when it offers none.
    Q_INVOKABLE bool pressAccessibly(QObject *item);
    // What a screen reader finds below `root` (shown, not ignored) that it would
    // announce without a name: a control, a field, a list, a page or a dialog;
    // each as "Role Class objectName". Accessibility must have been switched on
    // after the items were made (see setAccessibilityActive).
    Q_INVOKABLE QStringList namelessAccessibles(QObject *root);

    // The addresses the QML engines asked the network for since the last clear.
    Q_INVOKABLE QStringList requestedUrls() const;
    Q_INVOKABLE void clearRequestedUrls();
    // The links handed to the system's handler since the last reset, fully
    // encoded (none is really opened); with `refuse`, opening fails.
    Q_INVOKABLE QStringList openedLinks() const;
    Q_INVOKABLE void refuseLinks(bool refuse);
    // The colour properties of an object (the theme), by name, as "#rrggbb".
    Q_INVOKABLE QVariantMap colourProperties(QObject *object) const;
    // Every QML file of the application's module, by file name, with its text.
    Q_INVOKABLE QVariantMap moduleQmlSources() const;

    // Answers the next file dialog of the backup flows with `path` (an empty text
    // cancels it) instead of showing the system's dialog; null shows it again.
    Q_INVOKABLE void answerNextFileDialog(const QVariant &path);
    // Where a test may keep files of its own (inside the test's APPDATA).
    Q_INVOKABLE QString scratchFolder() const;
    Q_INVOKABLE void writeFile(const QString &path, const QByteArray &bytes);
    Q_INVOKABLE bool fileExists(const QString &path) const;
    // Makes a folder (and its parents); whether it is there.
    Q_INVOKABLE bool makeFolder(const QString &path) const;

private:
    std::unique_ptr<QTemporaryDir> m_appData;
};

// A screen that opens others the way every screen state does, and keeps the
// answers it receives, for the navigation tests.
class ProbeScreenState : public ScreenState {
    Q_OBJECT
    Q_PROPERTY(QVariantList answers READ answers NOTIFY answersChanged)
    Q_PROPERTY(int lastRequest READ lastRequest NOTIFY answersChanged)

public:
    using ScreenState::ScreenState;

    // Opens `route` for a result; what it closes with is appended to `answers`.
    Q_INVOKABLE void openForAnswer(const QString &route, const QVariantMap &arguments);

    QVariantList answers() const { return m_answers; }
    int lastRequest() const { return m_lastRequest; }

signals:
    void answersChanged();

private:
    QVariantList m_answers;
    int m_lastRequest = 0;
};

// Gives the engine a network that records every address asked for and reaches
// none of them: the application works offline and must never fetch anything.
class RecordingNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager *create(QObject *parent) override;
};
