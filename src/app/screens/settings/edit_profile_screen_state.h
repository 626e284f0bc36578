#pragma once

#include "screens/common/screen_state.h"

// Changes the logged-in priest's name and numbers. The e-mail address is shown
// but stays as registered; the row's password and its time stamp are left alone.
class EditProfileScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString fullName MEMBER m_fullName NOTIFY fieldsChanged)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY fieldsChanged)
    Q_PROPERTY(QString whatsapp MEMBER m_whatsapp NOTIFY fieldsChanged)

    // The fields' messages from the latest press of the button; empty when fine.
    Q_PROPERTY(QString fullNameError READ fullNameError NOTIFY errorsChanged)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY errorsChanged)
    Q_PROPERTY(QString whatsappError READ whatsappError NOTIFY errorsChanged)

public:
    // The fields start from the logged-in priest (empty without one).
    explicit EditProfileScreenState(QObject *parent = nullptr,
                                    const ScreenCollaborators &with = {});

    QString email() const { return m_email; }
    QString fullNameError() const { return m_fullNameError; }
    QString phoneError() const { return m_phoneError; }
    QString whatsappError() const { return m_whatsappError; }

    // "حفظ التعديلات": the checks, then the three columns of the priest's row,
    // each trimmed; the priest held by AuthService shows them at once. Announces
    // `profileSaved`. Nothing starts while a save runs.
    Q_INVOKABLE void updateProfile();
    // The success dialog has closed: back to the settings.
    Q_INVOKABLE void finish();

signals:
    void fieldsChanged();
    void errorsChanged();
    void profileSaved();

private:
    bool checkFields();

    QString m_fullName, m_email, m_phone, m_whatsapp;
    QString m_fullNameError, m_phoneError, m_whatsappError;
};
