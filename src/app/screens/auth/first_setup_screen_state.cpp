/*
 * Leads through steps 0, 1 and 2 of the registration and sends the collected fields to AuthService
 * at the end. nextPage() lets a step go only when its check returns an empty text, and
 * completeSetup() checks the last step itself. The checks only return a message; the calling
 * method shows it. While a registration runs, paging and a second registration are ignored.
 */
#include "first_setup_screen_state.h"

#include "config/app_routes.h"
#include "services/auth_service.h"
#include "utils/text_input.h"
#include "utils/validators.h"

using namespace TextInput;

void FirstSetupScreenState::setStep(int step)
{
    if (step == m_step)
        return;
    m_step = step;
    // The progress value is computed from the step, so this one signal covers both: step 1 gives
    // 2/3.
    emit stepChanged();
}

QString FirstSetupScreenState::validateStep1() const
{
    // Spaces and invisible format characters alone are nothing typed.
    if (isBlank(m_fullName))
        return QStringLiteral("الاسم مطلوب");
    // The length is taken from the cleaned line, so characters that cleanLine() removes do not
    // count towards the 3 required.
    const QString name = cleanLine(m_fullName);
    if (name.size() < 3)
        return QStringLiteral("الاسم قصير جداً");
    // checkLength() and the validators return a message only when something is wrong, so a value
    // here ends the check and the first problem found is the one shown.
    if (const auto m = checkLength(name, kNameMax, QStringLiteral("الاسم الكامل")))
        return *m;
    if (const auto m = Validators::validateEmail(cleanLine(m_email)))
        return *m;
    if (const auto m =
            checkLength(cleanLine(m_email), kEmailMax, QStringLiteral("البريد الإلكتروني")))
        return *m;
    if (const auto m = Validators::validatePhoneNumber(cleanLine(m_phone)))
        return *m;
    if (const auto m = checkLength(cleanLine(m_phone), kPhoneMax, QStringLiteral("رقم الهاتف")))
        return *m;
    // This number must be filled in and keep to the length limit; the format check above applies
    // to m_phone alone.
    if (isBlank(m_whatsapp))
        return QStringLiteral("رقم الواتس مطلوب");
    if (const auto m = checkLength(cleanLine(m_whatsapp), kPhoneMax, QStringLiteral("رقم الواتس")))
        return *m;
    return {};
}

QString FirstSetupScreenState::validateStep2() const
{
    if (isBlank(m_churchName))
        return QStringLiteral("اسم الكنيسة مطلوب");
    const QString church = cleanLine(m_churchName);
    if (church.size() < 3)
        return QStringLiteral("اسم الكنيسة قصير جداً");
    if (const auto m = checkLength(church, kNameMax, QStringLiteral("اسم الكنيسة")))
        return *m;
    return {};
}

QString FirstSetupScreenState::validateStep3() const
{
    // The password is checked without cleaning, because it is also registered as typed. A cleaned
    // copy would be a different password.
    if (const auto m = Validators::validatePassword(m_password))
        return *m;
    if (const auto m = checkLength(m_password, kPasswordMax, QStringLiteral("كلمة المرور")))
        return *m;
    // Compared last, so a mismatch is reported only for a password that is acceptable in itself.
    if (m_confirmation != m_password)
        return QStringLiteral("كلمات المرور غير متطابقة");
    return {};
}

void FirstSetupScreenState::nextPage()
{
    if (busy())
        return;
    // Step 2 has no check here, and the limit below keeps it from moving on; its check belongs to
    // completeSetup().
    const QString problem = m_step == 0   ? validateStep1()
                            : m_step == 1 ? validateStep2()
                                          : QString();
    if (!problem.isEmpty()) {
        showError(problem, kShortMessageMs);
        return;
    }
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
    // Steps 0 and 1 are not checked again: the only way forward to the last step is nextPage(),
    // which checked them, also after going back.
    if (const QString problem = validateStep3(); !problem.isEmpty()) {
        showError(problem, kShortMessageMs);
        return;
    }
    runWhileBusy(
        [this] {
            // The password is kept exactly as typed; every other field as one
            // clean line.
            return auth().registerPriest(cleanLine(m_fullName).trimmed(),
                                         cleanLine(m_email).trimmed(), cleanLine(m_phone).trimmed(),
                                         cleanLine(m_whatsapp).trimmed(),
                                         cleanLine(m_churchName).trimmed(), m_password);
        },
        [this] {
            showMessage(QStringLiteral("✅ تم التسجيل بنجاح!"));
            navigate(AppRoutes::kDashboard, {}, PushAndRemoveAll);
        },
        {}, kShortMessageMs);
}
