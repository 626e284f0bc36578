/*
 * Feeds the settings view with the priest's names and the developer's contact, and carries out its
 * actions. The names are not cached: each getter asks shownPriest, which reads AuthService, and
 * priestChanged tells the view to ask again. The account screens open by navigation, and logout
 * leads to the login screen on success and on failure alike.
 */
#include "settings_screen_state.h"

#include "config/app_routes.h"
#include "services/auth_service.h"
#include "utils/futures.h"

#include <QClipboard>
#include <QGuiApplication>

SettingsScreenState::SettingsScreenState(QObject *parent, const ScreenCollaborators &with)
    : ScreenState(parent, with), m_contact(DeveloperContact::load())
{
    whenReady([this] {
        // Both AuthService signals are passed on as priestChanged, since either can make the names
        // on display stale.
        connect(&auth(), &AuthService::currentPriestChanged, this,
                &SettingsScreenState::priestChanged);
        connect(&auth(), &AuthService::currentPriestUpdated, this,
                &SettingsScreenState::priestChanged);
    });
}

// The lapsed session's priest stays shown while his password is asked.
static const std::optional<Priest> &shownPriest(const AuthService &auth)
{
    // The result is a reference, so both accessors must return references to a lasting object; a
    // temporary would be gone once this function returns.
    return auth.currentPriest() ? auth.currentPriest() : auth.lapsedPriest();
}

QString SettingsScreenState::headerName() const
{
    const auto &priest = shownPriest(auth());
    return priest ? priest->fullName : QStringLiteral("الكاهن");
}

QString SettingsScreenState::priestName() const
{
    const auto &priest = shownPriest(auth());
    return priest ? priest->fullName : QString();
}

QString SettingsScreenState::churchName() const
{
    const auto &priest = shownPriest(auth());
    return priest ? priest->churchName : QString();
}

void SettingsScreenState::openEditProfile()
{
    navigate(AppRoutes::kEditProfile);
}

void SettingsScreenState::openChangePassword()
{
    navigate(AppRoutes::kChangePassword);
}

bool SettingsScreenState::copyDeveloperPhone()
{
    if (!m_contact.hasPhone())
        return false;
    QGuiApplication::clipboard()->setText(m_contact.phone);
    emit floatingMessage(QStringLiteral("تم نسخ رقم المطور"), kSuccess, kDefaultMessageMs);
    return true;
}

void SettingsScreenState::logout()
{
    // The priest is forgotten even when the stored session could not be removed,
    // so the login screen opens either way; the failure is said there.
    guard(auth().logout())
        .then(this, [this] { navigate(AppRoutes::kLogin, {}, PushAndRemoveAll); })
        .onFailed(this, [this] {
            // errorText is called inside the handler because the exception is current only there.
            showError(QStringLiteral("حدث خطأ أثناء تسجيل الخروج\n") +
                      errorText(std::current_exception()));
            navigate(AppRoutes::kLogin, {}, PushAndRemoveAll);
        });
}
