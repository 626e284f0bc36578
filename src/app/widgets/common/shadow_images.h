#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QVariantMap>

// The soft shadow of a rounded rectangle as a small nine-patch image that a
// BorderImage stretches to any card: every shadow is one textured quad per
// patch of the built-in image material, and cards of one kind share one image.
//
// The darkness at a point is the tail of a normal distribution over its signed
// distance d from the shape's edge (negative inside): 1 - Φ(d / σ), the shape
// blurred across its edge. The image holds the shape's corners and one row and
// column of its straight edges, which the BorderImage stretches; a shape too
// small for that is held whole.
//
// Its id, as "image://shadow/<id>": "<radius>/<sigma>/<width>/<height>/<color>",
// numbers in logical pixels and the colour as #aarrggbb. The image is drawn at
// one pixel a logical pixel: a blur needs no finer one.
namespace ShadowImages {

// The provider's name in an engine (MyApp::configureEngine adds it).
inline const QString kProviderName = QStringLiteral("shadow");

// The standard deviation of a shadow blurred by `blur` pixels.
double sigmaOf(double blur);

// How far the shadow reaches past the shape's edge.
int padding(double sigma);
// The shape's extent the image holds along a side of `length`.
int heldLength(double length, double radius, double sigma);

// The image for a shape of `width` × `height` (as held) and `radius`, padded
// on every side.
QImage render(double radius, double sigma, int width, int height, const QColor &color);

// The darkness (0 to 1) at signed distance `d` from the edge.
double coverage(double d, double sigma);

// For QML: how a shape of `width` × `height` casts its shadow, as
// { source, padding, left, right, top, bottom }: the image and the borders a
// BorderImage placed `padding` past the shape on every side stretches it by.
class Patches : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ShadowPatches)
    QML_SINGLETON

public:
    Q_INVOKABLE static QVariantMap patch(double radius, double blur, double width, double height,
                                         const QColor &color);
};

// Hands out textures of their own rather than images: Qt Quick would put small
// images into a shared atlas, a texture of megabytes made for the first of them.
class Provider : public QQuickImageProvider {
public:
    Provider() : QQuickImageProvider(QQuickImageProvider::Texture) {}
    QQuickTextureFactory *requestTexture(const QString &id, QSize *size,
                                         const QSize &requestedSize) override;
    // The image of `id`; a null image for an id that is none.
    static QImage imageFor(const QString &id);
};

} // namespace ShadowImages
