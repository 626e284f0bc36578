// The statistics and calendar screens opened from the dashboard over a full
// register (see statistics_register.h): from the tap to the first frame that
// shows the screen, and to the first frame that shows its figures (the bars, the
// days). Each screen
// is opened several times (the first time reads, later times show the kept
// reading while it is read again). Needs a display, e.g.
//   xvfb-run -a -s "-screen 0 1400x900x24" build/<dir>/bench/year_first_frame [rounds]
#include "bench_services.h"
#include "context/app_context.h"
#include "config/my_app.h"
#include "models/priest.h"
#include "services/auth_service.h"
#include "statistics_register.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <deque>
#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(QelvoraPlugin)

namespace {
struct Screen {
    const char *route;
    const char *page;
    const char *state;
    const char *statusProperty; // Loading is 0
};

const Screen kScreens[] = {
    {"/statistics", "statisticsScreen", "statisticsState", "yearStatus"},
    {"/calendar", "calendarScreen", "calendarState", "status"},
};

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}
} // namespace

int main(int argc, char *argv[])
{
    MyApp::prepare();
    QGuiApplication app(argc, argv);
    MyApp::configure(app);
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;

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
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    auto *stack = window ? window->findChild<QObject *>(QStringLiteral("navigationStack")) : nullptr;
    // The taps, as the dashboard's cards and the back button make them.
    engine.loadData("import QtQml\nimport Qelvora\nQtObject {\n"
                    "  Component.onCompleted: Navigator.pushNamedAndRemoveAll(\"/dashboard\")\n"
                    "  function open(route) { Navigator.pushNamed(route) }\n"
                    "  function back() { Navigator.pop() }\n}");
    QObject *navigator = engine.rootObjects().size() > 1 ? engine.rootObjects().at(1) : nullptr;
    if (!window || !stack || !navigator) {
        std::printf("no window, stack or navigator\n");
        return 1;
    }
    const auto push = [navigator](const char *route) {
        QMetaObject::invokeMethod(navigator, "open",
                                  Q_ARG(QVariant, QString::fromLatin1(route)));
    };
    const auto pop = [navigator] { QMetaObject::invokeMethod(navigator, "back"); };

    QList<double> made[2], shown[2], filled[2];
    int screen = 0;
    int round = 0;
    QElapsedTimer sinceTap;
    bool waiting = false;
    bool sawPage = false;
    bool sawMade = false;

    std::function<void()> tap = [&] {
        if (round == rounds) {
            round = 0;
            if (++screen == 2) {
                for (int s = 0; s < 2; ++s)
                    std::printf("%-12s page made: first %.1f ms, median %.1f ms; first frame: first %.1f ms, "
                                "median %.1f ms; with figures: first %.1f ms, median %.1f ms "
                                "(%d rounds)\n",
                                kScreens[s].route, made[s].first(), median(made[s]), shown[s].first(),
                                median(shown[s]), filled[s].first(), median(filled[s]), rounds);
                std::fflush(stdout);
                QCoreApplication::exit(0);
                return;
            }
        }
        sawPage = false;
        sawMade = false;
        waiting = true;
        sinceTap.start();
        push(kScreens[screen].route);
    };

    // What each frame holds is decided as it is prepared (after the animations,
    // before the scene is handed to the renderer); the frames reach the screen
    // in the same order. The page made and in its first frame: what is left is
    // drawing it.
    enum Holds { Other, Page, Figures };
    std::deque<Holds> prepared;
    QObject::connect(window, &QQuickWindow::afterAnimating, &app, [&] {
        auto *page = stack->property("currentItem").value<QObject *>();
        if (!waiting || !page || page->objectName() != QLatin1String(kScreens[screen].page)) {
            prepared.push_back(Other);
            return;
        }
        if (!sawMade) {
            sawMade = true;
            made[screen].append(sinceTap.nsecsElapsed() / 1e6);
        }
        auto *state = page->findChild<QObject *>(QLatin1String(kScreens[screen].state));
        // The bars and the days are made once the page is framed.
        const bool figures = state && state->property(kScreens[screen].statusProperty).toInt() != 0
                             && page->property("framed").toBool();
        prepared.push_back(figures ? Figures : Page);
    });
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        if (prepared.empty())
            return;
        const Holds holds = prepared.front();
        prepared.pop_front();
        if (!waiting || holds == Other)
            return;
        const double ms = sinceTap.nsecsElapsed() / 1e6;
        if (!sawPage) {
            sawPage = true;
            shown[screen].append(ms);
        }
        if (holds != Figures)
            return;
        filled[screen].append(ms);
        waiting = false;
        // Back to the dashboard, settled, before the next tap.
        pop();
        ++round;
        QTimer::singleShot(1500, &app, tap);
    });
    // Once the dashboard has settled (first snapshots, opening refresh).
    QTimer::singleShot(5000, &app, tap);
    return app.exec();
}
