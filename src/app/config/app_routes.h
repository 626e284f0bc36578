#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

// The named routes of the application. A name is compared exactly (case and
// trailing slash included); any other name leads to the "no such page" page.
class AppRoutes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct Route {
        QUrl url;               // the screen's QML file
        QVariantMap properties; // initial properties of the screen
    };

    static Route generateRoute(const QString &name);

    // For QML: { url, properties }.
    Q_INVOKABLE QVariantMap route(const QString &name) const;

    // The QML file of a screen of this module, by its file name.
    static QUrl screenUrl(const QString &fileName);
};
