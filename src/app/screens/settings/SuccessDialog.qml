import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// A completed action: a tick, a title, a text (when there is one) and one button. `confirmed` comes
// from the button only; `closed` however the dialog was closed.
Dialog {
    id: dialog

    property string message
    property string buttonText: "حسنًا"
    property color tone: Theme.green

    signal confirmed()

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(460, (parent ? parent.width : 460) - 48)
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { radius: 20; color: "white" }
    // The title shows in the content, beside its tick; it still names the dialog
    // for screen readers.
    header: null
    onOpened: okButton.forceActiveFocus()

    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 14
        DialogHeading {
            objectName: "successDialogTitle"
            text: dialog.title
            titleColor: Theme.textPrimary
            iconName: "check_circle"
            iconColor: dialog.tone
        }
        Label {
            objectName: "successDialogText"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: dialog.message
            visible: text !== ""
            wrapMode: Text.Wrap
            font.pixelSize: 15
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignLeft
        }
        RowLayout {
            Layout.topMargin: 8
            Item { Layout.fillWidth: true }
            ActionButton {
                id: okButton
                objectName: "successDialogOk"
                text: dialog.buttonText
                tone: dialog.tone
                onActivated: { dialog.close(); dialog.confirmed(); }
            }
        }
    }
}
