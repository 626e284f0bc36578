/*
 * Resolves a route name to a page URL and its initial properties. generateRoute() does the work
 * through find() and viewUrl(), and route() repackages its result for QML.
 */
#include "app_routes.h"

const AppRoutes::Row *AppRoutes::find(const QString &name)
{
    // The returned pointer refers to a row of the static table, so it is not the caller's to
    // delete.
    for (const Row &row : rows()) {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}

QStringList AppRoutes::unbuiltRoutes(bool withArguments)
{
    QStringList names;
    for (const Row &row : rows()) {
        if (row.view.isEmpty() && row.takesArguments == withArguments)
            names.append(row.name);
    }
    return names;
}

AppRoutes::Route AppRoutes::generateRoute(const QString &name, const QVariantMap &arguments)
{
    const Row *row = find(name);
    // Checked before viewUrl(), which would turn an empty view into qrc:/Qelvora/.qml.
    if (!row || row->view.isEmpty())
        return {viewUrl(QStringLiteral("UnknownRoutePage")), {{QStringLiteral("routeName"), name}}};
    return {viewUrl(row->view), row->takesArguments ? arguments : QVariantMap()};
}

QVariant AppRoutes::route(const QString &name, const QVariantMap &arguments) const
{
    const Route r = generateRoute(name, arguments);
    return QVariantMap{{QStringLiteral("url"), r.url},
                       {QStringLiteral("properties"), r.properties}};
}

QUrl AppRoutes::viewUrl(const QString &view)
{
    // The module's QML files share one flat directory (see src/app/CMakeLists.txt).
    return QUrl(QStringLiteral("qrc:/Qelvora/") + view + QStringLiteral(".qml"));
}
