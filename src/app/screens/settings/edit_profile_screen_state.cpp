/*
 * Loads the logged-in priest into the form, validates the edits and saves them to the database,
 * then to AuthService. The constructor copies the priest's values into the members the view edits;
 * updateProfile runs checkFields, cleans the values and starts the save. The priest in memory
 * changes last, after the database has reported a changed row.
 */
#include "edit_profile_screen_state.h"

#include "services/auth_service.h"
#include "services/database_service.h"
#include "utils/futures.h"
#include "utils/text_input.h"

namespace {
QString kept(const QString &typed)
{
    // Trimming comes last, so that spaces left at the ends by the cleaning go too. checkFields and
    // updateProfile share this form, so the length measured is the length saved.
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
    // The numbers have no blank check of their own, unlike the name.
    m_phoneError =
        checkLength(kept(m_phone), kPhoneMax, QStringLiteral("رقم الهاتف")).value_or(QString());
    m_whatsappError = checkLength(kept(m_whatsapp), kPhoneMax, QStringLiteral("رقم الواتساب"))
                          .value_or(QString());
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
    DatabaseService *db = &database();
    AuthService *auth = &this->auth();
    runWhileBusy(
        [db, auth, fullName, phone, whatsapp] {
            // Checked inside the task, so that a missing login raises an error instead of ending
            // the press silently.
            const auto &priest = auth->currentPriest();
            if (!priest || !priest->id)
                throw AppException(QStringLiteral("لا يوجد كاهن مسجل الدخول"));
            const qint64 id = *priest->id;
            // The priest held in memory follows the file even if the screen has
            // closed meanwhile.
            return db->updatePriestProfile(id, fullName, phone, whatsapp)
                .then(mainThreadContext(), [auth, id, fullName, phone, whatsapp](int changed) {
                    // No row was updated for this id. Throwing skips applyProfile, so memory does
                    // not take values the file lacks.
                    if (changed == 0)
                        throw AppException(QStringLiteral("لم يعد حساب الكاهن موجودًا"));
                    auth->applyProfile(id, fullName, phone, whatsapp);
                });
        },
        [this] { emit profileSaved(); }, QStringLiteral("حدث خطأ: "));
}

void EditProfileScreenState::finish()
{
    close();
}
