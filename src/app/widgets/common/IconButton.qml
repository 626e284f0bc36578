import QtQuick
import QtQuick.Controls
import Qelvora

// A round button that shows only an icon; it carries its name for screen readers.
ToolButton {
    id: control
    property string iconName
    property color iconColor: Theme.grey
    property real iconSize: 24
    property string accessibleName
    property string tooltip

    signal activated()

    implicitWidth: 48
    implicitHeight: 48
    onClicked: activated()
    Accessible.name: accessibleName !== "" ? accessibleName : tooltip
    Accessible.onPressAction: activated()
    ToolTip.visible: tooltip !== "" && hovered
    ToolTip.text: tooltip
    ToolTip.delay: 500

    contentItem: Icon {
        name: control.iconName
        size: control.iconSize
        color: control.iconColor
    }
}
