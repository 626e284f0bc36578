#pragma once

#include "screens/common/screen_state.h"

// Replaces the logged-in priest's password after checking the current one. The
// new password must pass the same rule as the login screen, so that the priest
// can always log in with it. The session goes on; the file holds the new digest.
class ChangePasswordScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString currentPassword MEMBER m_current NOTIFY fieldsChanged)
    Q_PROPERTY(QString newPassword MEMBER m_new NOTIFY fieldsChanged)
    Q_PROPERTY(QString confirmation MEMBER m_confirmation NOTIFY fieldsChanged)
    // Each field hides what was typed until its eye is pressed.
    Q_PROPERTY(bool currentHidden MEMBER m_currentHidden NOTIFY fieldsChanged)
    Q_PROPERTY(bool newHidden MEMBER m_newHidden NOTIFY fieldsChanged)
    Q_PROPERTY(bool confirmationHidden MEMBER m_confirmationHidden NOTIFY fieldsChanged)

    // The fields' messages from the latest press of the button; empty when fine.
    Q_PROPERTY(QString currentError READ currentError NOTIFY errorsChanged)
    Q_PROPERTY(QString newError READ newError NOTIFY errorsChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY errorsChanged)

public:
    using ScreenState::ScreenState;

    QString currentError() const { return m_currentError; }
    QString newError() const { return m_newError; }
    QString confirmationError() const { return m_confirmationError; }

    // The rule of the new password (trimmed, as it is stored): the message, or
    // nothing when it may be set.
    static std::optional<QString> newPasswordProblem(const QString &typed);

    // "حفظ كلمة المرور": the fields' checks, then the current password, then the
    // new one. Announces `passwordChanged` once the file holds it. A press while
    // a change runs is ignored.
    Q_INVOKABLE void changePassword();
    // "حسنًا" of the success dialog: back to the settings.
    Q_INVOKABLE void finish();

signals:
    void fieldsChanged();
    void errorsChanged();
    void passwordChanged();

private:
    bool checkFields();

    QString m_current, m_new, m_confirmation;
    bool m_currentHidden = true, m_newHidden = true, m_confirmationHidden = true;
    QString m_currentError, m_newError, m_confirmationError;
};
