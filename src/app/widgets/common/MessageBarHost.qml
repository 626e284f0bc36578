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
    height: MessageBar.shown ? label.implicitHeight + 28 : 0
    color: MessageBar.color
    visible: height > 0
    clip: true
    z: 1000
    Behavior on height { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

    Label {
        id: label
        objectName: "messageBarText"
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: "white"
        font.pixelSize: 15
        text: MessageBar.text
    }

    // Read it and close it: a click on the bar, or Escape while no dialog holds
    // the keyboard (a modal dialog keeps Escape for itself).
    MouseArea {
        anchors.fill: parent
        enabled: MessageBar.shown
        onClicked: MessageBar.hide()
    }
    Shortcut {
        sequences: [StandardKey.Cancel] // qmllint disable unqualified
        enabled: MessageBar.shown
        onActivated: MessageBar.hide()
    }

    Timer {
        id: timer
        objectName: "messageBarTimer"
        interval: MessageBar.durationMs
        onTriggered: MessageBar.hide()
    }

    Connections {
        target: MessageBar
        function onSerialChanged() { timer.restart(); }
    }
}
