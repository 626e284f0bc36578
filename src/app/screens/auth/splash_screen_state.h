#pragma once

#include "screens/common/screen_state.h"

#include <QFuture>

// Decides where a run begins. A database file that exists but cannot be used
// keeps the start here, on a page that says what is wrong with it, where it is,
// and offers to try the whole start again. Otherwise a stored session whose
// priest still exists leads to the dashboard; a file with accounts but no
// session to the login screen; a file without any account to the setup wizard.
class SplashScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int delayMs MEMBER m_delayMs NOTIFY delayMsChanged)
    // The database file's problem, shown in place of the spinner: its kind
    // ("damaged", "locked", "notWritable", "folder", "link", "newer",
    // "unreadable", "other"), or empty while there is none.
    Q_PROPERTY(QString problemKind READ problemKind NOTIFY problemChanged)
    Q_PROPERTY(QString problemText READ problemText NOTIFY problemChanged)
    Q_PROPERTY(QString problemPath READ problemPath NOTIFY problemChanged)
    // For a damaged file: that a backup can be put in its place.
    Q_PROPERTY(QString problemHint READ problemHint NOTIFY problemChanged)

public:
    using ScreenState::ScreenState;

    // Starts the check; the view calls it once, when the screen appears.
    Q_INVOKABLE void checkAuthStatus();
    // "إعادة المحاولة": the whole start again, without the wait.
    Q_INVOKABLE void retry();

    QString problemKind() const { return m_problemKind; }
    QString problemText() const { return m_problemText; }
    QString problemPath() const { return m_problemPath; }
    QString problemHint() const;

signals:
    void delayMsChanged();
    void problemChanged();

private:
    void start();
    void continueWithSession();
    void showProblem(std::exception_ptr error);
    void setProblem(const QString &kind, const QString &text, const QString &path);
    void goTo(const QString &route);

    int m_delayMs = kSplashMs;
    QFuture<void> m_opening;
    QString m_problemKind, m_problemText, m_problemPath;
};
