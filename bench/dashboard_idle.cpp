// The dashboard left open over a full register (see statistics_register.h): the
// CPU time of the whole process (interface, rendering and database worker) over a
// minute, as a share of one core. Needs a display, e.g.
//   xvfb-run -a -s "-screen 0 1400x900x24" build/<dir>/bench/dashboard_idle [seconds]
#include "bench_services.h"
#include "context/app_context.h"
#include "config/my_app.h"
#include "models/priest.h"
#include "models/statistics_snapshot.h"
#include "providers/providers.h"
#include "services/auth_service.h"
#include "statistics_register.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/resource.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(QelvoraPlugin)

namespace {
// User and system time of every thread of the process, in seconds.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
} // namespace

int main(int argc, char *argv[])
{
    MyApp::prepare();
    QGuiApplication app(argc, argv);
    MyApp::configure(app);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 60;

    QTemporaryDir appData;
    qputenv("APPDATA", appData.path().toUtf8());
    const qint64 priestId = StatisticsRegister::fill(benchClock().now());
    benchServices().auth().setCurrentPriest(
        *benchServices().database().getPriestById(priestId).result());

    AppContext context(benchServices());
    QQmlApplicationEngine engine;
    context.attach(engine);
    MyApp::configureEngine(engine);
    engine.load(QUrl(QStringLiteral("qrc:/Qelvora/Main.qml")));
    engine.loadData(
        "import QtQml\nimport Qelvora\n"
        "QtObject { Component.onCompleted: Navigator.pushNamedAndRemoveAll(\"/dashboard\") }");
    if (engine.rootObjects().size() < 2)
        return 1;

    // Measured after the screen has settled (first snapshots, opening refresh).
    double cpuAtStart = 0;
    QElapsedTimer wall;
    QTimer::singleShot(5000, &app, [&] {
        cpuAtStart = cpuSeconds();
        wall.start();
        QTimer::singleShot(seconds * 1000, &app, [&] {
            const double cpu = cpuSeconds() - cpuAtStart;
            const double elapsed = wall.elapsed() / 1000.0;
            // What was measured is the dashboard showing the full register.
            QObject *stack = engine.rootObjects().first()->findChild<QObject *>(
                QStringLiteral("navigationStack"));
            const auto *page = stack->property("currentItem").value<QObject *>();
            const Provider *figures = context.providers().statisticsProvider();
            if (!page || page->objectName() != QStringLiteral("dashboardScreen") ||
                figures->status() != Provider::Data ||
                figures->value().value<StatisticsSnapshot>().totalConfessions !=
                    StatisticsRegister::kConfessions) {
                std::printf("the dashboard was not showing the register\n");
                QCoreApplication::exit(1);
                return;
            }
            std::printf("dashboard open %.1f s: %.3f s CPU = %.2f %% of one core\n", elapsed, cpu,
                        100.0 * cpu / elapsed);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
    return app.exec();
}
