/*
 * Shows AuthService's lapsed session as a question and carries out the answer. Whether it is open
 * and whom it names are read from the service each time; only the typed password, its visibility,
 * the error and the busy mark live here. The service's signals start the question afresh,
 * whichever screen caused them.
 */
#include "session_lapse_state.h"

#include "config/app_routes.h"
#include "services/auth_service.h"

SessionLapseState::SessionLapseState(QObject *parent, const ScreenCollaborators &with)
    : ScreenState(parent, with)
{
    whenReady([this] {
        auto &auth = this->auth();
        auto restart = [this] {
            // Clears what was typed, so no password is carried over to another priest's question.
            m_password.clear();
            m_passwordVisible = false;
            emit fieldsChanged();
            setError({});
            emit lapsedChanged();
        };
        connect(&auth, &AuthService::sessionLapsed, this, restart);
        connect(&auth, &AuthService::sessionResumed, this, restart);
        // Logout from anywhere, or another priest: no question is left open.
        connect(&auth, &AuthService::currentPriestChanged, this, restart);
        connect(&auth, &AuthService::storeProblem, this,
                [this](const QString &text) { showError(text); });
    });
}

bool SessionLapseState::lapsed() const
{
    return auth().isSessionLapsed();
}

QString SessionLapseState::priestName() const
{
    const auto &priest = auth().lapsedPriest();
    return priest ? priest->fullName : QString();
}

void SessionLapseState::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

void SessionLapseState::continueSession()
{
    if (busy() || !lapsed())
        return;
    if (m_password.isEmpty()) {
        setError(QStringLiteral("كلمة المرور مطلوبة"));
        return;
    }
    setBusy(true);
    // Success only ends the busy mark here; the fields are cleared through the sessionResumed
    // connection.
    guard(auth().resumeSession(m_password))
        .then(this, [this] { setBusy(false); })
        .onFailed(this, [this] {
            // Without this the busy check would refuse another attempt.
            setBusy(false);
            setError(failureText(std::current_exception(), {}));
        });
}

void SessionLapseState::logout()
{
    if (busy())
        return;
    setBusy(true);
    guard(auth().logout())
        .then(this,
              [this] {
                  setBusy(false);
                  navigate(AppRoutes::kLogin, {}, PushAndRemoveAll);
              })
        .onFailed(this, [this] {
            setBusy(false);
            showError(failureText(std::current_exception(), {}));
            // A failed logout leads to the login screen too, after its error is shown.
            navigate(AppRoutes::kLogin, {}, PushAndRemoveAll);
        });
}
