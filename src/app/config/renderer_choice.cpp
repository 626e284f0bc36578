#include "renderer_choice.h"

#include "utils/log.h"

#include <QDir>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace RendererChoice {

namespace {
bool gpuDevicePresent()
{
#if defined(Q_OS_LINUX)
    // Render nodes (renderD128…) and the older card nodes are character
    // devices: QDir lists them only with System.
    const QStringList nodes = QDir(QStringLiteral("/dev/dri"))
                                  .entryList({QStringLiteral("renderD*"), QStringLiteral("card*")},
                                             QDir::System | QDir::Files);
    return !nodes.isEmpty();
#else
    return true;
#endif
}

bool flagSet(const char *name)
{
    const QByteArray value = qgetenv(name).trimmed();
    return !value.isEmpty() && value != "0" && value.compare("false", Qt::CaseInsensitive) != 0;
}
} // namespace

Facts thisMachine()
{
    Facts facts;
    facts.chosenInEnvironment = !qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") ||
                                !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND");
    facts.softwareGlAsked = flagSet("LIBGL_ALWAYS_SOFTWARE");
    // The offscreen platform draws without OpenGL, whatever the machine has.
    facts.gpuPresent = gpuDevicePresent() && qgetenv("QT_QPA_PLATFORM") != "offscreen";
    return facts;
}

bool useSoftwareRenderer(const Facts &facts)
{
    if (facts.chosenInEnvironment)
        return false;
    return facts.softwareGlAsked || !facts.gpuPresent;
}

void apply()
{
    if (!useSoftwareRenderer(thisMachine()))
        return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    logLine(QStringLiteral("🖼️ Renderer => software"));
}

bool softwareRendererInUse()
{
    // QQuickWindow::graphicsApi() still answers OpenGL once the software
    // backend is asked for; the backend's name is what is kept.
    return QQuickWindow::sceneGraphBackend() == QLatin1String("software") ||
           qgetenv("QT_QUICK_BACKEND") == "software";
}

} // namespace RendererChoice
