import QtQuick
import Qelvora
import QtQuick.Controls

// Draws MessageBar at the bottom of the window.
Rectangle {
    id: bar
    objectName: "messageBar"

    property string text: MessageBar.text

    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    height: label.implicitHeight + 28
    color: MessageBar.color
    visible: MessageBar.shown
    z: 1000

    Label {
        id: label
        objectName: "messageBarText"
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: "white"
        font.pixelSize: 15
        text: MessageBar.text
    }

    Timer {
        id: timer
        interval: MessageBar.durationMs
        onTriggered: MessageBar.hide()
    }

    Connections {
        target: MessageBar
        function onSerialChanged() { timer.restart(); }
    }
}
