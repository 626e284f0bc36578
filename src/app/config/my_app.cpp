#include "my_app.h"

#include "utils/clock.h"
#include "utils/log.h"
#include "widgets/common/hidden_text_accessibility.h"
#include "widgets/common/key_activation.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTranslator>

namespace MyApp {

void prepare()
{
    Clock::cacheSystemTimeZone();
    // Wayland matches the window to its menu entry (and icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.qelvora.Qelvora"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Always the light theme, whatever the system prefers.
    qputenv("QT_QUICK_CONTROLS_MATERIAL_THEME", "Light");
}

namespace {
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
}
} // namespace

void configure(QGuiApplication &app)
{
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
    engine.addImportPath(QStringLiteral("qrc:/"));
}

} // namespace MyApp
