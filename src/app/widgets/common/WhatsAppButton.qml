import QtQuick
import QtQuick.Controls
import Qelvora

// A round button with WhatsApp's mark: a speech bubble around a handset, in
// WhatsApp's green on a light tint of it (or on white).
AbstractButton {
    id: control

    // What pressing it does, for screen readers ("إرسال تذكير واتساب إلى …").
    property string accessibleName
    property color markColor: "#25D366"
    property color fill: Qt.rgba(markColor.r, markColor.g, markColor.b, 0.12)

    signal activated()

    implicitWidth: 48
    implicitHeight: 48
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: activated()
    onClicked: activated()

    background: Rectangle {
        radius: width / 2
        color: control.down ? Qt.darker(control.fill, 1.1) : control.fill
        border.width: control.visualFocus ? 2 : 0
        border.color: control.markColor
    }

    contentItem: Item { // qmllint disable deferred-property-id
        // The bubble: a ring with a short tail at its lower end corner.
        Rectangle {
            id: ring
            anchors.centerIn: parent
            width: control.width * 0.56
            height: width
            radius: width / 2
            color: "transparent"
            border.width: Math.max(2, width / 12)
            border.color: control.markColor
        }
        Rectangle {
            width: ring.width * 0.3
            height: ring.border.width
            color: control.markColor
            rotation: -55
            x: ring.x - width * 0.15
            y: ring.y + ring.height - height * 2.5
        }
        Icon {
            anchors.centerIn: ring
            name: "phone"
            size: ring.width * 0.55
            color: control.markColor
        }
    }
}
