/*
 * Checks the typed address and password, then asks the service to log in while the screen counts
 * as busy. Success opens the dashboard in place of all former screens; a failed check shows its
 * message and the service is not asked.
 */
#include "login_screen_state.h"

#include "config/app_routes.h"
#include "services/auth_service.h"
#include "utils/text_input.h"
#include "utils/validators.h"

void LoginScreenState::openSetup()
{
    navigate(AppRoutes::kSetup);
}

void LoginScreenState::handleLogin()
{
    // A second press during a running login is dropped.
    if (busy())
        return;
    const QString email = TextInput::cleanLine(m_email);
    if (const auto m = Validators::validateEmail(email)) {
        showError(*m, kShortMessageMs);
        return;
    }
    if (const auto m = Validators::validatePassword(m_password)) {
        showError(*m, kShortMessageMs);
        return;
    }
    runWhileBusy([this, email] { return auth().login(email.trimmed(), m_password); },
                 [this] {
                     showMessage(QStringLiteral("✅ تم تسجيل الدخول بنجاح!"));
                     navigate(AppRoutes::kDashboard, {}, PushAndRemoveAll);
                 },
                 {}, kShortMessageMs);
}
