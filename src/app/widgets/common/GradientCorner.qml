import QtQuick
import QtQuick.Shapes

// One rounded corner of a DiagonalGradient: a quarter disc about the inner
// corner of its square, antialiased in a layer of its own. Positions are in
// units of the radius: the disc's centre, where the arc starts and where it
// ends (clockwise).
Shape {
    id: corner
    property real r: 0
    property point centre
    property point arcStart
    property point arcEnd
    // The whole shape's gradient, seen from this corner.
    property size whole
    property color startColor
    property color endColor

    width: r
    height: r
    visible: r > 0
    layer.enabled: visible
    layer.samples: 4

    ShapePath {
        strokeWidth: -1
        fillGradient: LinearGradient {
            x1: -corner.x; y1: -corner.y
            x2: corner.whole.width - corner.x; y2: corner.whole.height - corner.y
            GradientStop { position: 0; color: corner.startColor }
            GradientStop { position: 1; color: corner.endColor }
        }
        startX: corner.centre.x * corner.r; startY: corner.centre.y * corner.r
        PathLine { x: corner.arcStart.x * corner.r; y: corner.arcStart.y * corner.r }
        PathArc {
            x: corner.arcEnd.x * corner.r; y: corner.arcEnd.y * corner.r
            radiusX: corner.r; radiusY: corner.r
        }
        PathLine { x: corner.centre.x * corner.r; y: corner.centre.y * corner.r }
    }
}
