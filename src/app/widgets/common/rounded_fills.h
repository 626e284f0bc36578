#pragma once

#include <QColor>
#include <QQuickItem>

// Rounded shapes drawn with the scene graph's own vertex-colour material: one
// geometry node each, antialiased by a one-pixel fringe of its own, so that no
// path renderer, gradient shader or offscreen layer is made for them.

// What both shapes hold: a corner radius and their colours, any change of
// which (or of the size) draws them again.
class RoundedShape : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)

public:
    explicit RoundedShape(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

signals:
    void appearanceChanged();

protected:
    // Sets `field` to `value` and draws again, when they differ.
    void change(QColor &field, const QColor &value);
    void geometryChange(const QRectF &now, const QRectF &before) override;

private:
    qreal m_radius = 0;
};

// A rectangle with optionally rounded corners, filled with a linear gradient
// from its top-left corner to its bottom-right corner. Two stops change
// linearly across the shape, which is what vertex colours do between vertices,
// so the gradient is exact.
class DiagonalGradient : public RoundedShape {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor NOTIFY appearanceChanged)

public:
    using RoundedShape::RoundedShape;

    QColor startColor() const { return m_start; }
    void setStartColor(const QColor &color) { change(m_start, color); }
    QColor endColor() const { return m_end; }
    void setEndColor(const QColor &color) { change(m_end, color); }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    QColor m_start = QColor(0x42, 0xa5, 0xf5); // Theme.primaryLight
    QColor m_end = QColor(0x1e, 0x88, 0xe5);   // Theme.primary
};

// What lies outside a rounded rectangle of this item's size, in one colour: laid
// over a picture in the colour of what surrounds it, it rounds the picture's
// corners without masking it.
class RoundedCorners : public RoundedShape {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)

public:
    using RoundedShape::RoundedShape;

    QColor color() const { return m_color; }
    void setColor(const QColor &color) { change(m_color, color); }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    QColor m_color = Qt::white;
};
