// Runs the screen tests (Qt Quick Test) with the application's module, style,
// locale and fonts, and a TestHelper singleton that prepares the data.
#include "config/my_app.h"
#include "test_context.h"
#include "test_helper.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include <csignal>
#include <execinfo.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(QelvoraPlugin)

namespace {
// Quick Test installs no handler of its own: a crash on a build machine would
// otherwise leave nothing but "SegFault" to go on.
void printStackAndDie(int sig)
{
    static const char heading[] = "\n=== fatal signal, stack ===\n";
    (void)!write(STDERR_FILENO, heading, sizeof heading - 1);
    void *frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}
} // namespace

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
#ifndef __SANITIZE_ADDRESS__ // the sanitizer's own report says more
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            std::signal(sig, printStackAndDie);
#endif
        MyApp::prepare();
        MyApp::configure(*qGuiApp);
        TestHelper::prepareProcess();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        TestSupport::context().attach(*engine);
        MyApp::configureEngine(*engine);
        static RecordingNetworkFactory network;
        engine->setNetworkAccessManagerFactory(&network);
        qmlRegisterSingletonInstance("QelvoraTest", 1, 0, "TestHelper", new TestHelper(engine));
        qmlRegisterType<ProbeScreenState>("QelvoraTest", 1, 0, "ProbeScreenState");
    }
};

QUICK_TEST_MAIN_WITH_SETUP(qelvora_ui, Setup)

#include "ui_test_main.moc"
