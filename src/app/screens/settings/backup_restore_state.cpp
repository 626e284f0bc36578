/*
 * Runs backup and restore for the settings view: a request sets the busy flag, starts a future on
 * the database service and reports its end by a signal. A restore takes two calls. checkRestore
 * has the chosen file inspected and keeps the summary in m_summary; confirmRestore then passes
 * that summary's staging path on to be restored. While m_summary is set, its staging path still
 * has to be either restored or discarded. After a restore, the priest found in the new database
 * decides whether the session goes on or ends at the login screen.
 */
#include "backup_restore_state.h"

#include "config/app_routes.h"
#include "context/file_choice.h"
#include "models/priest.h"
#include "services/auth_service.h"
#include "utils/futures.h"
#include "utils/log.h"

#include <QDir>
#include <QStandardPaths>

namespace {
// A refusal of ours reads as its message alone; anything else as the error's text.
QString reasonOf(const std::exception_ptr &error)
{
    // Rethrowing gives access to the type behind the pointer. The handlers are tried from the top,
    // so a DatabaseException answers with toString() even where it would also match AppException.
    try {
        std::rethrow_exception(error);
    } catch (const DatabaseException &e) {
        return e.toString();
    } catch (const AppException &e) {
        return e.message();
    } catch (...) {
        return errorText(error);
    }
}
} // namespace

BackupRestoreState::BackupRestoreState(QObject *parent, const ScreenCollaborators &with)
    : ScreenState(parent, with)
{
}

BackupRestoreState::~BackupRestoreState()
{
    // A summary still held here was neither confirmed nor cancelled. confirmRestore empties
    // m_summary before it starts, so closing the screen does not discard a file that is being
    // restored.
    if (m_summary)
        database().discardInspectedBackup(m_summary->stagingPath);
}

QString BackupRestoreState::suggestedName() const
{
    return DatabaseService::suggestedBackupName(now());
}

QUrl BackupRestoreState::startFolder() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt may name a documents folder that does not exist, or none at all; the home folder stands
    // in for both cases.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(folder);
}

QString BackupRestoreState::displayPath(const QUrl &file)
{
    return QDir::toNativeSeparators(file.isLocalFile() ? file.toLocalFile() : file.toString());
}

QVariant BackupRestoreState::chosenFile()
{
    const auto chosen = fileChoice().chosen(FileChoice::Purpose::BackupFile);
    // An invalid QVariant reaches QML as undefined, which the view can tell from a valid one that
    // holds an empty URL.
    return chosen ? QVariant(*chosen) : QVariant();
}

namespace {
// A URL without a scheme as one text again: Qt's own dialog builds its answer
// for a typed name from "<folder>/<name>", so that a "#" or a "?" in either
// was taken for the start of a fragment or a query.
QString textOf(const QUrl &url)
{
    // The query goes before the fragment, as in URL syntax. "a#b.db" was split into path "a" and
    // fragment "b.db", and comes out as "a#b.db" again.
    QString text = url.path(QUrl::FullyDecoded);
    if (url.hasQuery())
        text += QLatin1Char('?') + url.query(QUrl::FullyDecoded);
    if (url.hasFragment())
        text += QLatin1Char('#') + url.fragment(QUrl::FullyDecoded);
    return text;
}
} // namespace

