import QtQuick
import QtQuick.Shapes

// A small circular progress indicator: an arc turning without end.
Item {
    id: spinner
    property color color: "white"
    property real strokeWidth: 2
    property bool running: visible

    implicitWidth: 16
    implicitHeight: 16

    Shape {
        id: arc
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: spinner.color
            strokeWidth: spinner.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: arc.width / 2
                centerY: arc.height / 2
                radiusX: (arc.width - spinner.strokeWidth) / 2
                radiusY: (arc.height - spinner.strokeWidth) / 2
                startAngle: 0
                sweepAngle: 270
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.running
        }
    }
}
