import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// The import's progress: modal, and closed only by the list when the import ends.
Dialog {
    id: dialog
    objectName: "uploadProgressDialog"

    property UploadProgressDialogState upload: null

    // What the dialog shows. It keeps the import's last state once the import
    // has ended and gone, so that "100%" stays while the dialog fades out.
    property int shownProgress: 0
    property string shownStatus: ""
    Binding {
        target: dialog
        property: "shownProgress"
        when: dialog.upload !== null
        value: dialog.upload ? dialog.upload.progress : 0
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: dialog
        property: "shownStatus"
        when: dialog.upload !== null
        value: dialog.upload ? dialog.upload.statusMessage : ""
        restoreMode: Binding.RestoreNone
    }

    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    width: 400
    padding: 24
    focus: true
    title: "جاري رفع البيانات"

    background: Rectangle { radius: 16; color: "white" }

    header: DialogHeading {
        objectName: "uploadProgressTitle"
        text: dialog.title
        padding: 24
        bottomPadding: 0
    }

    contentItem: ColumnLayout {
        spacing: 16
        Accessible.role: Accessible.Dialog
        Accessible.name: dialog.title

        Rectangle {
            objectName: "uploadProgressBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 8
            radius: 4
            color: Theme.greyBorder
            Accessible.role: Accessible.ProgressBar
            Accessible.name: dialog.title

            Rectangle {
                objectName: "uploadProgressFill"
                // Fills from the start of the line (mirrored: the right).
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: parent.width * Math.max(0, Math.min(1, dialog.shownProgress / 100))
                radius: 4
                color: Theme.primary
            }
        }

        Label {
            objectName: "uploadProgressPercent"
            textFormat: Text.PlainText
            Layout.alignment: Qt.AlignHCenter
            text: dialog.shownProgress + "%"
            color: Theme.primary
            font.pixelSize: 18
            font.bold: true
        }

        Label {
            objectName: "uploadProgressStatus"
            textFormat: Text.PlainText
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: dialog.shownStatus
            font.pixelSize: 15
            color: Theme.textSecondary
        }

        Spinner {
            objectName: "uploadProgressSpinner"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            strokeWidth: 4
            color: Theme.primary
        }
    }
}
