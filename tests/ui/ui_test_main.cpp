// Runs the screen tests (Qt Quick Test) with the application's module, style,
// locale and fonts, and a TestHelper singleton that prepares the data.
#include "config/my_app.h"
#include "test_helper.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(QelvoraPlugin)

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        MyApp::prepare();
        MyApp::configure(*qGuiApp);
        TestHelper::prepareProcess();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        MyApp::configureEngine(*engine);
        static RecordingNetworkFactory network;
        engine->setNetworkAccessManagerFactory(&network);
        qmlRegisterSingletonInstance("QelvoraTest", 1, 0, "TestHelper", new TestHelper(engine));
        qmlRegisterType<ProbeScreenState>("QelvoraTest", 1, 0, "ProbeScreenState");
    }
};

QUICK_TEST_MAIN_WITH_SETUP(qelvora_ui, Setup)

#include "ui_test_main.moc"
