// The bare side of bench/window.sh: Qt alone, with the style, theme, locale and
// direction Qelvora sets, showing BareWindow.qml; it prints the figures the
// Qelvora driver prints (window_figures.h), so the two compare line by line.
// Needs a display, e.g.
//   xvfb-run -a -s "-screen 0 1400x900x24" build/<dir>/bench/bare_window [idle seconds]
#include "window_figures.h"

#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

int main(int argc, char *argv[])
{
    // As Qelvora's start does, before the application exists.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    qputenv("QT_QUICK_CONTROLS_MATERIAL_THEME", "Light");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    app.setLayoutDirection(Qt::RightToLeft);
    const int idleSeconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20;

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/bench/BareWindow.qml")));
    auto *window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    // Nothing to open: each figure is taken at the moment the driver takes it.
    WindowFigures::run(window, idleSeconds, {});
    return app.exec();
}
