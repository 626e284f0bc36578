/*
 * Checks the typed fields, then replaces the stored password in two asynchronous steps.
 * checkFields fills the error strings and gates changePassword, which has the database verify the
 * current password and, if it matches, issue the update. The busy check keeps a second press from
 * starting another change, and passwordChanged is emitted after the update reports success.
 */
#include "change_password_screen_state.h"

#include "services/auth_service.h"
#include "services/database_service.h"
#include "utils/futures.h"
#include "utils/validators.h"

std::optional<QString> ChangePasswordScreenState::newPasswordProblem(const QString &typed)
{
    const QString password = typed.trimmed();
    if (password.isEmpty())
        return QStringLiteral("أدخل كلمة المرور الجديدة");
    return Validators::validatePassword(password);
}

bool ChangePasswordScreenState::checkFields()
{
    m_currentError = m_current.isEmpty() ? QStringLiteral("أدخل كلمة المرور الحالية") : QString();
    // No problem becomes an empty string, which the return below reads as a pass.
    m_newError = newPasswordProblem(m_new).value_or(QString());
    m_confirmationError =
        m_confirmation != m_new ? QStringLiteral("كلمتا المرور غير متطابقتين") : QString();
    emit errorsChanged();
    return m_currentError.isEmpty() && m_newError.isEmpty() && m_confirmationError.isEmpty();
}

void ChangePasswordScreenState::changePassword()
{
    if (busy())
        return;
    if (!checkFields())
        return;
    const auto &priest = auth().currentPriest();
    if (!priest || !priest->id)
        return;
    const qint64 id = *priest->id;
    // Copied before the work starts, so that edits to the fields meanwhile can't alter what is
    // verified and stored.
    const QString current = m_current.trimmed();
    const QString next = m_new.trimmed();
    DatabaseService *db = &database();
    runWhileBusy(
        [db, id, current, next] {
            // The update is issued from the main thread, whatever became of the
            // screen meanwhile.
            return db->verifyCurrentPassword(current, id)
                .then(mainThreadContext(),
                      [db, id, next](bool verified) {
                          // Throwing here leaves the update unissued and ends the chain as a
                          // failure.
                          if (!verified)
                              throw ScreenMessage(QStringLiteral("كلمة المرور الحالية غير صحيحة"));
                          return db->updatePriestPassword(id, next);
                      })
                .unwrap()
                .then([](bool changed) {
                    if (!changed)
                        throw ScreenMessage(QStringLiteral("حدث خطأ أثناء تحديث كلمة المرور"));
                });
        },
        [this] { emit passwordChanged(); }, QStringLiteral("حدث خطأ: "));
}

void ChangePasswordScreenState::finish()
{
    close();
}
