/*
 * Ties the services, the providers and the file choice of a run together and hands them to screen
 * states as one bundle. attach() stores the context on a QML engine, and of() finds it again from
 * the engine or from an object that engine made.
 */
#include "app_context.h"

#include "services/app_services.h"

#include <QQmlEngine>

namespace {
// The engine's dynamic property that holds its context.
constexpr char kEngineProperty[] = "qelvoraAppContext";
} // namespace

AppContext::AppContext(AppServices &services, FileChoice *fileChoice, int dayCheckMs,
                       QObject *parent)
    : QObject(parent), m_services(services),
      m_fileChoice(fileChoice ? fileChoice : &m_windowChoice),
      m_providers(services.database(), services.auth(), nullptr, dayCheckMs)
{}

AppContext::~AppContext() = default;

DatabaseService &AppContext::database()
{
    return m_services.database();
}

AuthService &AppContext::auth()
{
    return m_services.auth();
}

SecureStorageService &AppContext::secureStorage()
{
    return m_services.secureStorage();
}

ScreenCollaborators AppContext::collaborators()
{
    ScreenCollaborators with;
    with.database = &database();
    with.auth = &auth();
    with.secureStorage = &secureStorage();
    with.providers = &m_providers;
    with.fileChoice = m_fileChoice;
    return with;
}

void AppContext::attach(QQmlEngine &engine)
{
    // Stored as a QObject pointer because of() reads that exact type back. The engine does not own
    // the context.
    engine.setProperty(kEngineProperty, QVariant::fromValue(static_cast<QObject *>(this)));
}

AppContext *AppContext::of(const QQmlEngine *engine)
{
    if (!engine)
        return nullptr;
    // An engine without the property yields a null pointer here, and qobject_cast passes it on as
    // null.
    return qobject_cast<AppContext *>(engine->property(kEngineProperty).value<QObject *>());
}

AppContext *AppContext::of(const QObject *object)
{
    return of(qmlEngine(object));
}
