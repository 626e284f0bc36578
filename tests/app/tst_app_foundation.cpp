// The route table, the provider pattern every list and figure is read through,
// and the providers of the logged-in priest.
#include "config/app_routes.h"
#include "config/my_app.h"
#include "config/renderer_choice.h"
#include "providers/provider.h"
#include "providers/provider_family.h"
#include "providers/providers.h"
#include "screen_messages.h"
#include "screens/common/screen_state.h"
#include "services/auth_service.h"
#include "services/data_changes.h"
#include "services/secure_storage_service.h"
#include "test_context.h"
#include "test_support.h"
#include "utils/app_exception.h"
#include "utils/futures.h"

#include <QDBusConnection>
#include <QFile>
#include <QPointer>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <memory>
#include <optional>

// Checks the app's foundation with Qt Test: the route table, the base of every screen, providers
// and their families, the renderer choice and the file chooser lookup. Qt Test runs each _data
// function before the test of the same name, which then runs once per row. Provider tests take
// their results from Readings, which starts a promise per reading and lets the test finish it
// later, so the order of arrival is under control. Results travel through the event loop, which is
// why the checks wait with QTRY macros or process events before they look.
Q_IMPORT_QML_PLUGIN(QelvoraPlugin)

namespace {
// Stands in for the desktop's portal on the test's own session bus.
class FakeFileChooser : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
    Q_PROPERTY(uint version READ version)

public:
    // Has to match the version expected by the "portal" row of the file chooser test, which reads
    // it over the bus as an exported property.
    uint version() const { return 4; }
};

// A portal that offers something else, but no file chooser.
class FakeSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
    Q_PROPERTY(uint version READ version)

public:
    // Deliberately not 0: a lookup that took any portal's version for a file chooser's would
    // return 1, and the "otherPortal" row, which expects 0, would fail.
    uint version() const { return 1; }
};
} // namespace

using namespace TestSupport;

namespace {
// No display is needed: the pages are only created, never shown.
const bool kOffscreen = [] {
    // Runs during static initialisation, before QTEST_MAIN creates the application object that
    // reads this variable. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The value is constant; what counts is the side effect of initialising it.
    return true;
}();

const QString kUnknownPage = QStringLiteral("UnknownRoutePage.qml");

// Readings whose results the test hands out, in any order.
class Readings {
public:
    // Gives a provider its compute function. Each call opens a new reading, numbered from 0 in the
    // order of the calls. The function holds a pointer to this object, so the Readings must
    // outlive every call of it.
    std::function<QFuture<QVariant>()> compute()
    {
        return [this] {
            // QPromise can only be moved, so a shared pointer lets the list hold it. Keeping it
            // there also keeps the reading pending: a promise destroyed before it finishes cancels
            // its future.
            auto promise = std::make_shared<QPromise<QVariant>>();
            promise->start();
            m_promises.append(promise);
            return promise->future();
        };
    }
    qsizetype started() const { return m_promises.size(); }
    // Ends a reading with a value. The number must be below started(), as the index is not checked
    // here, and each reading can be ended only once, by this or by fail().
    void deliver(int reading, const QVariant &value)
    {
        // The value goes in before finish(), since a finished future takes no more results.
        m_promises[reading]->addResult(value);
        m_promises[reading]->finish();
    }
    void fail(int reading, const QString &message)
    {
        // The exception is stored in the future and surfaces where its result is taken, as with a
        // real asynchronous failure. The reading still has to be finished afterwards.
        m_promises[reading]->setException(std::make_exception_ptr(AppException(message)));
        m_promises[reading]->finish();
    }

private:
    // Entries are never removed, so a reading's number stays valid for the whole test, even after
    // later readings have ended.
    QList<std::shared_ptr<QPromise<QVariant>>> m_promises;
};

// A screen that uses the base's helpers as its own steps would.
class ProbeState : public ScreenState {
public:
    using ScreenState::runWhileBusy;
    using ScreenState::ScreenState;
};

} // namespace

