#pragma once

#include <QColor>
#include <QQuickItem>

// Rounded shapes drawn with the scene graph's own vertex-colour material: one
// geometry node each, antialiased by a one-pixel fringe of its own, so that no
// path renderer, gradient shader or offscreen layer is made for them.

// A rectangle with optionally rounded corners, filled with a linear gradient
// from its top-left corner to its bottom-right corner. Two stops change
// linearly across the shape, which is what vertex colours do between vertices,
// so the gradient is exact.
class DiagonalGradient : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)

public:
    explicit DiagonalGradient(QQuickItem *parent = nullptr);

    QColor startColor() const { return m_start; }
    void setStartColor(const QColor &color);
    QColor endColor() const { return m_end; }
    void setEndColor(const QColor &color);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

signals:
    void appearanceChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &now, const QRectF &before) override;

private:
    QColor m_start = QColor(0x42, 0xa5, 0xf5); // Theme.primaryLight
    QColor m_end = QColor(0x1e, 0x88, 0xe5);   // Theme.primary
    qreal m_radius = 0;
};

// What lies outside a rounded rectangle of this item's size, in one colour: laid
// over a picture in the colour of what surrounds it, it rounds the picture's
// corners without masking it.
class RoundedCorners : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)

public:
    explicit RoundedCorners(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

signals:
    void appearanceChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &now, const QRectF &before) override;

private:
    QColor m_color = Qt::white;
    qreal m_radius = 0;
};
