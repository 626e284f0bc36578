#pragma once

#include "screens/common/screen_state.h"
#include "services/database_service.h"

#include <QDateTime>
#include <QUrl>

#include <optional>

// The backup and restore of the whole database, behind the settings cards. The
// view asks for the files (the system's dialogs) and shows the outcomes; the copy
// and the checks run on the database worker.
class BackupRestoreState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    // The chosen backup, once checked: what the confirmation shows.
    // A chosen file has passed the checks and waits for the confirmation.
    Q_PROPERTY(bool restorePending READ restorePending NOTIFY restoreChecked)
    // The last restore ended the session: its priest is not in the restored file.
    Q_PROPERTY(bool sessionEnded READ sessionEnded NOTIFY sessionEndedChanged)
    Q_PROPERTY(QString restoreDate READ restoreDate NOTIFY restoreChecked)
    Q_PROPERTY(int restorePriests READ restorePriests NOTIFY restoreChecked)
    Q_PROPERTY(int restoreConfessors READ restoreConfessors NOTIFY restoreChecked)
    Q_PROPERTY(int restoreConfessions READ restoreConfessions NOTIFY restoreChecked)

public:
    explicit BackupRestoreState(QObject *parent = nullptr, const ScreenCollaborators &with = {});
    ~BackupRestoreState() override;

    // The name offered in the save dialog, from the current local time.
    Q_INVOKABLE QString suggestedName() const;
    // The folder the dialogs open in.
    Q_INVOKABLE QUrl startFolder() const;
    // The local path of a file URL from a dialog, for display.
    Q_INVOKABLE static QString displayPath(const QUrl &file);

    // Writes the backup where the save dialog says: `file` as the dialog hands it
    // back, `folder` the folder it showed, `typedName` the text of its name field
    // when the view could read it (Qt's own dialog).
    Q_INVOKABLE void backupTo(const QUrl &file, const QUrl &folder = {},
                              const QString &typedName = {});
    // The local path of that answer, ".db" added when missing; empty when it
    // names no file on this computer. A typed name lies in `folder`, a typed
    // whole path stands as typed.
    static QString savePathOf(const QUrl &file, const QUrl &folder, const QString &typedName);
    // Checks the chosen file; restoreChecked or restoreRefused follows.
    Q_INVOKABLE void checkRestore(const QUrl &file);
    // Replaces the database by the checked file.
    Q_INVOKABLE void confirmRestore();
    // Drops the checked file.
    Q_INVOKABLE void cancelRestore();

    bool restorePending() const { return m_summary.has_value(); }
    bool sessionEnded() const { return m_sessionEnded; }
    QString restoreDate() const;
    int restorePriests() const { return m_summary ? int(m_summary->priests) : 0; }
    int restoreConfessors() const { return m_summary ? int(m_summary->confessors) : 0; }
    int restoreConfessions() const { return m_summary ? int(m_summary->confessions) : 0; }

    // For the view: the file the context has chosen for the dialog about to open
    // (a URL; an empty one when the choice was given up), or undefined: the
    // dialog asks the priest.
    Q_INVOKABLE QVariant chosenFile();

signals:
    void backupSucceeded(const QString &path);
    void backupFailed(const QString &error);
    void restoreChecked();
    void restoreRefused(const QString &reason);
    // `safetyPath`: where the database as it was before has been kept.
    void restoreSucceeded(const QString &safetyPath);
    void restoreFailed(const QString &error);
    void sessionEndedChanged();

private:
    void afterRestore(const QString &safetyPath);

    std::optional<DatabaseService::BackupSummary> m_summary;
    bool m_sessionEnded = false;
};