// Qt Test calls the private slots in the order they are declared. Most objects are local to a
// test, but the auth service and the change announcements come from TestSupport and are shared,
// and providers given this object as parent live on after their test unless deleted.
class TestAppFoundation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(kOffscreen);
        // The order matters: the store is switched first so that the clearing acts on the one
        // chosen here.
        useOwnSecureStore();
        clearSecureStore();
    }

    // Waits for the logout to end before the run is over, rather than leaving it pending.
    void cleanupTestCase() { await(TestSupport::auth().logout()); }

    void everyRowOfTheRouteTableIsSound()
    {
        QSet<QString> names;
        for (const AppRoutes::Row &row : AppRoutes::rows()) {
            QVERIFY2(row.name.startsWith('/'), qPrintable(row.name));
            QVERIFY2(!names.contains(row.name), qPrintable(row.name + " appears twice"));
            names.insert(row.name);
            // Compares addresses, not contents: find() must return the table's own row. This also
            // requires rows() to hand out the same table on each call.
            QCOMPARE(AppRoutes::find(row.name), &row);
            // No arguments are given, so each row must resolve to a page without them. A URL such
            // as qrc:/Qelvora/LoginScreen.qml has the path /Qelvora/LoginScreen.qml, and the colon
            // in front turns it into a resource path QFile can look up.
            const AppRoutes::Route route = AppRoutes::generateRoute(row.name);
            // A built row names a view of the module; only an unbuilt one falls back.
            QVERIFY2(QFile::exists(":" + route.url.path()), qPrintable(route.url.toString()));
            QCOMPARE(route.url.fileName() == kUnknownPage, row.view.isEmpty());
            // The unbuilt names are split by whether they take arguments. A row without a view
            // must be in its own half, a row with a view in neither.
            QCOMPARE(AppRoutes::unbuiltRoutes(row.takesArguments).contains(row.name),
                     row.view.isEmpty());
            QVERIFY(!AppRoutes::unbuiltRoutes(!row.takesArguments).contains(row.name));
        }
    }

    void routesMapNamesExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("screen"); // the screen of the name; empty: none

        QTest::newRow("splash") << "/"
                                << "SplashScreen.qml";
        QTest::newRow("login") << "/login"
                               << "LoginScreen.qml";
        QTest::newRow("setup") << "/setup"
                               << "FirstSetupScreen.qml";
        QTest::newRow("dashboard") << "/dashboard"
                                   << "DashboardScreen.qml";
        QTest::newRow("confessors") << "/confessors"
                                    << "ConfessorsListScreen.qml";
        QTest::newRow("confessor form") << "/confessors/form"
                                        << "ConfessorFormScreen.qml";

        // Near misses from here on. Names are compared as they stand, with no trimming, case
        // folding or path clean-up, so "/login/" is not "/login".
        QTest::newRow("other letter case") << "/Login"
                                           << "";
        QTest::newRow("trailing slash") << "/login/"
                                        << "";
        QTest::newRow("empty name") << ""
                                    << "";
        QTest::newRow("unknown name") << "/x"
                                      << "";
        QTest::newRow("space before") << " /"
                                      << "";
        QTest::newRow("double slash") << "//"
                                      << "";
        QTest::newRow("screen file name") << "SplashScreen.qml"
                                          << "";
        QTest::newRow("screen type name") << "ConfessorsListScreen"
                                          << "";
        // Screens still to come (as long as there are any).
        for (bool withArguments : {false, true}) {
            // One unbuilt name from each half is enough. When a half is empty, mid(0, 1) is empty
            // too and no row is added, so the table stays valid once all screens are built.
            for (const QString &name : AppRoutes::unbuiltRoutes(withArguments).mid(0, 1))
                QTest::addRow("not built yet: %s", qPrintable(name)) << name << "";
        }
    }

    void routesMapNamesExactly()
    {
        QFETCH(QString, name);
        QFETCH(QString, screen);
        // Given for every name, including those that take none, so the fallback is shown to drop
        // them. What a built screen receives is left to the next test.
        const QVariantMap arguments{{"confessorId", 7}};
        const AppRoutes::Route route = AppRoutes::generateRoute(name, arguments);
        if (!screen.isEmpty()) {
            QCOMPARE(route.url, QUrl("qrc:/Qelvora/" + screen));
        } else {
            // An unknown name is not an error: it still resolves to a page that can be loaded, and
            // the name travels along as its only property.
            QCOMPARE(route.url, QUrl("qrc:/Qelvora/" + kUnknownPage));
            // The requested name alone: arguments never reach the "no such page" page.
            QCOMPARE(route.properties, QVariantMap({{"routeName", name}}));
        }
        QVERIFY(QFile::exists(":" + route.url.path()));

        // What QML receives is the same.
        const QVariantMap forQml = AppRoutes().route(name, arguments).toMap();
        // The map handed to QML uses the keys "url" and "properties"; renaming either breaks this
        // check.
        QCOMPARE(forQml.value("url").toUrl(), route.url);
        QCOMPARE(forQml.value("properties").toMap(), route.properties);
    }

    void onlyRoutesThatTakeArgumentsReceiveThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("passed");
        QTest::newRow("the form takes its confessor") << "/confessors/form" << true;
        QTest::newRow("the list takes nothing") << "/confessors" << false;
        QTest::newRow("the dashboard takes nothing") << "/dashboard" << false;
    }

    void onlyRoutesThatTakeArgumentsReceiveThem()
    {
        QFETCH(QString, name);
        QFETCH(bool, passed);
        const QVariantMap arguments{{"confessor", QStringLiteral("x")}};
        // The result of find() is dereferenced without a check, so each name in the data must be
        // in the table.
        QCOMPARE(AppRoutes::find(name)->takesArguments, passed);
        // Arguments are passed on whole or not at all. For "/confessors" the same map that the
        // form would receive becomes an empty one.
        QCOMPARE(AppRoutes::generateRoute(name, arguments).properties,
                 passed ? arguments : QVariantMap());
        QCOMPARE(AppRoutes::generateRoute(name).properties, QVariantMap());
    }

    void unknownPageShowsTheRequestedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown") << "/x";
        QTest::newRow("other case") << "/Login";
        QTest::newRow("trailing slash") << "/login/";
        QTest::newRow("empty") << "";
        for (bool withArguments : {false, true}) {
            for (const QString &name : AppRoutes::unbuiltRoutes(withArguments).mid(0, 1))
                QTest::addRow("not built yet: %s", qPrintable(name)) << name;
        }
    }

    void unknownPageShowsTheRequestedName()
    {
        QFETCH(QString, name);
        QQmlEngine engine;
        MyApp::configureEngine(engine);
        const AppRoutes::Route route = AppRoutes::generateRoute(name, {{"day", 1}});
        QQmlComponent component(&engine, route.url);
        // The caller owns the created page. It is declared after the engine and the component, so
        // it is destroyed before them.
        std::unique_ptr<QObject> page(component.createWithInitialProperties(route.properties));
        // A page that fails to load comes back as null, and the component's error text then says
        // why.
        QVERIFY2(page, qPrintable(component.errorString()));
        // Found by its objectName, so the QML page has to keep that name on its text item.
        auto *text = page->findChild<QObject *>("unknownRouteText");
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), "لا توجد صفحة: " + name);
        // A bare page: no app bar.
        QCOMPARE(page->property("header").value<QQuickItem *>(), nullptr);
    }

    // ---- the base of every screen ------------------------------------------

    void navigateAsksForTheRouteWithItsArguments_data()
    {
        QTest::addColumn<ScreenState::NavigationMode>("mode");
        QTest::newRow("push") << ScreenState::Push;
        QTest::newRow("push-replacement") << ScreenState::PushReplacement;
        QTest::newRow("push-and-remove-all") << ScreenState::PushAndRemoveAll;
    }

    // A screen does not change pages itself: navigate() emits one signal carrying the name, the
    // arguments, the mode and a request id, in that order. The id is what the tests below use to
    // send an answer back.
    void navigateAsksForTheRouteWithItsArguments()
    {
        QFETCH(ScreenState::NavigationMode, mode);
        ProbeState s;
        QSignalSpy requests(&s, &ScreenState::navigationRequested);
        s.navigate("/confessors/details", {{"confessorId", 12}}, mode);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().at(0).toString(), QStringLiteral("/confessors/details"));
        QCOMPARE(requests.first().at(1).toMap(), QVariantMap({{"confessorId", 12}}));
        QCOMPARE(requests.first().at(2).value<ScreenState::NavigationMode>(), mode);
        QCOMPARE(requests.first().at(3).toInt(), 0); // no answer awaited
    }

    // Each openForResult() call gets its own id and callback, and deliverResult() finds the
    // callback by that id. Two requests are open at once here to show that an answer reaches only
    // the one it belongs to.
    void aScreenOpenedForAResultAnswersItsOpenerOnce()
    {
        ProbeState s;
        QSignalSpy requests(&s, &ScreenState::navigationRequested);
        QVariantList formAnswers, detailsAnswers;
        s.openForResult("/confessors/form", {{"confessor", 3}},
                        [&](const QVariant &r) { formAnswers.append(r); });
        s.openForResult("/confessors/details", {},
                        [&](const QVariant &r) { detailsAnswers.append(r); });
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).at(1).toMap(), QVariantMap({{"confessor", 3}}));
        QCOMPARE(requests.at(0).at(2).value<ScreenState::NavigationMode>(), ScreenState::Push);
        const int form = requests.at(0).at(3).toInt();
        const int details = requests.at(1).at(3).toInt();
        // Ids must be above 0, because 0 in the signal means that no answer is awaited.
        QVERIFY(form > 0 && details > 0 && form != details);

        // The sum plus one is larger than either id, since both are positive: ids 1 and 2 would
        // give 4. An unknown id has to be ignored without disturbing the open requests.
        s.deliverResult(form + details + 1, true); // nobody asked under that id
        s.deliverResult(form, true);
        // The value differs from the first answer, so a second delivery would show up as an extra
        // false in formAnswers.
        s.deliverResult(form, false); // an answer arrives once
        QCOMPARE(formAnswers, QVariantList({true}));
        QCOMPARE(detailsAnswers, QVariantList());

        // An invalid value is still an answer: the callback runs once with it. Callbacks therefore
        // have to check isValid() before they use the result.
        s.deliverResult(details, QVariant()); // closed by the back action
        QCOMPARE(detailsAnswers.size(), 1);
        QVERIFY(!detailsAnswers.first().isValid());
    }

    void aClosedScreenReceivesNoAnswer()
    {
        ProbeState s;
        QSignalSpy requests(&s, &ScreenState::navigationRequested);
        int answers = 0;
        s.openForResult("/confessors/form", {}, [&](const QVariant &) { ++answers; });
        const int request = requests.first().at(3).toInt();
        // Closing is separate from destruction: the object still exists here, but the request
        // opened above must no longer be answered.
        s.screenClosed();
        QVERIFY(s.isClosed());
        s.deliverResult(request, true);
        QCOMPARE(answers, 0);
        // Nor does it open anything for a result any more.
        s.openForResult("/confessors/form", {}, [&](const QVariant &) { ++answers; });
        // The count is still that of the first request, so the call after closing did not even
        // emit a signal.
        QCOMPARE(requests.size(), 1);
    }

    void runWhileBusyReportsTheOutcome_data()
    {
        QTest::addColumn<QString>("failure"); // empty: the step succeeds
        QTest::addColumn<bool>("thrownAtStart");
        QTest::addColumn<bool>("plainMessage");
        QTest::addColumn<QString>("shown");
        QTest::newRow("success") << "" << false << false << "";
        QTest::newRow("a failing step")
            << "تعذر الحفظ" << false << false << "خطأ: Exception: تعذر الحفظ";
        // Here the step throws before it returns a future. The outcome must be the same as for a
        // future that fails later: one message with the prefix and the exception's text form.
        QTest::newRow("a step that cannot start")
            << "تعذر البدء" << true << false << "خطأ: Exception: تعذر البدء";
        // A ScreenMessage is shown word for word, with neither the given prefix nor "Exception: "
        // in front.
        QTest::newRow("a message of the screen")
            << "خطأ في المصادقة" << true << true << "خطأ في المصادقة";
    }

    void runWhileBusyReportsTheOutcome()
    {
        QFETCH(QString, failure);
        QFETCH(bool, thrownAtStart);
        QFETCH(bool, plainMessage);
        QFETCH(QString, shown);
        ProbeState s;
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy busy(&s, &ScreenState::busyChanged);
        // Controlled by the test, so the run stays busy until finish() is called below and the
        // busy state can be observed in between.
        QPromise<int> step;
        QList<int> done;
        int starts = 0;

        // The arguments are the step to start, the handler for its value, the text put before an
        // error and how long the message is shown. The return value tells whether the run was
        // accepted.
        const bool started = s.runWhileBusy(
            [&]() -> QFuture<int> {
                ++starts;
                if (thrownAtStart) {
                    if (plainMessage)
                        throw ScreenMessage(failure);
                    throw AppException(failure);
                }
                step.start();
                return step.future();
            },
            [&](int value) { done.append(value); }, QStringLiteral("خطأ: "), 3000);
        // True even when the step throws at once: the run was accepted, and the failure is
        // reported by message instead of reaching the caller.
        QVERIFY(started);
        QCOMPARE(starts, 1);
        if (!thrownAtStart) {
            // Checked only for a step that returned a future; one that throws at the start may
            // already have ended the run by now.
            QVERIFY(s.busy());
            // A second run while busy starts nothing.
            QVERIFY(!s.runWhileBusy(
                [&] {
                    ++starts;
                    return step.future();
                },
                [](int) {}));
            QCOMPARE(starts, 1);
            if (failure.isEmpty())
                step.addResult(5);
            else
                step.setException(AppException(failure));
            step.finish();
        }
        // The future's end is handled through the event loop, so the flag need not be cleared when
        // finish() returns.
        QTRY_VERIFY(!s.busy());
        // Holds for a step that throws at the start as well, so busy is set before the step is
        // called.
        QCOMPARE(busy.size(), 2); // set once, cleared once
        // Gives a late handler or a second message time to appear; without it the checks for their
        // absence could pass too early.
        QTest::qWait(20);
        if (shown.isEmpty()) {
            QCOMPARE(done, QList<int>({5}));
            QCOMPARE(messages.size(), 0);
            return;
        }
        QCOMPARE(done, QList<int>());
        QCOMPARE(messages.size(), 1); // one red message
        QCOMPARE(lastMessage(messages).text, shown);
        QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        QCOMPARE(lastMessage(messages).ms, 3000);
    }

    void runWhileBusyLeavesAGoneScreenAlone()
    {
        auto s = std::make_unique<ProbeState>();
        QPromise<void> step;
        bool done = false;
        s->runWhileBusy(
            [&] {
                step.start();
                return step.future();
            },
            [&] { done = true; });
        // The screen is destroyed while its step is still running, and only then does the step
        // finish. The handler must be tied to the screen's life, or it would run for an object
        // that is gone.
        s.reset();
        step.finish();
        // Lets the event loop deliver whatever the finished step left queued, so that an unwanted
        // call of the handler would be seen.
        QTest::qWait(50);
        QVERIFY(!done);
    }

    void futureProviderLoadsThenKeepsTheLatestValue()
    {
        Readings readings;
        FutureProvider provider(readings.compute());
        QSignalSpy changed(&provider, &Provider::changed);

        QCOMPARE(readings.started(), 0); // nothing is read before the first watch
        QObject screen, other;
        // Watching is counted per object, not per call: three calls by two objects give a watcher
        // count of 2 and a single reading.
        provider.watch(&screen);
        provider.watch(&screen);
        provider.watch(&other);
        QCOMPARE(readings.started(), 1);
        QCOMPARE(provider.watcherCount(), 2);
        QCOMPARE(provider.status(), Provider::Loading);
        QVERIFY(provider.isReading());

        readings.deliver(0, 1);
        QTRY_COMPARE(provider.status(), Provider::Data);
        QCOMPARE(provider.value(), QVariant(1));
        QVERIFY(!provider.isReading());
        // Only a lower bound, so the provider is free to signal more often than the start and the
        // arrival require.
        QVERIFY(changed.size() >= 2);

        // A new reading keeps the last value visible until it ends.
        provider.refresh();
        QCOMPARE(readings.started(), 2);
        QCOMPARE(provider.status(), Provider::Data);
        QCOMPARE(provider.value(), QVariant(1));
        QVERIFY(provider.isReading());
        readings.deliver(1, 2);
        QTRY_COMPARE(provider.value(), QVariant(2));
        QVERIFY(!provider.isReading());

        // A failed reading shows the error's text form.
        provider.refresh();
        readings.fail(2, "تعذر القراءة");
        QTRY_COMPARE(provider.status(), Provider::Error);
        // The error is kept as text, with "Exception: " before the message, in the same form a
        // screen shows after its prefix.
        QCOMPARE(provider.error(), QStringLiteral("Exception: تعذر القراءة"));
        QVERIFY(!provider.isReading());

        // ... and the next good one clears it.
        provider.refresh();
        readings.deliver(3, 4);
        QTRY_COMPARE(provider.status(), Provider::Data);
        QCOMPARE(provider.value(), QVariant(4));
        QCOMPARE(provider.error(), QString());
    }

    // Only the newest reading counts, whatever the order of arrival. The first part ends the older
    // reading before the newer one, the second part after it.
    void staleReadingsAreDropped()
    {
        Readings readings;
        FutureProvider provider(readings.compute());
        provider.watch(this);
        readings.deliver(0, "first");
        QTRY_COMPARE(provider.value(), QVariant("first"));

        provider.refresh(); // reading 1
        provider.refresh(); // reading 2 makes reading 1 stale
        readings.deliver(1, "stale, early");
        // Without this the stale result might still be queued, and the next check would pass
        // without testing anything.
        QCoreApplication::processEvents();
        QCOMPARE(provider.value(), QVariant("first"));
        // The dropped result must not end the loading state, as reading 2 is still open.
        QVERIFY(provider.isReading());

        readings.deliver(2, "newest");
        QTRY_COMPARE(provider.value(), QVariant("newest"));

        provider.refresh(); // reading 3
        provider.refresh(); // reading 4
        readings.deliver(4, "newer");
        QTRY_COMPARE(provider.value(), QVariant("newer"));
        readings.fail(3, "late failure"); // neither its error nor its value counts
        QCoreApplication::processEvents();
        QCOMPARE(provider.status(), Provider::Data);
        QCOMPARE(provider.value(), QVariant("newer"));
        QVERIFY(!provider.isReading());
    }

    // Stale by invalidation, reset or a change announcement: read again now while
    // watched, else at the next watch.
    void readsAgainOnlyWhileWatched_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("invalidate") << "invalidate";
        QTest::newRow("refresh") << "refresh";
        QTest::newRow("reset") << "reset";
        QTest::newRow("announced change") << "announce";
    }

    void readsAgainOnlyWhileWatched()
    {
        QFETCH(QString, how);
        Readings readings;
        FutureProvider provider(readings.compute());
        // The kinds of change are flags that can be combined, and one of them is enough:
        // announcing SpiritualLaws alone makes this provider stale.
        provider.dependOn(TestSupport::changes(), DataChanges::Confessors | DataChanges::SpiritualLaws);
        // Runs the way of going stale named by the row. The four ways share every count of
        // readings below and differ only in what becomes of the old value.
        const auto makeStale = [&] {
            if (how == "invalidate")
                provider.invalidate();
            else if (how == "refresh")
                provider.refresh();
            else if (how == "reset")
                provider.reset();
            else {
                TestSupport::changes().announce(DataChanges::SpiritualLaws);
                // An announcement may reach its listeners through the event loop, so events are
                // processed before the effect is checked.
                QCoreApplication::processEvents();
            }
        };
        makeStale(); // never read: nothing to read again
        QCOMPARE(readings.started(), 0);

        auto screen = std::make_unique<QObject>();
        provider.watch(screen.get());
        readings.deliver(0, 1);
        QTRY_COMPARE(provider.value(), QVariant(1));
        makeStale(); // watched: reads again now
        QCOMPARE(readings.started(), 2);
        readings.deliver(1, 2);
        QTRY_COMPARE(provider.value(), QVariant(2));

        // A change elsewhere is none of its business.
        TestSupport::changes().announce(DataChanges::Confessions | DataChanges::Priests);
        QCoreApplication::processEvents();
        QCOMPARE(readings.started(), 2);

        // The watcher goes away without unwatching: the provider is left.
        QSignalSpy watched(&provider, &Provider::watchedChanged);
        // Destroying the watcher counts as unwatching. Otherwise the provider would go on reading
        // for a screen that no longer exists.
        screen.reset();
        QVERIFY(!provider.isWatched());
        QCOMPARE(watched.count(), 1);
        makeStale();
        QCOMPARE(readings.started(), 2); // only marked
        // Staleness is remembered while nobody watches, and the next watch turns it into a
        // reading.
        QVERIFY(provider.needsReading());
        // A reset leaves nothing of the old value, still without reading.
        QCOMPARE(provider.value().isValid(), how != "reset");

        provider.watch(this);
        QCOMPARE(readings.started(), 3);
        readings.deliver(2, 3);
        QTRY_COMPARE(provider.value(), QVariant(3));
        provider.watch(this); // not stale: nothing to read
        QCOMPARE(readings.started(), 3);
        provider.unwatch(this);
    }

    void typedFutureProviderWrapsTheResult()
    {
        int calls = 0;
        // create() puts the typed result into a QVariant, and valueAs() takes it out again. The
        // first call raises calls to 1 and so yields 41.
        Provider *provider = FutureProvider::create<qint64>(
            [&calls] { return readyFuture(qint64(40 + ++calls)); }, this);
        provider->watch(this);
        QTRY_COMPARE(provider->status(), Provider::Data);
        QCOMPARE(provider->valueAs<qint64>(), qint64(41));

        Provider *failing = FutureProvider::create<qint64>(
            [] { return failedFuture<qint64>(AppException("لا توجد بيانات")); }, this);
        failing->watch(this);
        QTRY_COMPARE(failing->status(), Provider::Error);
        QCOMPARE(failing->error(), QStringLiteral("Exception: لا توجد بيانات"));

        Provider *throwing = FutureProvider::create<qint64>(
            []() -> QFuture<qint64> { throw AppException("فشل"); }, this);
        throwing->watch(this);
        // Compared without waiting: an exception thrown before there is a future turns into the
        // error state within watch() itself.
        QCOMPARE(throwing->status(), Provider::Error);
        QCOMPARE(throwing->error(), QStringLiteral("Exception: فشل"));
    }

    // A provider released while its reading runs is gone quietly.
    void aReleasedProviderIgnoresItsLateReading()
    {
        Readings readings;
        auto *provider = new FutureProvider(readings.compute());
        QPointer<Provider> alive(provider);
        provider->watch(this);
        provider->deleteLater();
        // deleteLater() only posts an event, and this sends it at once, so the provider is gone
        // before its reading ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
        // Readings still holds the promise, so it can be finished after the provider's death.
        // Whatever the provider attached to the future must not touch the deleted object.
        readings.deliver(0, "late");
        QTest::qWait(20);
    }

    void familyMakesOneProviderPerKeyAndReadsOnce()
    {
        QHash<int, int> reads;
        // The factory is called with a key when the family has no entry for it yet. The provider
        // it returns does not know the key, so the key is captured in its compute function.
        ProviderFamily<int> family([this, &reads](const int &key) -> Provider * {
            return new FutureProvider(
                [key, &reads] {
                    ++reads[key];
                    // The value encodes the key and the count of its readings: key 1 gives 11 and
                    // then 12, key 2 gives 21. A mixed-up entry or an extra reading would show in
                    // the number.
                    return readyFuture(QVariant(key * 10 + reads[key]));
                },
                this);
        });

        QObject screen;
        Provider *one = family.watch(1, &screen);
        QCOMPARE(family.watch(1, &screen), one);
        QCOMPARE(family.get(1), one);
        Provider *two = family.watch(2, &screen);
        QVERIFY(two != one);
        QCOMPARE(family.size(), 2);
        QCOMPARE(reads, (QHash<int, int>{{1, 1}, {2, 1}}));
        QTRY_COMPARE(one->value(), QVariant(11));
        QTRY_COMPARE(two->value(), QVariant(21));
        // find() only looks and returns null for a key not yet made, while get() makes the entry.
        // Neither starts a reading; that takes a watch.
        QCOMPARE(family.find(3), nullptr);
        QVERIFY(family.get(3) != nullptr); // made, but not read
        QCOMPARE(reads.value(3), 0);

        // Watched entries read again now, the others when next watched.
        two->unwatch(&screen);
        one->invalidate();
        two->invalidate();
        // Both entries were invalidated, but only key 1 is still watched, so only its count goes
        // up now. Key 2 follows when it is watched again below.
        QCOMPARE(reads, (QHash<int, int>{{1, 2}, {2, 1}}));
        QTRY_COMPARE(one->value(), QVariant(12));
        QCOMPARE(family.watch(2, &screen), two);
        QCOMPARE(reads, (QHash<int, int>{{1, 2}, {2, 2}}));

        // A reset forgets the values of every entry; only the watched ones read.
        Readings readings;
        // Both entries draw from one Readings, so the numbers follow the order of watching: key 7
        // gets reading 0 and key 8 gets reading 1.
        ProviderFamily<int> slow([this, &readings](const int &) -> Provider * {
            return new FutureProvider(readings.compute(), this);
        });
        Provider *shown = slow.watch(7, &screen);
        Provider *left = slow.watch(8, &screen);
        readings.deliver(0, "old basis");
        readings.deliver(1, "old basis");
        QTRY_COMPARE(left->value(), QVariant("old basis"));
        left->unwatch(&screen);
        slow.resetAll();
        for (Provider *p : {shown, left}) {
            QCOMPARE(p->status(), Provider::Loading);
            QVERIFY(!p->value().isValid());
        }
        // Two first readings plus one for the entry still shown. The entry that was left has lost
        // its value as well, but waits for its next watch.
        QCOMPARE(readings.started(), 3);
        readings.deliver(2, "new basis");
        QTRY_COMPARE(shown->value(), QVariant("new basis"));
        QVERIFY(!left->isReading());
    }

    // Of the entries nobody watches, the most recently left are kept, up to a
    // bound; a watched entry is never released.
    void familyReleasesTheLongestUnwatched()
    {
        int made = 0;
        ProviderFamily<int> family(
            [this, &made](const int &key) -> Provider * {
                ++made;
                return FutureProvider::create<int>([key] { return QtFuture::makeReadyFuture(key); },
                                                   this);
            },
            2);
        QObject screen, details;
        family.watch(0, &details);
        // Each key becomes idle right after it is watched. With a bound of 2, key 3 pushes out key
        // 1 and key 4 pushes out key 2, leaving 0, 3 and 4.
        for (int key = 1; key <= 4; ++key)
            family.watch(key, &screen)->unwatch(&screen);
        QCOMPARE(family.size(), 3);
        QVERIFY(family.find(0)); // watched
        QVERIFY(!family.find(1) && !family.find(2));
        QVERIFY(family.find(3) && family.find(4));

        // Watching an idle entry again keeps it; the longest idle goes instead.
        Provider *three = family.watch(3, &screen);
        family.get(5); // made without a watcher: idle at once
        family.get(6);
        QCOMPARE(family.find(3), three);
        QVERIFY(!family.find(4));
        QCOMPARE(family.size(), 4);

        // A released key is made afresh.
        QCOMPARE(made, 7);
        QTRY_COMPARE(family.watch(1, &screen)->value(), QVariant(1));
        QCOMPARE(made, 8);
    }

    // ---- the renderer -------------------------------------------------------

    // The software renderer only where no GPU is there or software OpenGL is
    // asked for, and never against a choice made in the environment.
    void rendererFollowsTheMachine_data()
    {
        QTest::addColumn<QByteArray>("quickBackend");
        QTest::addColumn<QByteArray>("rhiBackend");
        QTest::addColumn<QByteArray>("softwareGl");
        QTest::addColumn<bool>("gpu");
        QTest::addColumn<bool>("software");
        QTest::newRow("a GPU") << QByteArray() << QByteArray() << QByteArray() << true << false;
        QTest::newRow("no GPU") << QByteArray() << QByteArray() << QByteArray() << false << true;
        QTest::newRow("software OpenGL asked")
            << QByteArray() << QByteArray() << QByteArray("1") << true << true;
        QTest::newRow("software OpenGL declined")
            << QByteArray() << QByteArray() << QByteArray("0") << true << false;
        QTest::newRow("software OpenGL declined in words")
            << QByteArray() << QByteArray() << QByteArray("false") << true << false;
        QTest::newRow("no GPU, OpenGL chosen")
            << QByteArray() << QByteArray("opengl") << QByteArray() << false << false;
        // Both other signs ask for software here, no GPU and software OpenGL set to 1, yet the
        // backend named in the environment wins.
        QTest::newRow("no GPU, the default renderer chosen")
            << QByteArray("rhi") << QByteArray() << QByteArray("1") << false << false;
    }

    void rendererFollowsTheMachine()
    {
        QFETCH(QByteArray, quickBackend);
        QFETCH(QByteArray, rhiBackend);
        QFETCH(QByteArray, softwareGl);
        QFETCH(bool, gpu);
        QFETCH(bool, software);
        const QList<std::pair<const char *, QByteArray>> set = {
            {"QT_QUICK_BACKEND", quickBackend},
            {"QSG_RHI_BACKEND", rhiBackend},
            {"LIBGL_ALWAYS_SOFTWARE", softwareGl}};
        // An optional keeps a variable that was unset apart from one that was set but empty, so
        // that each can be put back exactly as it was.
        QList<std::pair<const char *, std::optional<QByteArray>>> saved;
        for (const auto &[name, value] : set) {
            saved.append({name, qEnvironmentVariableIsSet(name)
                                    ? std::optional<QByteArray>(qgetenv(name))
                                    : std::nullopt});
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
        // Reads the environment just arranged. The old values are restored before the comparison,
        // because a failing QCOMPARE leaves the function at once and would pass the changed
        // variables on to later tests.
        RendererChoice::Facts facts = RendererChoice::thisMachine();
        for (const auto &[name, value] : saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
        // Whether a GPU is present depends on the machine running the test, so the row's value
        // replaces what was found.
        facts.gpuPresent = gpu;
        QCOMPARE(RendererChoice::useSoftwareRenderer(facts), software);
    }

    // ---- the file dialogs ---------------------------------------------------

    // The desktop's file chooser is used only when its portal answers for one.
    void fileChooserPortalIsFoundOnlyWhenOffered_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<uint>("version");
        // 0 stands for no file chooser, whether the portal is missing altogether or offers only
        // other interfaces.
        QTest::newRow("a bus without a portal") << "bus" << 0u;
        QTest::newRow("a portal without a file chooser") << "otherPortal" << 0u;
        QTest::newRow("a portal with a file chooser") << "portal" << 4u;
    }

    void fileChooserPortalIsFoundOnlyWhenOffered()
    {
        QFETCH(QString, session);
        QFETCH(uint, version);
        if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs the test's own session bus (scripts/test.sh)");
        // A named connection can be looked up again for the clean-up, and the next row can open it
        // afresh once it has been disconnected.
        const QString connection = QStringLiteral("fake_portal");
        std::unique_ptr<QObject> portal;
        if (session != "bus") {
            QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                connection);
            QVERIFY(bus.isConnected());
            if (session == "portal")
                portal = std::make_unique<FakeFileChooser>();
            else
                portal = std::make_unique<FakeSettings>();
            // The object is registered before the service name, so whoever sees the name on the
            // bus already finds the object behind it. The export option makes the version property
            // readable there.
            QVERIFY(bus.registerObject("/org/freedesktop/portal/desktop", portal.get(),
                                       QDBusConnection::ExportAllProperties));
            QVERIFY(bus.registerService("org.freedesktop.portal.Desktop"));
        }
        // Asked from another thread, as the fake answers on this one.
        QFuture<unsigned> asked =
            QtConcurrent::run([] { return MyApp::fileChooserPortalVersion(5000); });
        // Waiting this way keeps the event loop of this thread running, which the fake needs in
        // order to reply. A plain wait on the future would block its answer.
        const bool answered = QTest::qWaitFor([&] { return asked.isFinished(); }, 10000);
        // Cleaned up before the checks, since a failing one returns at once and would leave the
        // service name and the connection in place for the next row.
        if (portal) {
            QDBusConnection bus(connection);
            bus.unregisterService("org.freedesktop.portal.Desktop");
            bus.unregisterObject("/org/freedesktop/portal/desktop");
            QDBusConnection::disconnectFromBus(connection);
        }
        // Has to come before result(), which would otherwise block for as long as the lookup has
        // not finished.
        QVERIFY(answered);
        QCOMPARE(asked.result(), version);
    }
};

// Creates the application object and runs the slots. The moc file included after it is needed
// because the classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(TestAppFoundation)
#include "tst_app_foundation.moc"
