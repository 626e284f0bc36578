import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qelvora

// The application's button: full width, at least 50 px high, filled (blue) or
// outlined. While `loading`, it shows only a small progress indicator and ignores
// presses.
Button {
    id: control

    property bool loading: false
    property bool outlined: false
    readonly property color accent: Theme.primary

    // Emitted by a press while not loading.
    signal activated()

    implicitHeight: Math.max(50, implicitContentHeight + topPadding + bottomPadding)
    Layout.fillWidth: true
    Layout.minimumHeight: 50
    enabled: !loading
    focusPolicy: Qt.StrongFocus
    topInset: 0
    bottomInset: 0
    leftPadding: 16
    rightPadding: 16
    font.pixelSize: 16
    font.weight: Font.DemiBold

    Material.elevation: outlined ? 0 : (control.down ? 4 : 2)

    onClicked: if (!loading) activated()
    Accessible.onPressAction: if (!loading) activated()

    contentItem: Item { // qmllint disable deferred-property-id
        implicitWidth: label.implicitWidth
        implicitHeight: Math.max(label.implicitHeight, 16)

        Label {
            id: label
            objectName: "customButtonLabel"
            textFormat: Text.PlainText
            anchors.centerIn: parent
            visible: !control.loading
            text: control.text
            font: control.font
            color: control.outlined ? control.accent : "white"
            elide: Text.ElideRight
            width: Math.min(implicitWidth, parent.width)
            horizontalAlignment: Text.AlignHCenter
        }
        Spinner {
            objectName: "customButtonSpinner"
            anchors.centerIn: parent
            width: 16
            height: 16
            strokeWidth: 2
            visible: control.loading
            color: control.outlined ? control.accent : "white"
        }
    }

    background: Rectangle {
        implicitHeight: 50
        radius: 8
        color: control.outlined ? "transparent"
                                : (control.down ? Qt.darker(control.accent, 1.1) : control.accent)
        border.width: control.outlined ? 2 : 0
        border.color: control.accent
        opacity: control.loading && !control.outlined ? 0.85 : 1
        Rectangle { // soft elevation
            visible: !control.outlined
            z: -1
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: -2
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, 0.12)
        }
    }
}
