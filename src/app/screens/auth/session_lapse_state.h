#pragma once

#include "screens/common/screen_state.h"

// The question put over whatever screen is open when a session lapses: the same
// priest's password resumes the session (the screen below goes on as it was), or
// he logs out. One lives beside the navigation stack for the whole run.
class SessionLapseState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    // A session has lapsed and waits for the password.
    Q_PROPERTY(bool lapsed READ lapsed NOTIFY lapsedChanged)
    Q_PROPERTY(QString priestName READ priestName NOTIFY lapsedChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY fieldsChanged)
    Q_PROPERTY(bool passwordVisible MEMBER m_passwordVisible NOTIFY fieldsChanged)
    // Why the last attempt failed, shown inside the question; empty otherwise.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    explicit SessionLapseState(QObject *parent = nullptr, const ScreenCollaborators &with = {});

    bool lapsed() const;
    QString priestName() const;
    QString error() const { return m_error; }

    // "متابعة": the password starts the same priest's session again.
    Q_INVOKABLE void continueSession();
    // "تسجيل الخروج": ends it; the login screen alone remains.
    Q_INVOKABLE void logout();

signals:
    void lapsedChanged();
    void fieldsChanged();
    void errorChanged();

private:
    void setError(const QString &error);

    QString m_password;
    bool m_passwordVisible = false;
    QString m_error;
};
