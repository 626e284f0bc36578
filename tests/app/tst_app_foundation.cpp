// The route table, the provider pattern every list and figure is read through,
// and the providers of the logged-in priest.
#include "config/app_routes.h"
#include "config/my_app.h"
#include "models/priest.h"
#include "providers/provider.h"
#include "providers/provider_family.h"
#include "providers/providers.h"
#include "services/auth_service.h"
#include "services/secure_storage_service.h"
#include "test_support.h"
#include "utils/app_exception.h"
#include "utils/futures.h"

#include <QFile>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(QelvoraPlugin)

using namespace TestSupport;

namespace {
// No display is needed: the pages are only created, never shown.
const bool kOffscreen = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}();

const QString kUnknownPage = QStringLiteral("UnknownRoutePage.qml");

// Readings whose results the test hands out, in any order.
class Readings {
public:
    std::function<QFuture<QVariant>()> compute()
    {
        return [this] {
            auto promise = std::make_shared<QPromise<QVariant>>();
            promise->start();
            m_promises.append(promise);
            return promise->future();
        };
    }
    qsizetype started() const { return m_promises.size(); }
    void deliver(int reading, const QVariant &value)
    {
        m_promises[reading]->addResult(value);
        m_promises[reading]->finish();
    }
    void fail(int reading, const QString &message)
    {
        m_promises[reading]->setException(std::make_exception_ptr(AppException(message)));
        m_promises[reading]->finish();
    }

private:
    QList<std::shared_ptr<QPromise<QVariant>>> m_promises;
};

Priest priestNamed(qint64 id, const QString &email)
{
    Priest p;
    p.id = id;
    p.fullName = QStringLiteral("القس أنطونيوس");
    p.email = email;
    p.phone = p.whatsapp = QStringLiteral("01012345678");
    p.churchName = QStringLiteral("كنيسة الأنبا أنطونيوس");
    p.passwordHash = QString(64, QLatin1Char('0'));
    p.createdAt = p.updatedAt = DateTime::parse(QStringLiteral("2025-01-01T09:00:00"));
    return p;
}
} // namespace

