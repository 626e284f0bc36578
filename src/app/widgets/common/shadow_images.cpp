#include "shadow_images.h"

#include <QQuickWindow>
#include <QSGTexture>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ShadowImages {

namespace {
// Past three standard deviations the tail is below 0.14 %: nothing shows.
constexpr double kReach = 3.0;
// Ids are outside input as far as the provider knows: no image past this.
constexpr int kLargestSide = 4096;

// Signed distance from (px, py) to a rounded rectangle centred on the origin,
// of half extents halfW × halfH and corner radius `r`.
double signedDistance(double px, double py, double halfW, double halfH, double r)
{
    const double qx = std::abs(px) - halfW + r;
    const double qy = std::abs(py) - halfH + r;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    const double inside = std::min(std::max(qx, qy), 0.0);
    return outside + inside - r;
}
} // namespace

double sigmaOf(double blur)
{
    return std::max(0.5, (blur + 1) / 3.3333);
}

double coverage(double d, double sigma)
{
    return 0.5 * std::erfc(d / (sigma * std::sqrt(2.0)));
}

int padding(double sigma)
{
    return int(std::clamp(std::ceil(kReach * sigma), 0.0, double(kLargestSide)));
}

int heldLength(double length, double radius, double sigma)
{
    // A corner's darkness reaches inwards as far as the radius, or the blur's
    // reach where that is more; past both the edge is the same all along.
    const double corner = std::ceil(std::max(radius, kReach * sigma));
    const double held = std::min(std::round(length), 2 * corner + 1);
    return int(std::clamp(held, 1.0, double(kLargestSide)));
}

QImage render(double radius, double sigma, int width, int height, const QColor &color)
{
    const int pad = padding(sigma);
    QImage image(width + 2 * pad, height + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    const double halfW = width / 2.0;
    const double halfH = height / 2.0;
    const double r = std::clamp(radius, 0.0, std::min(halfW, halfH));
    const double cx = pad + halfW;
    const double cy = pad + halfH;
    // The darkness as a table over the distance, in sixteenths of a pixel
    // across the blur's whole reach, read with linear interpolation: the
    // normal tail is smooth enough that this is exact to the 8 bits stored.
    constexpr int kSteps = 16;
    const double reach = kReach * sigma + 1;
    const int entries = int(std::ceil(2 * reach * kSteps)) + 2;
    std::vector<float> table(entries);
    for (int i = 0; i < entries; ++i)
        table[i] = float(coverage(i / double(kSteps) - reach, sigma));
    const auto darkness = [&](double d) {
        const double at = std::clamp((d + reach) * kSteps, 0.0, double(entries - 2));
        const int i = int(at);
        const double t = at - i;
        return table[i] + t * (table[i + 1] - table[i]);
    };
    const double red = color.redF(), green = color.greenF(), blue = color.blueF();
    const double alpha = color.alphaF();
    // The shape is symmetric about both centre lines: one quarter is worked
    // out, and mirrored into the other three.
    const int w = image.width();
    const int h = image.height();
    for (int y = 0; y < (h + 1) / 2; ++y) {
        auto *top = reinterpret_cast<QRgb *>(image.scanLine(y));
        auto *bottom = reinterpret_cast<QRgb *>(image.scanLine(h - 1 - y));
        for (int x = 0; x < (w + 1) / 2; ++x) {
            const double d = signedDistance(x + 0.5 - cx, y + 0.5 - cy, halfW, halfH, r);
            const double a = darkness(d) * alpha;
            const QRgb pixel = qRgba(int(255 * red * a + 0.5), int(255 * green * a + 0.5),
                                     int(255 * blue * a + 0.5), int(255 * a + 0.5));
            top[x] = top[w - 1 - x] = bottom[x] = bottom[w - 1 - x] = pixel;
        }
    }
    return image;
}

QVariantMap Patches::patch(double radius, double blur, double width, double height,
                           const QColor &color)
{
    if (!(width > 0) || !(height > 0) || !color.isValid())
        return {{QStringLiteral("source"), QString()}};
    const double sigma = sigmaOf(blur);
    const double r = std::max(0.0, radius);
    const int pad = padding(sigma);
    const int heldW = heldLength(width, r, sigma);
    const int heldH = heldLength(height, r, sigma);
    // The middle row and column are the ones stretched.
    const int left = pad + heldW / 2;
    const int top = pad + heldH / 2;
    const QString source =
        QStringLiteral("image://%1/%2/%3/%4/%5/%6")
            .arg(kProviderName, QString::number(r), QString::number(sigma), QString::number(heldW),
                 QString::number(heldH), color.name(QColor::HexArgb));
    return {
        {QStringLiteral("source"), source}, {QStringLiteral("padding"), pad},
        {QStringLiteral("left"), left},     {QStringLiteral("right"), heldW + 2 * pad - left - 1},
        {QStringLiteral("top"), top},       {QStringLiteral("bottom"), heldH + 2 * pad - top - 1}};
}

namespace {
class OwnTexture : public QQuickTextureFactory {
public:
    explicit OwnTexture(QImage image) : m_image(std::move(image)) {}
    QSGTexture *createTexture(QQuickWindow *window) const override
    {
        return window->createTextureFromImage(m_image);
    }
    QSize textureSize() const override { return m_image.size(); }
    int textureByteCount() const override { return int(m_image.sizeInBytes()); }
    QImage image() const override { return m_image; }

private:
    QImage m_image;
};
} // namespace

QQuickTextureFactory *Provider::requestTexture(const QString &id, QSize *size, const QSize &)
{
    QImage image = imageFor(id);
    if (size)
        *size = image.size();
    return image.isNull() ? nullptr : new OwnTexture(std::move(image));
}

QImage Provider::imageFor(const QString &id)
{
    const QStringList parts = id.split(QLatin1Char('/'));
    bool ok[4] = {};
    const double radius = parts.value(0).toDouble(&ok[0]);
    const double sigma = parts.value(1).toDouble(&ok[1]);
    const int width = parts.value(2).toInt(&ok[2]);
    const int height = parts.value(3).toInt(&ok[3]);
    const QColor color = QColor::fromString(parts.value(4));
    const bool sane =
        parts.size() == 5 && std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) &&
        color.isValid() && radius >= 0 && sigma > 0 && sigma <= 512 && width > 0 && height > 0 &&
        width <= kLargestSide && height <= kLargestSide &&
        width + 2 * padding(sigma) <= kLargestSide && height + 2 * padding(sigma) <= kLargestSide;
    return sane ? render(radius, sigma, width, height, color) : QImage();
}

} // namespace ShadowImages
