#pragma once

#include "screens/common/screen_state.h"

// Decides where a run begins: a stored session that AuthService restores leads to
// the dashboard; otherwise the login screen when the file holds an account, and
// the setup wizard when it holds none (or cannot be read).
class SplashScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int delayMs MEMBER m_delayMs NOTIFY delayMsChanged)

public:
    using ScreenState::ScreenState;

    // Starts the check; the view calls it once, when the screen appears.
    Q_INVOKABLE void checkAuthStatus();

signals:
    void delayMsChanged();

private:
    void goTo(const QString &route);

    int m_delayMs = kSplashMs;
};
