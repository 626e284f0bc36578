#include "app_routes.h"

AppRoutes::Route AppRoutes::generateRoute(const QString &name)
{
    // Screens that exist; every other name gets the "no such page" page.
    static const QList<std::pair<QString, QString>> table = {
        {QStringLiteral("/"), QStringLiteral("SplashScreen.qml")},
        {QStringLiteral("/login"), QStringLiteral("LoginScreen.qml")},
        {QStringLiteral("/setup"), QStringLiteral("FirstSetupScreen.qml")},
        {QStringLiteral("/dashboard"), QStringLiteral("DashboardScreen.qml")},
    };
    for (const auto &[routeName, file] : table) {
        if (name == routeName)
            return {screenUrl(file), {}};
    }
    return {screenUrl(QStringLiteral("UnknownRoutePage.qml")),
            {{QStringLiteral("routeName"), name}}};
}

QVariantMap AppRoutes::route(const QString &name) const
{
    const Route r = generateRoute(name);
    return {{QStringLiteral("url"), r.url}, {QStringLiteral("properties"), r.properties}};
}

QUrl AppRoutes::screenUrl(const QString &fileName)
{
    return QUrl(QStringLiteral("qrc:/Qelvora/") + fileName);
}
