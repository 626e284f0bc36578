#pragma once

#include "screens/common/screen_state.h"

// The three-step registration of a priest: personal data, church, password.
class FirstSetupScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(qreal progress READ progress NOTIFY stepChanged)
    Q_PROPERTY(QString fullName MEMBER m_fullName NOTIFY fieldsChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY fieldsChanged)
    Q_PROPERTY(QString whatsapp MEMBER m_whatsapp NOTIFY fieldsChanged)
    Q_PROPERTY(QString churchName MEMBER m_churchName NOTIFY fieldsChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY fieldsChanged)
    Q_PROPERTY(QString confirmation MEMBER m_confirmation NOTIFY fieldsChanged)
    Q_PROPERTY(bool passwordVisible MEMBER m_passwordVisible NOTIFY fieldsChanged)
    Q_PROPERTY(bool confirmationVisible MEMBER m_confirmationVisible NOTIFY fieldsChanged)

public:
    using ScreenState::ScreenState;

    int step() const { return m_step; }
    qreal progress() const { return (m_step + 1) / 3.0; }

    // "التالي": checks the step, then moves on.
    Q_INVOKABLE void nextPage();
    // "السابق": back one step, without checks.
    Q_INVOKABLE void previousPage();
    // "إنهاء": checks the password and registers.
    Q_INVOKABLE void completeSetup();
    // "تسجيل دخول" in the title bar.
    Q_INVOKABLE void openLogin();

    // The step checks on the texts as typed: a message, or an empty text.
    QString validateStep1() const;
    QString validateStep2() const;
    QString validateStep3() const;

signals:
    void stepChanged();
    void fieldsChanged();

private:
    void setStep(int step);

    int m_step = 0;
    QString m_fullName, m_email, m_phone, m_whatsapp, m_churchName, m_password, m_confirmation;
    bool m_passwordVisible = false;
    bool m_confirmationVisible = false;
};
