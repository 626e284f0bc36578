#include "config/my_app.h"
#include "context/app_context.h"
#include "services/app_services.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(QelvoraPlugin)

int main(int argc, char *argv[])
{
    MyApp::prepare();
    QGuiApplication app(argc, argv);

    // A missing or broken SQLite ends the run here, before any window.
    if (const auto error = DatabaseService::probeSqlite()) {
        std::fprintf(stderr, "%s\n", error->toUtf8().constData());
        return 1;
    }

    MyApp::configure(app);
    AppServices services;
    AppContext context(services);
    QQmlApplicationEngine engine;
    context.attach(engine);
    MyApp::configureEngine(engine);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    // Statements still under way finish before the connection closes, and none
    // starts after it.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app,
                     [&services] { services.database().shutdown(); });
    engine.load(QUrl(QStringLiteral("qrc:/Qelvora/Main.qml")));
    return app.exec();
}
