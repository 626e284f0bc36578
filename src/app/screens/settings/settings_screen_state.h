#pragma once

#include "screens/common/screen_state.h"
#include "services/developer_contact.h"

// The account and the care of the data: the priest's banner, the way to the
// account screens, the developer's contact, and logout. It shows the priest as
// AuthService holds him at each moment; backup and restore run in their own flow.
class SettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    // The banner's name: the priest's, or "الكاهن" when nobody is logged in.
    Q_PROPERTY(QString headerName READ headerName NOTIFY priestChanged)
    // Empty when nobody is logged in.
    Q_PROPERTY(QString priestName READ priestName NOTIFY priestChanged)
    Q_PROPERTY(QString churchName READ churchName NOTIFY priestChanged)

    Q_PROPERTY(QString developerName READ developerName CONSTANT)
    // Empty when none is configured.
    Q_PROPERTY(QString developerPhone READ developerPhone CONSTANT)
    Q_PROPERTY(bool hasDeveloperPhone READ hasDeveloperPhone CONSTANT)

public:
    // The developer's contact is read once, from the build and the settings file.
    explicit SettingsScreenState(QObject *parent = nullptr, const ScreenCollaborators &with = {});

    QString headerName() const;
    QString priestName() const;
    QString churchName() const;

    QString developerName() const { return m_contact.name; }
    QString developerPhone() const { return m_contact.phone; }
    bool hasDeveloperPhone() const { return m_contact.hasPhone(); }

    // The two account screens, on top of this one.
    Q_INVOKABLE void openEditProfile();
    Q_INVOKABLE void openChangePassword();

    // "نسخ الرقم": the number on the system clipboard, then the floating bar.
    // Without a number nothing is copied (answers false).
    Q_INVOKABLE bool copyDeveloperPhone();

    // The answer yes of the logout question: ends the session, then the login
    // screen alone.
    Q_INVOKABLE void logout();

signals:
    void priestChanged();
    // A message in the bar that floats over the open dialog.
    void floatingMessage(const QString &text, const QColor &color, int durationMs);

private:
    DeveloperContact m_contact;
};
