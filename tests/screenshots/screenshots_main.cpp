// Renders the screens of the application in a real window and saves each as a PNG:
//   qelvora_screenshots <output-folder> [scenario-name-filter]
// The scenarios live in Driver.qml; they build their own small fixture database.
#include "config/my_app.h"
#include "test_context.h"
#include "test_helper.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be named in the code, or its types may not be registered.
Q_IMPORT_QML_PLUGIN(QelvoraPlugin)

// Saves the window's picture under a name.
class Shooter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString filter MEMBER m_filter CONSTANT)
public:
    // The parent owns the object; main() passes the engine.
    Shooter(QString folder, QString filter, QObject *parent)
        : QObject(parent), m_folder(std::move(folder)), m_filter(std::move(filter))
    {}

    Q_INVOKABLE bool grab(const QString &name)
    {
        // The first top-level window is the fallback, null if there is none or it is no
        // QQuickWindow. A visible "mainWindow" replaces it.
        auto *window = qobject_cast<QQuickWindow *>(QGuiApplication::topLevelWindows().value(0));
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (auto *qw = qobject_cast<QQuickWindow *>(w);
                qw && qw->isVisible() && qw->objectName() == "mainWindow")
                window = qw;
        if (!window)
            return false;
        const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        // save() returns false when the file cannot be written, and the caller gets that result.
        const bool ok = window->grabWindow().save(path);
        qInfo().noquote() << (ok ? "saved" : "FAILED") << path;
        return ok;
    }

    // Ends the event loop that main() waits in, with exit code 0.
    Q_INVOKABLE void finish() { QCoreApplication::exit(0); }

private:
    QString m_folder;
    QString m_filter;
};

int main(int argc, char *argv[])
{
    MyApp::prepare();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name is the first argument, so fewer than two means no folder.
    if (args.size() < 2) {
        qCritical("usage: qelvora_screenshots <output-folder> [filter]");
        return 2;
    }
    QDir().mkpath(args.at(1));
    MyApp::configure(app);
    TestHelper::prepareProcess();

    QQmlApplicationEngine engine;
    TestSupport::context().attach(engine);
    MyApp::configureEngine(engine);
    auto *helper = new TestHelper(&engine);
    auto *shooter = new Shooter(args.at(1), args.value(2), &engine);
    // Registered before the driver is loaded, so that its import finds both objects.
    qmlRegisterSingletonInstance("QelvoraTest", 1, 0, "TestHelper", helper);
    qmlRegisterSingletonInstance("QelvoraTest", 1, 0, "Shooter", shooter);

    helper->resetAll();
    engine.load(QUrl(QStringLiteral("qrc:/Qelvora/Main.qml")));
    engine.load(QUrl::fromLocalFile(QStringLiteral(QELVORA_SCREENSHOT_DRIVER)));
    // A file that fails to load adds no root object, so fewer than two roots means the screens or
    // the driver are missing.
    if (engine.rootObjects().size() < 2)
        return 1;
    return app.exec();
}

#include "screenshots_main.moc"
