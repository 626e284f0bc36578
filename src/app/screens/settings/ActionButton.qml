import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// A button with an icon before its label, filled with its colour or flat. While
// `loading` a white progress indicator takes the icon's place and presses are
// ignored.
Button {
    id: control

    property string iconName
    property color tone: Theme.primary
    property bool filled: true
    property bool loading: false
    property real radius: 12
    property real fontSize: 15

    signal activated()

    function press() {
        if (enabled && !loading)
            activated();
    }

    topInset: 0
    bottomInset: 0
    leftPadding: 20
    rightPadding: 20
    implicitHeight: 44
    focusPolicy: Qt.StrongFocus
    font.pixelSize: fontSize
    font.bold: true
    onClicked: press()
    Accessible.name: text
    Accessible.onPressAction: press()

    contentItem: Item { // qmllint disable deferred-property-id
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Spinner {
                objectName: "actionButtonSpinner"
                visible: control.loading
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
                strokeWidth: 2.5
                color: control.filled ? "white" : control.tone
            }
            Icon {
                visible: !control.loading && control.iconName !== ""
                name: control.iconName
                size: 22
                color: control.filled ? "white" : control.tone
            }
            Label {
                textFormat: Text.PlainText
                text: control.text
                font: control.font
                color: control.filled ? "white" : control.tone
                Accessible.ignored: true
            }
        }
    }

    background: Rectangle {
        radius: control.radius
        opacity: control.enabled || control.loading ? 1 : 0.45
        color: control.filled ? (control.down ? Qt.darker(control.tone, 1.12) : control.tone)
                              : (control.down ? Qt.rgba(control.tone.r, control.tone.g, control.tone.b, 0.16)
                                              : Qt.rgba(control.tone.r, control.tone.g, control.tone.b, 0.08))
        border.width: control.visualFocus ? 2 : 0
        border.color: control.filled ? Qt.darker(control.tone, 1.4) : control.tone
    }
}
