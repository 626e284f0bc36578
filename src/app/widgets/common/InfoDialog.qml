import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// A message with a title and one "حسنًا" button.
Dialog {
    id: dialog
    objectName: "infoDialog"

    property string message
    signal done()

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(460, (parent ? parent.width : 460) - 48)
    padding: 24
    topPadding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle { radius: 16; color: "white" }

    header: DialogHeading {
        objectName: "infoDialogTitle"
        text: dialog.title
        visible: text !== ""
        padding: 24
        bottomPadding: 0
    }

    contentItem: Label {
        objectName: "infoDialogText"
        textFormat: Text.PlainText
        text: dialog.message
        wrapMode: Text.Wrap
        font.pixelSize: 15
        color: Theme.textSecondary
        horizontalAlignment: Text.AlignLeft
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        Button {
            objectName: "infoDialogOk"
            text: "حسنًا"
            flat: true
            font.weight: Font.DemiBold
            onClicked: dialog.close()
            Accessible.onPressAction: dialog.close()
        }
        Item { implicitWidth: 8 }
    }

    onClosed: done()
}
