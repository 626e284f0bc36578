/*
 * Fills the form from the logged-in priest, checks the name and the two numbers, and has
 * AuthService save them, with profileSaved as the sign of success. The checks and the save clean
 * the text with the same helper, so the length measured is that of the text stored.
 */
#include "edit_profile_screen_state.h"

#include "services/auth_service.h"
#include "utils/text_input.h"

namespace {
QString kept(const QString &typed)
{
    return TextInput::cleanLine(typed).trimmed();
}
} // namespace

EditProfileScreenState::EditProfileScreenState(QObject *parent, const ScreenCollaborators &with)
    : ScreenState(parent, with)
{
    whenReady([this] {
        if (const auto &priest = auth().currentPriest()) {
            m_fullName = priest->fullName;
            m_email = priest->email;
            m_phone = priest->phone;
            m_whatsapp = priest->whatsapp;
        }
    });
}

bool EditProfileScreenState::checkFields()
{
    using namespace TextInput;
    // A name of spaces or invisible characters is no name, as at registration.
    m_fullNameError = isBlank(m_fullName)
                          ? QStringLiteral("الاسم مطلوب")
                          : checkLength(kept(m_fullName), kNameMax, QStringLiteral("الاسم بالكامل"))
                                .value_or(QString());
    // The numbers have no blank check of their own, unlike the name; only their length is tested
    // here.
    m_phoneError =
        checkLength(kept(m_phone), kPhoneMax, QStringLiteral("رقم الهاتف")).value_or(QString());
    m_whatsappError = checkLength(kept(m_whatsapp), kPhoneMax, QStringLiteral("رقم الواتساب"))
                          .value_or(QString());
    // All three messages are worked out before the answer, so the view can show every problem at
    // once and a corrected field loses its old message.
    emit errorsChanged();
    return m_fullNameError.isEmpty() && m_phoneError.isEmpty() && m_whatsappError.isEmpty();
}

void EditProfileScreenState::updateProfile()
{
    if (busy())
        return;
    if (!checkFields())
        return;
    const QString fullName = kept(m_fullName);
    const QString phone = kept(m_phone);
    const QString whatsapp = kept(m_whatsapp);
    // The work captures the service and the cleaned copies instead of this screen, so it does not
    // read fields that can still be edited.
    AuthService *auth = &this->auth();
    runWhileBusy([auth, fullName, phone,
                  whatsapp] { return auth->updateProfile(fullName, phone, whatsapp); },
                 [this] { emit profileSaved(); }, QStringLiteral("حدث خطأ: "));
}

void EditProfileScreenState::finish()
{
    close();
}
