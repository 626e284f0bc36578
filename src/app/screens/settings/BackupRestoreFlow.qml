import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Qelvora

// Every dialog of the backup and the restore of the database. It shows nothing
// by itself: the settings screen holds one and calls startBackup() and
// startRestore() from its cards.
Item {
    id: flow
    objectName: "backupRestoreFlow"

    readonly property BackupRestoreState state: flowState
    readonly property Dialog backupDoneDialog: backupDone
    // The dialogs open over the whole window.
    property Item dialogParent: Overlay.overlay

    function startBackup() {
        if (flowState.busy)
            return;
        const answer = flowState.chosenFile();
        if (answer !== undefined) {
            flowState.backupTo(answer);
            return;
        }
        // The suggested name inside the folder the dialog opens in.
        saveDialog.selectedFile = String(flowState.startFolder()) + "/"
                + encodeURIComponent(flowState.suggestedName());
        saveDialog.open();
    }

    function startRestore() {
        if (flowState.busy)
            return;
        const answer = flowState.chosenFile();
        if (answer !== undefined) {
            flowState.checkRestore(answer);
            return;
        }
        openDialog.open();
    }

    BackupRestoreState {
        id: flowState
        objectName: "backupRestoreState"
    }

    StateHost { screenState: flowState }

    Connections {
        target: flowState
        function onBackupSucceeded(path) {
            backupDone.path = path;
            backupDone.open();
        }
        function onBackupFailed(error) {
            Dialogs.info("خطأ", "حدث خطأ أثناء إنشاء النسخة الاحتياطية\n\n" + error);
        }
        function onRestoreChecked() {
            if (!flowState.restorePending)
                return;
            Dialogs.confirm({
                title: "استعادة نسخة احتياطية",
                message: "ستحل بيانات النسخة المختارة محل جميع البيانات الحالية.\n\n"
                         + "تاريخ النسخة: " + flowState.restoreDate + "\n"
                         + "عدد الكهنة: " + flowState.restorePriests + "\n"
                         + "عدد المعترفين: " + flowState.restoreConfessors + "\n"
                         + "عدد الاعترافات: " + flowState.restoreConfessions + "\n\n"
                         + "ستُحفظ نسخة من البيانات الحالية أولًا بجوار ملف قاعدة البيانات.",
                yesText: "استعادة",
                noText: "إلغاء",
                yesColor: Theme.red
            }, function(yes) {
                if (yes)
                    flowState.confirmRestore();
                else
                    flowState.cancelRestore();
            });
        }
        function onRestoreRefused(reason) {
            Dialogs.info("تعذرت الاستعادة", reason + "\n\nلم يتغير شيء في بياناتك.");
        }
        function onRestoreFailed(error) {
            Dialogs.info("خطأ", "حدث خطأ أثناء استعادة النسخة الاحتياطية، ولم يتغير شيء في بياناتك\n\n"
                         + error);
        }
        function onRestoreSucceeded(safetyPath) {
            Dialogs.info("تمت استعادة النسخة الاحتياطية",
                         "تمت استعادة البيانات من النسخة المختارة.\n\n"
                         + "البيانات السابقة محفوظة في:\n" + Bidi.path(safetyPath)
                         + (flowState.sessionEnded
                            ? "\n\nالحساب الحالي غير موجود في النسخة المستعادة، فسجّل الدخول من جديد."
                            : ""));
        }
    }

    FileDialog {
        id: saveDialog
        objectName: "backupSaveDialog"
        title: "حفظ النسخة الاحتياطية"
        fileMode: FileDialog.SaveFile
        acceptLabel: "حفظ"
        nameFilters: ["قاعدة بيانات (*.db)"]
        defaultSuffix: "db"
        currentFolder: flowState.startFolder()
        onVisibleChanged: {
            if (visible)
                takeNameFieldSoon.restart();
        }
        // Qt's own dialog hands back a typed name badly (a URL without a scheme,
        // the folder's "%xx" decoded): its name field says exactly what was typed.
        onAccepted: flowState.backupTo(selectedFile, currentFolder,
                                       flow.nameField ? flow.nameField.text : "")
    }

    // The name field of Qt's own save dialog, while it is open; null when the
    // desktop's chooser is shown instead.
    property TextField nameField: null

    // Once the dialog has laid itself out and given the focus to its list.
    Timer {
        id: takeNameFieldSoon
        interval: 0
        onTriggered: flow.takeNameField()
    }

    // Once the field's editingFinished has handed the typed name to the dialog.
    Timer {
        id: saveSoon
        interval: 0
        onTriggered: flow.saveTypedName()
    }

    function findNamed(item, name) {
        if (!item)
            return null;
        if (item.objectName === name && item.visible)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = findNamed(item.children[i], name);
            if (found)
                return found;
        }
        return null;
    }

    function findButtonBox(item) {
        if (!item)
            return null;
        if (typeof item.standardButton === "function")
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = findButtonBox(item.children[i]);
            if (found)
                return found;
        }
        return null;
    }

    // Return in the name field saves, as the button does; the field takes the
    // focus, so that typing names the file.
    function takeNameField() {
        const field = findNamed(Overlay.overlay, "fileNameTextField") as TextField;
        if (!field || !saveDialog.visible)
            return;
        if (field !== nameField) {
            nameField = field;
            field.accepted.connect(saveFromNameField);
        }
        field.forceActiveFocus();
        field.selectAll();
    }

    function saveFromNameField() {
        saveSoon.restart();
    }

    function saveTypedName() {
        if (!saveDialog.visible || !nameField || nameField.text.trim().length === 0)
            return;
        let popup = nameField;
        while (popup.parent && popup.parent !== Overlay.overlay)
            popup = popup.parent;
        const box = findButtonBox(popup);
        const save = box ? box.standardButton(Dialog.Open) : null;
        if (save && save.enabled)
            save.clicked();
    }

    FileDialog {
        id: openDialog
        objectName: "restoreOpenDialog"
        title: "استعادة نسخة احتياطية"
        fileMode: FileDialog.OpenFile
        nameFilters: ["قاعدة بيانات (*.db)"]
        currentFolder: flowState.startFolder()
        onAccepted: flowState.checkRestore(selectedFile)
    }

    // Closed by its buttons or Escape, never by a click beside it.
    Dialog {
        id: backupDone
        objectName: "backupDoneDialog"

        property string path

        parent: flow.dialogParent
        modal: true
        anchors.centerIn: parent
        width: Math.min(480, (parent ? parent.width : 480) - 48)
        padding: 24
        closePolicy: Popup.CloseOnEscape
        // Shown inside, under the icon, rather than as the dialog's header.
        readonly property string heading: "تم إنشاء النسخة الاحتياطية"

        background: Rectangle { radius: 16; color: "white" }

        onOpened: doneButton.forceActiveFocus()

        contentItem: ColumnLayout { // qmllint disable deferred-property-id
            spacing: 14

            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: "cloud_done"
                size: 56
                color: Theme.green
            }
            Label {
                objectName: "backupDoneTitle"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: backupDone.heading
                font.pixelSize: 20
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: "تم حفظ نسخة احتياطية من جميع البيانات بنجاح على جهاز الكمبيوتر."
                font.pixelSize: 15
                color: Theme.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: pathLabel.implicitHeight + 20
                radius: 10
                color: Theme.greyFill
                border.color: Theme.greyBorder
                Label {
                    id: pathLabel
                    objectName: "backupDonePath"
                    anchors.fill: parent
                    anchors.margins: 10
                    textFormat: Text.PlainText
                    text: Bidi.path(backupDone.path)
                    font.pixelSize: 13
                    color: Theme.textPrimary
                    wrapMode: Text.WrapAnywhere
                    horizontalAlignment: Text.AlignLeft
                    Accessible.name: backupDone.path
                }
            }
        }

        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            DialogButton {
                id: doneButton
                objectName: "backupDoneOk"
                text: "تم"
                iconName: "check"
                accent: Theme.green
                onTriggered: backupDone.close()
            }
            DialogButton {
                objectName: "backupDoneFinish"
                text: "إنهاء"
                iconName: "close"
                accent: Theme.grey
                onTriggered: backupDone.close()
            }
            Item { implicitWidth: 16 }
        }
    }

    // A flat button with an icon before its text.
    component DialogButton: Button {
        id: button
        property string iconName
        property color accent: Theme.primary
        signal triggered()

        flat: true
        focusPolicy: Qt.StrongFocus
        font.pixelSize: 15
        font.weight: Font.DemiBold
        bottomInset: 8
        contentItem: RowLayout {
            spacing: 6
            Icon { name: button.iconName; size: 20; color: button.accent }
            Label {
                text: button.text
                textFormat: Text.PlainText
                font: button.font
                color: button.accent
            }
        }
        onClicked: triggered()
        Accessible.name: text
        Accessible.onPressAction: triggered()
    }
}
