import QtQuick
import QtQuick.Shapes

// A linear gradient from the top-left corner to the bottom-right corner, in a
// rectangle with optionally rounded corners.
//
// Only the four corners are antialiased, each in a small multisampled layer:
// a layer of the whole shape held a multisampled copy of every pixel of it (on
// a banner, megabytes), while the straight edges need none.
Item {
    id: shape
    property color startColor: Theme.primaryLight
    property color endColor: Theme.primary
    property real radius: 0
    readonly property real r: Math.max(0, Math.min(radius, width / 2, height / 2))

    // The rectangle less its four corner squares: straight edges only.
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: shape.width; y2: shape.height
                GradientStop { position: 0; color: shape.startColor }
                GradientStop { position: 1; color: shape.endColor }
            }
            startX: shape.r; startY: 0
            PathLine { x: shape.width - shape.r; y: 0 }
            PathLine { x: shape.width - shape.r; y: shape.r }
            PathLine { x: shape.width; y: shape.r }
            PathLine { x: shape.width; y: shape.height - shape.r }
            PathLine { x: shape.width - shape.r; y: shape.height - shape.r }
            PathLine { x: shape.width - shape.r; y: shape.height }
            PathLine { x: shape.r; y: shape.height }
            PathLine { x: shape.r; y: shape.height - shape.r }
            PathLine { x: 0; y: shape.height - shape.r }
            PathLine { x: 0; y: shape.r }
            PathLine { x: shape.r; y: shape.r }
            PathLine { x: shape.r; y: 0 }
        }
    }

    // The corners, clockwise from the top left.
    GradientCorner {
        r: shape.r
        whole: Qt.size(shape.width, shape.height)
        startColor: shape.startColor
        endColor: shape.endColor
        centre: Qt.point(1, 1); arcStart: Qt.point(0, 1); arcEnd: Qt.point(1, 0)
    }
    GradientCorner {
        x: shape.width - shape.r
        r: shape.r
        whole: Qt.size(shape.width, shape.height)
        startColor: shape.startColor
        endColor: shape.endColor
        centre: Qt.point(0, 1); arcStart: Qt.point(0, 0); arcEnd: Qt.point(1, 1)
    }
    GradientCorner {
        x: shape.width - shape.r; y: shape.height - shape.r
        r: shape.r
        whole: Qt.size(shape.width, shape.height)
        startColor: shape.startColor
        endColor: shape.endColor
        centre: Qt.point(0, 0); arcStart: Qt.point(1, 0); arcEnd: Qt.point(0, 1)
    }
    GradientCorner {
        y: shape.height - shape.r
        r: shape.r
        whole: Qt.size(shape.width, shape.height)
        startColor: shape.startColor
        endColor: shape.endColor
        centre: Qt.point(1, 0); arcStart: Qt.point(1, 1); arcEnd: Qt.point(0, 0)
    }
}