class TestAppFoundation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(kOffscreen);
        SecureStorageService::instance().setServiceName(QStringLiteral("QelvoraAppTest"));
        clearSecureStore();
    }

    void cleanupTestCase() { await(AuthService::instance().logout()); }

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
    }

    void routesMapNamesExactly()
    {
        QFETCH(QString, name);
        QFETCH(QString, screen);
        const bool hasScreen = !screen.isEmpty();
        if (hasScreen)
            QVERIFY(QFile::exists(":/Qelvora/" + screen));

        const AppRoutes::Route route = AppRoutes::generateRoute(name);
        if (hasScreen) {
            QCOMPARE(route.url, QUrl("qrc:/Qelvora/" + screen));
            QCOMPARE(route.properties, QVariantMap());
        } else {
            QCOMPARE(route.url, QUrl("qrc:/Qelvora/" + kUnknownPage));
            QCOMPARE(route.properties, QVariantMap({{"routeName", name}}));
        }
        QVERIFY(QFile::exists(":" + route.url.path()));

        // What QML receives is the same.
        const QVariantMap forQml = AppRoutes().route(name);
        QCOMPARE(forQml.value("url").toUrl(), route.url);
        QCOMPARE(forQml.value("properties").toMap(), route.properties);
    }

    void unknownPageShowsTheRequestedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown") << "/x";
        QTest::newRow("other case") << "/Login";
        QTest::newRow("empty") << "";
    }

    void unknownPageShowsTheRequestedName()
    {
        QFETCH(QString, name);
        QQmlEngine engine;
        MyApp::configureEngine(engine);
        const AppRoutes::Route route = AppRoutes::generateRoute(name);
        QQmlComponent component(&engine, route.url);
        std::unique_ptr<QObject> page(component.createWithInitialProperties(route.properties));
        QVERIFY2(page, qPrintable(component.errorString()));
        auto *text = page->findChild<QObject *>("unknownRouteText");
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), "لا توجد صفحة: " + name);
        // A bare page: no app bar.
        QCOMPARE(page->property("header").value<QQuickItem *>(), nullptr);
    }

    void futureProviderLoadsThenKeepsTheLatestValue()
    {
        Readings readings;
        FutureProvider provider(readings.compute());
        QSignalSpy changed(&provider, &Provider::changed);

        QCOMPARE(readings.started(), 0); // nothing is read before the first watch
        provider.ensureStarted();
        provider.ensureStarted();
        QCOMPARE(readings.started(), 1);
        QCOMPARE(provider.status(), Provider::Loading);
        QVERIFY(provider.isReading());

        readings.deliver(0, 1);
        QTRY_COMPARE(provider.status(), Provider::Data);
        QCOMPARE(provider.value(), QVariant(1));
        QVERIFY(!provider.isReading());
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
        QCOMPARE(provider.error(), QStringLiteral("Exception: تعذر القراءة"));
        QVERIFY(!provider.isReading());

        // ... and the next good one clears it.
        provider.refresh();
        readings.deliver(3, 4);
        QTRY_COMPARE(provider.status(), Provider::Data);
        QCOMPARE(provider.value(), QVariant(4));
        QCOMPARE(provider.error(), QString());
    }

    void staleReadingsAreDropped()
    {
        Readings readings;
        FutureProvider provider(readings.compute());
        provider.ensureStarted();
        readings.deliver(0, "first");
        QTRY_COMPARE(provider.value(), QVariant("first"));

        provider.refresh(); // reading 1
        provider.refresh(); // reading 2 makes reading 1 stale
        readings.deliver(1, "stale, early");
        QCoreApplication::processEvents();
        QCOMPARE(provider.value(), QVariant("first"));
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

    void invalidateAndStaleMarksReadAgainOnlyWhenWatched()
    {
        Readings readings;
        FutureProvider provider(readings.compute());
        provider.invalidate(); // never watched: nothing to read again
        provider.markStale();
        QCOMPARE(readings.started(), 0);

        provider.ensureStarted();
        readings.deliver(0, 1);
        provider.invalidate(); // watched: reads again now
        QCOMPARE(readings.started(), 2);
        readings.deliver(1, 2);

        provider.markStale();
        QCOMPARE(readings.started(), 2); // only marked
        provider.ensureStarted();
        QCOMPARE(readings.started(), 3);
        readings.deliver(2, 3);
        QTRY_COMPARE(provider.value(), QVariant(3));
    }

    void typedFutureProviderWrapsTheResult()
    {
        int calls = 0;
        Provider *provider = FutureProvider::create<qint64>(
            [&calls] { return readyFuture(qint64(40 + ++calls)); }, this);
        provider->ensureStarted();
        QTRY_COMPARE(provider->status(), Provider::Data);
        QCOMPARE(provider->valueAs<qint64>(), qint64(41));

        Provider *failing = FutureProvider::create<qint64>(
            [] { return failedFuture<qint64>(AppException("لا توجد بيانات")); }, this);
        failing->ensureStarted();
        QTRY_COMPARE(failing->status(), Provider::Error);
        QCOMPARE(failing->error(), QStringLiteral("Exception: لا توجد بيانات"));

        Provider *throwing = FutureProvider::create<qint64>(
            []() -> QFuture<qint64> { throw AppException("فشل"); }, this);
        throwing->ensureStarted();
        QCOMPARE(throwing->status(), Provider::Error);
        QCOMPARE(throwing->error(), QStringLiteral("Exception: فشل"));
    }

    void familyMakesOneProviderPerKeyAndReadsOnce()
    {
        QHash<int, int> reads;
        ProviderFamily<int> family([this, &reads](const int &key) -> Provider * {
            return new FutureProvider(
                [key, &reads] {
                    ++reads[key];
                    return readyFuture(QVariant(key * 10 + reads[key]));
                },
                this);
        });

        Provider *one = family.watch(1);
        QCOMPARE(family.watch(1), one);
        Provider *two = family.watch(2);
        QVERIFY(two != one);
        QCOMPARE(family.size(), 2);
        QCOMPARE(reads, (QHash<int, int>{{1, 1}, {2, 1}}));
        QTRY_COMPARE(one->value(), QVariant(11));
        QTRY_COMPARE(two->value(), QVariant(21));
        QCOMPARE(family.find(3), nullptr);

        // Stale entries read again when next watched, and only then.
        family.markAllStale();
        QCOMPARE(reads, (QHash<int, int>{{1, 1}, {2, 1}}));
        QCOMPARE(family.watch(1), one);
        QCOMPARE(reads, (QHash<int, int>{{1, 2}, {2, 1}}));
        QTRY_COMPARE(one->value(), QVariant(12));

        // A reset forgets the values of every entry and reads them again.
        Readings readings;
        ProviderFamily<int> slow([this, &readings](const int &) -> Provider * {
            return new FutureProvider(readings.compute(), this);
        });
        Provider *p = slow.watch(7);
        readings.deliver(0, "old basis");
        QTRY_COMPARE(p->value(), QVariant("old basis"));
        slow.resetAll();
        QCOMPARE(p->status(), Provider::Loading);
        QVERIFY(!p->value().isValid());
        QCOMPARE(readings.started(), 2);
        readings.deliver(1, "new basis");
        QTRY_COMPARE(p->value(), QVariant("new basis"));
    }

    void currentPriestProviderFollowsTheService()
    {
        auto &auth = AuthService::instance();
        auto &providers = Providers::instance();
        QCOMPARE(providers.authServiceProvider()->value().value<QObject *>(),
                 static_cast<QObject *>(&auth));

        Provider *current = providers.currentPriestProvider();
        QTRY_COMPARE(current->status(), Provider::Data);
        QVERIFY(!current->value().isValid()); // nobody logged in

        auth.setCurrentPriest(priestNamed(5, "first@church.org"));
        QTRY_COMPARE(current->valueAs<Priest>().email, QStringLiteral("first@church.org"));
        QCOMPARE(current->valueAs<Priest>().id, std::optional<qint64>(5));

        await(auth.logout());
        QTRY_VERIFY(!current->value().isValid());

        auth.setCurrentPriest(priestNamed(6, "second@church.org"));
        QTRY_COMPARE(current->valueAs<Priest>().id, std::optional<qint64>(6));
        QCOMPARE(providers.currentPriestProvider(), current);
    }
};

QTEST_MAIN(TestAppFoundation)
#include "tst_app_foundation.moc"
