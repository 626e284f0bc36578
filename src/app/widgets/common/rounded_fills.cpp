#include "rounded_fills.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace {
// The fringe's width, in logical pixels: half inside the edge, half outside.
constexpr float kFringe = 1.0f;

// A point of an outline with the way out of the shape there.
struct Edge {
    QPointF at;
    QPointF out; // the outward normal (at a square corner, both edges')
};

// Enough segments that no chord strays a quarter of a pixel from the arc.
int segmentsFor(qreal radius)
{
    if (radius <= 0)
        return 0;
    const qreal step = 2 * std::acos(std::max<qreal>(0, 1 - 0.25 / radius));
    return std::clamp(int(std::ceil((std::numbers::pi / 2) / step)), 2, 48);
}

// The outline of a rounded rectangle, clockwise from its top left corner's arc.
QList<Edge> roundedOutline(qreal w, qreal h, qreal r)
{
    QList<Edge> out;
    const int n = segmentsFor(r);
    // Corner centres, clockwise from the top left, each with its arc's start.
    const QPointF centres[4] = {{r, r}, {w - r, r}, {w - r, h - r}, {r, h - r}};
    const qreal starts[4] = {std::numbers::pi, 1.5 * std::numbers::pi, 0, 0.5 * std::numbers::pi};
    for (int c = 0; c < 4; ++c) {
        if (n == 0) {
            // A square corner: moved along both edges' normals, so that each
            // edge's fringe keeps its width.
            const QPointF normals[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            out.append({centres[c], normals[c]});
            continue;
        }
        for (int i = 0; i <= n; ++i) {
            const qreal a = starts[c] + (std::numbers::pi / 2) * i / n;
            const QPointF normal(std::cos(a), std::sin(a));
            out.append({centres[c] + r * normal, normal});
        }
    }
    return out;
}

QSGGeometry::ColoredPoint2D vertex(QPointF p, const QColor &c, float alpha)
{
    // The material takes premultiplied colours.
    const float a = float(c.alphaF()) * alpha;
    QSGGeometry::ColoredPoint2D v;
    v.set(float(p.x()), float(p.y()), uchar(std::lround(c.red() * a)),
          uchar(std::lround(c.green() * a)), uchar(std::lround(c.blue() * a)),
          uchar(std::lround(255 * a)));
    return v;
}

QSGGeometryNode *geometryNode(QSGNode *old)
{
    auto *node = dynamic_cast<QSGGeometryNode *>(old);
    if (!node) {
        delete old;
        node = new QSGGeometryNode;
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0,
                                         QSGGeometry::UnsignedShortType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    return node;
}

// The scene graph's software renderer draws no geometry of ours: there the
// shape is painted. The node keeps what to paint, in item coordinates.
class PaintedNode : public QSGRenderNode {
public:
    std::function<void(QPainter &)> paint;
    QRectF bounds;
    QQuickWindow *window = nullptr;

    void render(const RenderState *state) override
    {
        QSGRendererInterface *ri = window ? window->rendererInterface() : nullptr;
        auto *painter = ri ? static_cast<QPainter *>(
                                 ri->getResource(window, QSGRendererInterface::PainterResource))
                           : nullptr;
        if (!painter || !paint)
            return;
        painter->save();
        // The clip is in the window's pixels: set before the item's transform.
        if (state->clipRegion() && !state->clipRegion()->isEmpty())
            painter->setClipRegion(*state->clipRegion(), Qt::ReplaceClip);
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(inheritedOpacity());
        painter->setRenderHint(QPainter::Antialiasing);
        paint(*painter);
        painter->restore();
    }
    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return bounds; }
};

bool paintedByQPainter(const QQuickItem &item)
{
    const QQuickWindow *window = item.window();
    return window && window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

QSGNode *paintedNode(QSGNode *old, QQuickItem &item, std::function<void(QPainter &)> paint)
{
    auto *node = dynamic_cast<PaintedNode *>(old);
    if (!node) {
        delete old;
        node = new PaintedNode;
    }
    node->window = item.window();
    node->bounds = QRectF(0, 0, item.width(), item.height());
    node->paint = std::move(paint);
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

QPainterPath roundedPath(qreal w, qreal h, qreal r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, w, h), r, r);
    return path;
}

// Fills `vertices` and `indices` into the node's geometry.
void store(QSGGeometryNode *node, const QList<QSGGeometry::ColoredPoint2D> &vertices,
           const QList<quint16> &indices)
{
    QSGGeometry *g = node->geometry();
    g->allocate(int(vertices.size()), int(indices.size()));
    std::copy(vertices.cbegin(), vertices.cend(), g->vertexDataAsColoredPoint2D());
    std::copy(indices.cbegin(), indices.cend(), g->indexDataAsUShort());
    node->markDirty(QSGNode::DirtyGeometry);
}
} // namespace

// ---- RoundedShape --------------------------------------------------------------

