#pragma once

#include "screens/common/screen_state.h"

// Decides where a run begins: a stored session whose priest still exists leads to
// the dashboard; anything else, failures included, to the setup wizard.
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
