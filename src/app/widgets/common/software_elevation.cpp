#include "software_elevation.h"

#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>

namespace SoftwareElevation {

namespace {
class Redirect final : public QQmlAbstractUrlInterceptor {
public:
    QUrl intercept(const QUrl &url, DataType type) override
    {
        // The style's file, wherever Qt keeps it (its resources or the disk).
        static const QString styleEffect =
            QStringLiteral("/QtQuick/Controls/Material/impl/ElevationEffect.qml");
        if (type == QmlFile && url.path().endsWith(styleEffect))
            return QUrl(QStringLiteral("qrc:/Qelvora/SoftwareElevationEffect.qml"));
        return url;
    }
};
} // namespace

void install(QQmlEngine &engine)
{
    // The engine does not own its interceptors; one for the whole run.
    static Redirect redirect;
    engine.addUrlInterceptor(&redirect);
}

} // namespace SoftwareElevation
