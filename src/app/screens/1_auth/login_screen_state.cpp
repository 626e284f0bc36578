/*
 * Checks the typed email and password, then logs in asynchronously and reports the outcome through
 * signals. The busy flag spans the request, so a second login cannot start before the first ends.
 */
#include "login_screen_state.h"

#include "services/auth_service.h"
#include "utils/app_exception.h"
#include "utils/futures.h"
#include "utils/validators.h"

void LoginScreenState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void LoginScreenState::showError(const QString &text)
{
    emit message(text, kFailure, kErrorMessageMs);
}

void LoginScreenState::openSetup()
{
    emit navigate(QStringLiteral("/setup"), Push);
}

void LoginScreenState::handleLogin()
{
    if (m_busy)
        return;
    if (const auto m = Validators::validateEmail(m_email)) {
        showError(*m);
        return;
    }
    if (const auto m = Validators::validatePassword(m_password)) {
        showError(*m);
        return;
    }
    // Set before the request starts; both outcomes below must clear it, or further logins would be
    // ignored.
    setBusy(true);
    guard(AuthService::instance().login(m_email.trimmed(), m_password))
        .then(this,
              [this] {
                  setBusy(false);
                  emit message(QStringLiteral("✅ تم تسجيل الدخول بنجاح!"), kSuccess, 4000);
                  emit navigate(QStringLiteral("/dashboard"), ReplaceAll);
              })
        .onFailed(this, [this] {
            // The handler runs while the failure is being caught, so current_exception() still
            // holds it.
            setBusy(false);
            showError(errorText(std::current_exception()));
        });
}
