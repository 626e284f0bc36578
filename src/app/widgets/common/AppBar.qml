import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// The title bar of a screen: a centred title, a back button when there is a
// screen to go back to, and actions at the end.
ToolBar {
    id: bar

    property string title
    property color barColor: Theme.primary
    property color foreground: "white"
    property bool showBack: Navigator.depth > 1
    property bool flat: true
    default property alias actions: actionRow.data

    implicitHeight: 56
    background: Rectangle {
        color: bar.barColor
        Rectangle {
            visible: !bar.flat
            anchors.top: parent.bottom
            width: parent.width
            height: 3
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.18) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }

    Item {
        anchors.fill: parent

        IconButton {
            id: back
            objectName: "appBarBack"
            visible: bar.showBack
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: 4
            // In a right-to-left window "back" points to the right.
            iconName: "arrow_forward"
            iconColor: bar.foreground
            accessibleName: "رجوع"
            onActivated: Navigator.pop()
        }

        Label {
            objectName: "appBarTitle"
            textFormat: Text.PlainText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 2 * Math.max(actionRow.width, back.width) - 32)
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            text: bar.title
            color: bar.foreground
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }

        Row {
            id: actionRow
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 4
            spacing: 0
        }
    }
}
