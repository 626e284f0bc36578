#pragma once

#include "screens/common/screen_state.h"

// Signs a registered priest in with e-mail address and password.
class LoginScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString email MEMBER m_email NOTIFY fieldsChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY fieldsChanged)
    Q_PROPERTY(bool passwordVisible MEMBER m_passwordVisible NOTIFY fieldsChanged)

public:
    using ScreenState::ScreenState;

    // "دخول": validators first, then the service with the trimmed address.
    Q_INVOKABLE void handleLogin();
    // "تسجيل مستخدم جديد": the wizard on top of this screen.
    Q_INVOKABLE void openSetup();

signals:
    void fieldsChanged();

private:
    QString m_email, m_password;
    bool m_passwordVisible = false;
};