QString BackupRestoreState::savePathOf(const QUrl &file, const QUrl &folder,
                                       const QString &typedName)
{
    const QString folderPath = folder.isLocalFile() ? folder.toLocalFile() : QString();
    const QString typed = typedName.trimmed();
    QString path;
    // A typed name wins over the file URL, but a relative one only with a local folder: QDir of an
    // empty path means the working directory, and the backup would land there.
    if (!typed.isEmpty() && (QDir::isAbsolutePath(typed) || !folderPath.isEmpty())) {
        path = QDir(folderPath).absoluteFilePath(typed); // a whole path stays as typed
    } else if (file.isLocalFile()) {
        path = file.toLocalFile();
    } else if (file.isRelative() && !file.isEmpty()) {
        // The typed part follows the folder, which the URL may hold decoded once
        // more than it is ("%41" read as "A").
        const QString text = textOf(file);
        if (!folderPath.isEmpty()) {
            // The second spelling is the folder decoded once more. With folder "/home/x%41" and
            // text "/home/xA/b.db" only "/home/xA" matches, and the rest, "b.db", is put back
            // under the real "/home/x%41".
            for (const QString &prefix : {folderPath, textOf(QUrl(folderPath))}) {
                if (text.startsWith(prefix + QLatin1Char('/'))) {
                    path = QDir(folderPath).absoluteFilePath(text.mid(prefix.size() + 1));
                    break;
                }
            }
        }
        // Text under neither spelling counts only as a whole path; a relative rest leaves the path
        // empty, which backupTo reports as a failure.
        if (path.isEmpty() && QDir::isAbsolutePath(text))
            path = text;
    }
    if (path.isEmpty())
        return {};
    // Cleaning comes before the suffix because it drops a trailing slash: "/d/copy/" becomes
    // "/d/copy.db", not "/d/copy/.db". "X.DB" stays as it is, while "x.bak" becomes "x.bak.db".
    path = QDir::cleanPath(path);
    if (!path.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        path += QLatin1String(".db");
    return path;
}

void BackupRestoreState::backupTo(const QUrl &file, const QUrl &folder, const QString &typedName)
{
    if ((file.isEmpty() && typedName.trimmed().isEmpty()) || busy())
        return; // a cancelled dialog: nothing is written, nothing is said
    const QString path = savePathOf(file, folder, typedName);
    setBusy(true);
    // An unusable path becomes a failed future, so that it takes the same way out as a failed
    // copy: busy is cleared and backupFailed is sent in one place.
    QFuture<QString> step = path.isEmpty()
                                ? failedFuture<QString>(AppException(QStringLiteral(
                                      "المسار المختار ليس ملفًا على هذا الجهاز")))
                                : database().createBackup(path);
    guard(step)
        .then(this,
              [this](const QString &written) {
                  setBusy(false);
                  emit backupSucceeded(QDir::toNativeSeparators(written));
              })
        .onFailed(this, [this] {
            setBusy(false);
            const QString error = errorText(std::current_exception());
            logLine(QStringLiteral("❌ Backup Error: ") + error);
            emit backupFailed(error);
        });
}

void BackupRestoreState::checkRestore(const QUrl &file)
{
    if (file.isEmpty() || busy())
        return;
    // An earlier checked file goes first, since the new summary would overwrite its staging path
    // and nothing could discard it afterwards. The view also stops offering the old file while the
    // new one is inspected.
    cancelRestore();
    const QString path = file.toLocalFile();
    setBusy(true);
    QFuture<DatabaseService::BackupSummary> step =
        path.isEmpty() ? failedFuture<DatabaseService::BackupSummary>(AppException(
                             QStringLiteral("المسار المختار ليس ملفًا على هذا الجهاز")))
                       : database().inspectBackup(path);
    guard(step)
        .then(this,
              [this](const DatabaseService::BackupSummary &summary) {
                  // Busy is cleared before the signal, so a handler that confirms at once is not
                  // turned away by confirmRestore.
                  setBusy(false);
                  m_summary = summary;
                  emit restoreChecked();
              })
        .onFailed(this, [this] {
            setBusy(false);
            emit restoreRefused(reasonOf(std::current_exception()));
        });
}

void BackupRestoreState::cancelRestore()
{
    if (!m_summary)
        return;
    // The path lives inside the summary, so it must be used before the reset. A second call finds
    // no summary and does nothing.
    database().discardInspectedBackup(m_summary->stagingPath);
    m_summary.reset();
    emit restoreChecked();
}

QString BackupRestoreState::restoreDate() const
{
    if (!m_summary)
        return {};
    // "MM" is the month and "mm" the minutes; "hh" without an AM/PM mark runs from 00 to 23, so 3
    // pm reads 15:00.
    return m_summary->modified.toLocalTime().toString(QStringLiteral("yyyy/MM/dd hh:mm"));
}

void BackupRestoreState::confirmRestore()
{
    if (!m_summary || busy())
        return;
    // The path is copied out and the summary emptied before the restore starts; from here on
    // neither cancelRestore nor the destructor can discard the file in use.
    const QString staging = m_summary->stagingPath;
    m_summary.reset();
    if (m_sessionEnded) {
        m_sessionEnded = false;
        emit sessionEndedChanged();
    }
    setBusy(true);
    // Success does not clear busy here: it stays set through the session check, and each way out
    // of afterRestore clears it.
    guard(database().restoreBackup(staging))
        .then(this, [this](const QString &safetyPath) { afterRestore(safetyPath); })
        .onFailed(this, [this] {
            setBusy(false);
            emit restoreFailed(reasonOf(std::current_exception()));
        });
}

// The session goes on only for the same priest, by id and e-mail, in the
// restored file; he is read again, as his name may differ there.
void BackupRestoreState::afterRestore(const QString &safetyPath)
{
    // Held by value, since the comparison happens in a later continuation. This is the priest from
    // before the restore, not one read from the new file.
    const std::optional<Priest> current = auth().currentPriest();
    const QString shownSafety = QDir::toNativeSeparators(safetyPath);
    // The restore has already succeeded, so restoreSucceeded is sent even when the logout fails;
    // that case only adds an error message. The flag is set before the signals so that their
    // handlers see it.
    auto endSession = [this, shownSafety] {
        guard(auth().logout())
            .then(this,
                  [this, shownSafety] {
                      setBusy(false);
                      m_sessionEnded = true;
                      emit sessionEndedChanged();
                      emit restoreSucceeded(shownSafety);
                      navigate(AppRoutes::kLogin, {}, PushAndRemoveAll);
                  })
            .onFailed(this, [this, shownSafety] {
                setBusy(false);
                m_sessionEnded = true;
                emit sessionEndedChanged();
                emit restoreSucceeded(shownSafety);
                showError(failureText(std::current_exception(), {}));
                navigate(AppRoutes::kLogin, {}, PushAndRemoveAll);
            });
    };
    if (!current || !current->id) {
        endSession();
        return;
    }
    // A failed read also ends the session, because nothing then shows that the priest exists in
    // the restored file.
    guard(database().getPriestById(*current->id))
        .then(this,
              [this, current, shownSafety, endSession](const std::optional<Priest> &restored) {
                  // The id alone is not enough: the same number may belong to another priest in
                  // the restored file.
                  if (!restored || restored->email != current->email) {
                      endSession();
                      return;
                  }
                  // The held priest is replaced only when one of these four fields differs; a
                  // difference elsewhere in the row leaves him as he was.
                  if (restored->fullName != current->fullName ||
                      restored->churchName != current->churchName ||
                      restored->phone != current->phone || restored->whatsapp != current->whatsapp)
                      auth().setCurrentPriest(*restored);
                  setBusy(false);
                  emit restoreSucceeded(shownSafety);
              })
        .onFailed(this, [endSession] { endSession(); });
}
