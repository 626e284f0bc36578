import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// A question with a yes and a no button. Only the yes button answers yes;
// closing the dialog any other way answers no.
Dialog {
    id: dialog
    objectName: "confirmDialog"

    property string message
    property string yesText: "نعم"
    property string noText: "إلغاء"
    property color yesColor: Theme.primary
    property bool answeredYes: false

    signal answered(bool yes)

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(460, (parent ? parent.width : 460) - 48)
    padding: 24
    topPadding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle { radius: 16; color: "white" }

    header: DialogHeading {
        objectName: "confirmDialogTitle"
        text: dialog.title
        visible: text !== ""
        padding: 24
        bottomPadding: 0
    }

    contentItem: Label {
        objectName: "confirmDialogText"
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
            objectName: "confirmDialogNo"
            text: dialog.noText
            flat: true
            font.weight: Font.DemiBold
            onClicked: dialog.close()
            Accessible.onPressAction: dialog.close()
        }
        Button {
            id: yesButton
            objectName: "confirmDialogYes"
            text: dialog.yesText
            flat: true
            font.weight: Font.DemiBold
            palette.buttonText: dialog.yesColor
            contentItem: Label {
                text: yesButton.text
                textFormat: Text.PlainText
                font: yesButton.font
                color: dialog.yesColor
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            function answerYes() { dialog.answeredYes = true; dialog.close(); }
            onClicked: answerYes()
            Accessible.onPressAction: answerYes()
        }
        Item { implicitWidth: 8 }
    }

    onClosed: answered(answeredYes)
}
