import QtQuick
import QtQuick.Controls
import Qelvora

// A message bar that floats near the bottom of the window, above an open dialog
// (the window's own bar lies under the dialog's shade). It goes by itself.
Popup {
    id: bar

    property string text
    property color tone: Theme.green

    function show(text, tone, durationMs) {
        bar.text = text;
        bar.tone = tone;
        timer.interval = durationMs > 0 ? durationMs : 4000;
        timer.restart();
        open();
    }

    parent: Overlay.overlay
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 32 : 0
    width: Math.min(label.implicitWidth + 48, parent ? parent.width - 48 : 400)
    padding: 14
    leftPadding: 24
    rightPadding: 24

    background: Rectangle {
        radius: 12
        color: bar.tone
        Rectangle { // soft elevation
            z: -1
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.bottomMargin: -3
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, 0.18)
        }
    }

    contentItem: Label {
        id: label
        objectName: "floatingBarText"
        textFormat: Text.PlainText
        text: bar.text
        color: "white"
        wrapMode: Text.Wrap
        font.pixelSize: 15
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    Timer {
        id: timer
        onTriggered: bar.close()
    }
}
