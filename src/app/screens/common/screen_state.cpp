/*
 * Carries what the screens' states share: their collaborators, set-up that waits for them, and
 * requests to the view, which go out as signals. A state without a complete set of collaborators
 * queues its set-up until classBegin() fetches them from the engine's context. A screen opened for
 * a result gets a request number, under which its handler waits until deliverResult() takes it out
 * or screenClosed() drops it.
 */
#include "screen_state.h"

#include "context/app_context.h"
#include "providers/providers.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/secure_storage_service.h"
#include "whatsapp_sender.h"

ScreenState::ScreenState(QObject *parent, const ScreenCollaborators &with)
    : QObject(parent), m_with(with)
{}

ScreenState::~ScreenState() = default;

void ScreenState::whenReady(std::function<void()> setUp)
{
    if (m_with.complete())
        setUp();
    else
        m_setUp.push_back(std::move(setUp));
}

void ScreenState::classBegin()
{
    if (!m_with.complete()) {
        AppContext *context = AppContext::of(this);
        if (!context)
            qFatal("%s: made by a QML engine without an application context",
                   metaObject()->className());
        m_with = context->collaborators();
    }
    // The queue is emptied before it runs, so no step runs twice; the steps keep the order in
    // which they were added.
    for (auto &setUp : std::exchange(m_setUp, {}))
        setUp();
}

void ScreenState::navigate(const QString &route, const QVariantMap &arguments, NavigationMode mode)
{
    // Request 0 means that no answer is wanted; openForResult() counts up before use, so its
    // numbers start at 1.
    emit navigationRequested(route, arguments, mode, 0);
}

void ScreenState::openForResult(const QString &route, const QVariantMap &arguments,
                                ResultHandler onResult)
{
    if (m_closed)
        return;
    const int requestId = ++m_lastRequest;
    m_pendingResults.insert(requestId, std::move(onResult));
    emit navigationRequested(route, arguments, Push, requestId);
}

void ScreenState::deliverResult(int requestId, const QVariant &result)
{
    if (m_closed)
        return;
    // Taken out first: an answer arrives once, and the handler may open again.
    const ResultHandler handler = m_pendingResults.take(requestId);
    // An unknown or already answered number yields an empty handler, and the result is dropped.
    if (handler)
        handler(result);
}

void ScreenState::screenClosed()
{
    m_closed = true;
    // Releases the handlers along with whatever they captured.
    m_pendingResults.clear();
}

void ScreenState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void ScreenState::showMessage(const QString &text, const QColor &color, int durationMs)
{
    emit message(text, color, durationMs);
}

void ScreenState::showError(const QString &text, int durationMs)
{
    emit message(text, kFailure, durationMs);
}

void ScreenState::close(const QVariant &result)
{
    emit closeRequested(result);
}

bool ScreenState::sendWhatsApp(const QString &whatsapp, WhatsAppLink::NumberStyle style,
                               const QString &text, const QString &noNumberMessage)
{
    switch (WhatsAppSender::send(whatsapp, style, text)) {
    case WhatsAppSender::Outcome::Opened:
        return true;
    case WhatsAppSender::Outcome::NoNumber:
        showMessage(noNumberMessage, kWarning);
        return false;
    case WhatsAppSender::Outcome::Failed:
        emit infoRequested(WhatsAppSender::failureTitle(), WhatsAppSender::failureText());
        return false;
    }
    return false;
}

QString ScreenState::failureText(const std::exception_ptr &error, const QString &prefix)
{
    // Rethrowing is how the stored error's type is found out, so `error` must not be null.
    // Anything but a ScreenMessage falls through the empty catch to the prefixed text.
    try {
        std::rethrow_exception(error);
    } catch (const ScreenMessage &m) {
        return m.message();
    } catch (...) {
    }
    return prefix + errorText(error);
}

namespace {
template <class T> T &given(T *collaborator, const QObject *state)
{
    // Stops the run with the state's class name instead of binding a reference to a null pointer.
    if (!collaborator)
        qFatal("%s: used before its collaborators were given", state->metaObject()->className());
    return *collaborator;
}
} // namespace

DatabaseService &ScreenState::database() const
{
    return given(m_with.database, this);
}

AuthService &ScreenState::auth() const
{
    return given(m_with.auth, this);
}

SecureStorageService &ScreenState::secureStorage() const
{
    return given(m_with.secureStorage, this);
}

Providers &ScreenState::providers() const
{
    return given(m_with.providers, this);
}

FileChoice &ScreenState::fileChoice() const
{
    return given(m_with.fileChoice, this);
}

DateTime ScreenState::now() const
{
    // Needs the database collaborator, so a constructor may call this only through whenReady().
    return database().clock().now();
}