RoundedShape::RoundedShape(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void RoundedShape::setRadius(qreal radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    emit appearanceChanged();
    update();
}

void RoundedShape::change(QColor &field, const QColor &value)
{
    if (value == field)
        return;
    field = value;
    emit appearanceChanged();
    update();
}

void RoundedShape::geometryChange(const QRectF &now, const QRectF &before)
{
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size())
        update();
}

// ---- DiagonalGradient --------------------------------------------------------

QSGNode *DiagonalGradient::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const qreal w = width();
    const qreal h = height();
    if (w <= 0 || h <= 0) {
        delete old;
        return nullptr;
    }
    const qreal r = std::clamp(radius(), 0.0, std::min(w, h) / 2);
    if (paintedByQPainter(*this)) {
        return paintedNode(old, *this, [w, h, r, start = m_start, end = m_end](QPainter &p) {
            QLinearGradient gradient(0, 0, w, h);
            gradient.setColorAt(0, start);
            gradient.setColorAt(1, end);
            p.fillPath(roundedPath(w, h, r), gradient);
        });
    }
    QSGGeometryNode *node = geometryNode(old);
    // The colour at a point is that of its projection on the diagonal.
    const qreal length2 = w * w + h * h;
    const auto colourAt = [&](QPointF p) {
        const qreal t = std::clamp((p.x() * w + p.y() * h) / length2, 0.0, 1.0);
        return QColor::fromRgbF(float(m_start.redF() + t * (m_end.redF() - m_start.redF())),
                                float(m_start.greenF() + t * (m_end.greenF() - m_start.greenF())),
                                float(m_start.blueF() + t * (m_end.blueF() - m_start.blueF())),
                                float(m_start.alphaF() + t * (m_end.alphaF() - m_start.alphaF())));
    };

    // The centre, the outline drawn half a pixel in with its full colour, and
    // the same outline half a pixel out, transparent: a fan, then the fringe.
    const QList<Edge> outline = roundedOutline(w, h, r);
    const int n = int(outline.size());
    QList<QSGGeometry::ColoredPoint2D> vertices;
    vertices.reserve(1 + 2 * n);
    const QPointF centre(w / 2, h / 2);
    vertices.append(vertex(centre, colourAt(centre), 1));
    for (const Edge &e : outline) {
        const QPointF inner = e.at - e.out * (kFringe / 2);
        vertices.append(vertex(inner, colourAt(inner), 1));
    }
    for (const Edge &e : outline) {
        const QPointF outer = e.at + e.out * (kFringe / 2);
        vertices.append(vertex(outer, colourAt(outer), 0));
    }
    QList<quint16> indices;
    indices.reserve(9 * n);
    for (int i = 0; i < n; ++i) {
        const quint16 a = quint16(1 + i);
        const quint16 b = quint16(1 + (i + 1) % n);
        indices << 0 << a << b;
        indices << a << quint16(a + n) << b;
        indices << b << quint16(a + n) << quint16(b + n);
    }
    store(node, vertices, indices);
    return node;
}

// ---- RoundedCorners ----------------------------------------------------------

QSGNode *RoundedCorners::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const qreal w = width();
    const qreal h = height();
    const qreal r = std::clamp(radius(), 0.0, std::min(w, h) / 2);
    if (w <= 0 || h <= 0 || r <= 0) {
        delete old;
        return nullptr;
    }
    if (paintedByQPainter(*this)) {
        return paintedNode(old, *this, [w, h, r, color = m_color](QPainter &p) {
            QPainterPath outside;
            outside.addRect(QRectF(0, 0, w, h));
            p.fillPath(outside.subtracted(roundedPath(w, h, r)), color);
        });
    }
    QSGGeometryNode *node = geometryNode(old);
    const int n = segmentsFor(r);
    const QPointF corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const QPointF centres[4] = {{r, r}, {w - r, r}, {w - r, h - r}, {r, h - r}};
    const qreal starts[4] = {std::numbers::pi, 1.5 * std::numbers::pi, 0, 0.5 * std::numbers::pi};
    QList<QSGGeometry::ColoredPoint2D> vertices;
    QList<quint16> indices;
    for (int c = 0; c < 4; ++c) {
        // The corner, the arc half a pixel outwards in full colour, and the arc
        // half a pixel inwards, transparent.
        const auto first = quint16(vertices.size());
        vertices.append(vertex(corners[c], m_color, 1));
        for (int i = 0; i <= n; ++i) {
            const qreal a = starts[c] + (std::numbers::pi / 2) * i / n;
            const QPointF normal(std::cos(a), std::sin(a));
            vertices.append(vertex(centres[c] + (r + kFringe / 2) * normal, m_color, 1));
            vertices.append(vertex(centres[c] + (r - kFringe / 2) * normal, m_color, 0));
        }
        for (int i = 0; i < n; ++i) {
            const auto out0 = quint16(first + 1 + 2 * i), in0 = quint16(out0 + 1);
            const auto out1 = quint16(out0 + 2), in1 = quint16(out0 + 3);
            indices << first << out0 << out1;
            indices << out0 << in0 << out1;
            indices << out1 << in0 << in1;
        }
    }
    store(node, vertices, indices);
    return node;
}
