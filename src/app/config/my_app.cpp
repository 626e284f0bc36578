/*
 * Prepares a Qt Quick process in three steps that must run in order: prepare() before the
 * QGuiApplication is constructed, configure() on that object, and configureEngine() before the
 * engine loads QML that needs the import path or image provider. The first step works largely
 * through environment variables and static settings, because the platform theme is chosen while
 * the application object is being built. A file-level flag carries one fact from the first step to
 * the second: whether the theme variable was set here and has to be removed again.
 */
#include "my_app.h"

#include "renderer_choice.h"
#include "utils/clock.h"
#include "utils/log.h"
#include "widgets/common/hidden_text_accessibility.h"
#include "widgets/common/key_activation.h"
#include "widgets/common/shadow_images.h"
#include "widgets/common/software_elevation.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTranslator>

#ifdef QELVORA_FILE_CHOOSER_PORTAL
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

#include <utility>

namespace MyApp {

namespace {
// Set by prepare() for the QGuiApplication only, not for the programs it starts.
bool g_portalThemeSet = false;

// How long the start waits for a portal that D-Bus has to start first.
constexpr int kPortalWaitMs = 3000;

void useFileChooserPortalWhenOffered()
{
#ifdef QELVORA_FILE_CHOOSER_PORTAL
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME"))
        return; // the user's own choice
    // The plugin file is checked first, so a system without it never pays for the D-Bus call,
    // which may block for up to 3 seconds.
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/platformthemes/libqxdgdesktopportal.so");
    // Qt's portal theme sends every file dialog to the portal, present or not.
    const bool offered = QFileInfo::exists(plugin) && fileChooserPortalVersion(kPortalWaitMs) > 0;
    logLine(QStringLiteral("📂 File Chooser => ") +
            (offered ? QStringLiteral("xdg-desktop-portal") : QStringLiteral("Qt")));
    if (offered) {
        qputenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
        g_portalThemeSet = true;
    }
#endif
}
} // namespace

// Returns 0 for every kind of failure (no bus, no connection, an error reply, a timeout), so a
// caller only has to test for a value above 0.
unsigned fileChooserPortalVersion(int timeoutMs)
{
#ifdef QELVORA_FILE_CHOOSER_PORTAL
    // Without a session bus libdbus would try to start one (dbus-launch).
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // With no address set, the bus is expected at its usual socket: for
    // XDG_RUNTIME_DIR=/run/user/1000, that is /run/user/1000/bus.
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") &&
        (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"))))
        return 0;
    const QString name = QStringLiteral("qelvora_portal_probe");
    unsigned version = 0;
    {
        // The handle lives in its own block so that it is gone before disconnectFromBus() below; a
        // handle still alive would keep the private connection open.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (bus.isConnected()) {
            QDBusMessage get = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.portal.Desktop"),
                QStringLiteral("/org/freedesktop/portal/desktop"),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            get << QStringLiteral("org.freedesktop.portal.FileChooser") << QStringLiteral("version");
            const QDBusMessage reply = bus.call(get, QDBus::Block, timeoutMs);
            // A timeout arrives as an error message and leaves the version at 0. Properties.Get
            // wraps its value in a D-Bus variant, hence the two steps of unwrapping.
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                version = qvariant_cast<QDBusVariant>(reply.arguments().constFirst())
                              .variant()
                              .toUInt();
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return version;
#else
    Q_UNUSED(timeoutMs);
    return 0;
#endif
}

void prepare()
{
    Clock::cacheSystemTimeZone();
    useFileChooserPortalWhenOffered();
    // Wayland matches the window to its menu entry (and icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.qelvora.Qelvora"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    RendererChoice::apply();
    // Always the light theme, whatever the system prefers.
    qputenv("QT_QUICK_CONTROLS_MATERIAL_THEME", "Light");
}

namespace {
// Registers every bundled font file, without stopping at the first match, so that all the weights
// of the family are available. A file Qt cannot load gives a negative id and is skipped. The
// fallback is only a name: it is not checked to be installed.
QString loadFonts()
{
    QString family;
    QDirIterator it(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")});
    while (it.hasNext()) {
        const QString file = it.next();
        const int id = QFontDatabase::addApplicationFont(file);
        if (id < 0)
            continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.contains(QStringLiteral("Tajawal")))
            family = QStringLiteral("Tajawal");
    }
    if (family.isEmpty()) {
        family = QStringLiteral("Noto Sans Arabic");
        logLine(QStringLiteral("⚠️ FONT => Tajawal not bundled, using ") + family);
    }
    return family;
}

// Qt's own file dialog shows two labels that Qt's Arabic translation lacks.
class FileDialogTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // The base class reports a translator without a loaded file as empty, and installTranslator()
    // returns false for an empty one.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *,
                      int) const override
    {
        // A null string means "not found here", so Qt goes on to the next translator.
        if (qstrcmp(context, "FileDialog") != 0)
            return {};
        if (qstrcmp(sourceText, "File name") == 0)
            return QStringLiteral("اسم الملف");
        if (qstrcmp(sourceText, "Filter") == 0)
            return QStringLiteral("نوع الملف");
        return {};
    }
};

// Qt asks the translator installed last first, so the file dialog's two labels are looked up
// before Qt's own catalogues. Those kept belong to the application; one whose file fails to load
// is deleted, and its texts stay untranslated.
void loadTranslations(QGuiApplication &app)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *name : {"qtbase_ar", "qtdeclarative_ar"}) {
        auto *translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(name), dir))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
    QCoreApplication::installTranslator(new FileDialogTexts(&app));
}
} // namespace

void configure(QGuiApplication &app)
{
    // The application object has read the variable by now. The flag is true only if prepare() set
    // it, so a value from the user's environment is left alone.
    if (std::exchange(g_portalThemeSet, false))
        qunsetenv("QT_QPA_PLATFORMTHEME");
    app.setApplicationName(QStringLiteral("Qelvora"));
    app.setApplicationDisplayName(QStringLiteral("تطبيق قلفورا"));
    app.setOrganizationName(QStringLiteral("Qelvora"));
    // The project's version in CMake, the one number every part of the build shows.
    app.setApplicationVersion(QStringLiteral(QELVORA_VERSION));

    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    loadTranslations(app);
    app.setLayoutDirection(Qt::RightToLeft);

    QFont font(loadFonts());
    font.setPixelSize(14);
    app.setFont(font);

    KeyActivation::install(app);
    HiddenTextAccessibility::install();
}

void configureEngine(QQmlEngine &engine)
{
    // Lets an import of Qelvora resolve to the module folder qrc:/Qelvora in the resources.
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The engine takes ownership of the provider.
    engine.addImageProvider(ShadowImages::kProviderName, new ShadowImages::Provider);
    if (RendererChoice::softwareRendererInUse())
        SoftwareElevation::install(engine);
}

} // namespace MyApp
