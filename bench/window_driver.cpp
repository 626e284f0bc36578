// The Qelvora side of bench/window.sh: the application's window over a full
// register (see statistics_register.h). It starts as the application does, on
// the splash screen, and takes its first frame there; then, in place of the
// splash's session check and the login, the register's priest is logged in and
// the dashboard opened. It prints the figures of window_figures.h, the last one
// with the register list of the priest's 2,000 confessors open. The register is written first by a process of
// its own, so that neither its time nor its memory counts here:
//   window_driver --fill <empty folder>
//   xvfb-run -a -s "-screen 0 1400x900x24" build/<dir>/bench/window_driver <folder> [idle seconds]
#include "bench_services.h"
#include "context/app_context.h"
#include "config/my_app.h"
#include "models/priest.h"
#include "providers/providers.h"
#include "services/auth_service.h"
#include "statistics_register.h"
#include "window_figures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(QelvoraPlugin)

namespace {
const QString kPriestEmail = QStringLiteral("a@example.com");

int fill(int argc, char *argv[], const QString &folder)
{
    QCoreApplication app(argc, argv);
    if (!QDir(folder).isEmpty()) {
        std::printf("error %s is not an empty folder\n", qPrintable(folder));
        return 1;
    }
    qputenv("APPDATA", QFile::encodeName(folder));
    const qint64 priestId = StatisticsRegister::fill(benchClock().now());
    const auto priest = benchServices().database().getPriestByEmail(kPriestEmail).result();
    return priest && priest->id == priestId ? 0 : 1;
}

QObject *currentPage(QObject *stack)
{
    return stack ? stack->property("currentItem").value<QObject *>() : nullptr;
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc > 2 && qstrcmp(argv[1], "--fill") == 0)
        return fill(argc, argv, QFile::decodeName(argv[2]));
    if (argc < 2) {
        std::printf("usage: window_driver --fill <empty folder> | <filled folder> [seconds]\n");
        return 2;
    }

    MyApp::prepare();
    QGuiApplication app(argc, argv);
    MyApp::configure(app);
    qputenv("APPDATA", QFile::encodeName(QFile::decodeName(argv[1])));
    const int idleSeconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 20;

    AppContext context(benchServices());
    QQmlApplicationEngine engine;
    context.attach(engine);
    MyApp::configureEngine(engine);
    engine.load(QUrl(QStringLiteral("qrc:/Qelvora/Main.qml")));
    // The way from the splash to the dashboard, and the dashboard's own way to
    // the register list.
    engine.loadData("import QtQml\nimport Qelvora\nQtObject {\n"
                    "  function home() { Navigator.pushNamedAndRemoveAll(\"/dashboard\") }\n"
                    "  function open(route) { Navigator.pushNamed(route) }\n}");
    if (engine.rootObjects().size() < 2)
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().at(0));
    QObject *navigator = engine.rootObjects().at(1);
    QObject *stack =
        window ? window->findChild<QObject *>(QStringLiteral("navigationStack")) : nullptr;
    if (!stack) {
        std::printf("error no window or navigation stack\n");
        return 1;
    }

    const auto listShown = [stack] {
        QObject *page = currentPage(stack);
        if (!page || page->objectName() != QLatin1String("confessorsListScreen"))
            return false;
        const auto *list = page->findChild<QObject *>(QStringLiteral("confessorsList"));
        return list && list->property("visible").toBool() &&
               list->property("count").toInt() == StatisticsRegister::kConfessors;
    };

    WindowFigures::Hooks hooks;
    // In place of the session check and the login: the register's priest.
    hooks.started = [navigator, folder = QString::fromLocal8Bit(argv[1])] {
        const auto priest = benchServices().database().getPriestByEmail(kPriestEmail).result();
        if (!priest) {
            std::printf("error no register in %s (window_driver --fill it first)\n",
                        qPrintable(folder));
            std::fflush(stdout);
            QCoreApplication::exit(1);
            return;
        }
        benchServices().auth().setCurrentPriest(*priest);
        QMetaObject::invokeMethod(navigator, "home");
    };
    hooks.dashboardShown = [stack, &context] {
        QObject *page = currentPage(stack);
        const Provider *figures = context.providers().statisticsProvider();
        return page && page->objectName() == QLatin1String("dashboardScreen") &&
               figures->status() == Provider::Data &&
               figures->value().value<StatisticsSnapshot>().totalConfessions ==
                   StatisticsRegister::kConfessions;
    };
    hooks.openRegister = [window, navigator, listShown](std::function<void()> shown) {
        // Shown once a frame has been drawn with the whole list in it.
        auto *watch = new QObject(window);
        QObject::connect(window, &QQuickWindow::frameSwapped, watch,
                         [watch, listShown, shown, done = false]() mutable {
                             // A frame already queued may still arrive once the
                             // watch is going.
                             if (done || !listShown())
                                 return;
                             done = true;
                             watch->deleteLater();
                             shown();
                         });
        QMetaObject::invokeMethod(navigator, "open",
                                  Q_ARG(QVariant, QStringLiteral("/confessors")));
    };
    hooks.registerShown = listShown;
    WindowFigures::run(window, idleSeconds, hooks);
    return app.exec();
}
