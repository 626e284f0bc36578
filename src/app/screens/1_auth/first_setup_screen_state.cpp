/*
 * Drives a three-page registration, steps 0 to 2. nextPage() checks the page being left before
 * moving on, while completeSetup() checks the last page and registers the priest. Each check
 * returns the message for the first field that fails, or an empty string when the page passes.
 * Moving between pages and submitting are ignored while a registration is running.
 */
#include "first_setup_screen_state.h"

#include "config/app_routes.h"
#include "services/auth_service.h"
#include "utils/validators.h"

void FirstSetupScreenState::setStep(int step)
{
    if (step == m_step)
        return;
    m_step = step;
    emit stepChanged();
}

QString FirstSetupScreenState::validateStep1() const
{
    if (m_fullName.isEmpty())
        return QStringLiteral("الاسم مطلوب");
    if (m_fullName.size() < 3)
        return QStringLiteral("الاسم قصير جداً");
    // The validator returns a message only when it objects, so an empty result lets the next check
    // run.
    if (const auto m = Validators::validateEmail(m_email))
        return *m;
    if (const auto m = Validators::validatePhoneNumber(m_phone))
        return *m;
    if (m_whatsapp.isEmpty())
        return QStringLiteral("رقم الواتس مطلوب");
    return {};
}

QString FirstSetupScreenState::validateStep2() const
{
    if (m_churchName.isEmpty())
        return QStringLiteral("اسم الكنيسة مطلوب");
    if (m_churchName.size() < 3)
        return QStringLiteral("اسم الكنيسة قصير جداً");
    return {};
}

QString FirstSetupScreenState::validateStep3() const
{
    if (const auto m = Validators::validatePassword(m_password))
        return *m;
    // Compared exactly, and only once the password itself is acceptable.
    if (m_confirmation != m_password)
        return QStringLiteral("كلمات المرور غير متطابقة");
    return {};
}

void FirstSetupScreenState::nextPage()
{
    if (busy())
        return;
    // Step 2 gets no check here because completeSetup() makes it.
    const QString problem = m_step == 0   ? validateStep1()
                            : m_step == 1 ? validateStep2()
                                          : QString();
    if (!problem.isEmpty()) {
        showError(problem, kShortMessageMs);
        return;
    }
    // Step 0 goes to 1 and 1 to 2; at 2 the call changes nothing.
    if (m_step < 2)
        setStep(m_step + 1);
}

void FirstSetupScreenState::previousPage()
{
    if (busy())
        return;
    if (m_step > 0)
        setStep(m_step - 1);
}

void FirstSetupScreenState::openLogin()
{
    navigate(AppRoutes::kLogin, {}, PushReplacement);
}

void FirstSetupScreenState::completeSetup()
{
    if (busy())
        return;
    if (const QString problem = validateStep3(); !problem.isEmpty()) {
        showError(problem, kShortMessageMs);
        return;
    }
    runWhileBusy(
        [this] {
            // The text fields lose their outer spaces, but the password goes as typed, since
            // spaces may belong to it.
            return auth().registerPriest(m_fullName.trimmed(), m_email.trimmed(), m_phone.trimmed(),
                                         m_whatsapp.trimmed(), m_churchName.trimmed(), m_password);
        },
        [this] {
            showMessage(QStringLiteral("✅ تم التسجيل بنجاح!"));
            navigate(AppRoutes::kDashboard, {}, PushAndRemoveAll);
        },
        {}, kShortMessageMs);
}
