import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Qelvora

// The register: the priest's confessors as cards, searched by name, with the
// form to add or edit one and a confirmation before deleting.
ScreenPage {
    id: page
    objectName: "confessorsListScreen"

    screenState: ConfessorsListScreenState {
        id: screenState
        objectName: "confessorsListState"
    }

    header: AppBar {
        title: "قائمة المعترفين"
        IconButton {
            objectName: "confessorsDownloadExcel"
            iconName: "download"
            iconColor: "white"
            tooltip: "تحميل Excel"
            onActivated: screenState.downloadExcel()
        }
        IconButton {
            objectName: "confessorsUploadExcel"
            iconName: "upload"
            iconColor: "white"
            tooltip: "رفع Excel"
            onActivated: screenState.uploadExcel()
        }
    }

    Connections {
        target: screenState
        function onFileDialogRequested() { fileDialog.open(); }
    }

    FileDialog {
        id: fileDialog
        objectName: "confessorsUploadFileDialog"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Excel (*.xlsx *.xls)"]
        onAccepted: screenState.uploadFile(selectedFile)
        onRejected: screenState.uploadFile("")
    }

    UploadProgressDialog {
        objectName: "uploadProgressDialog"
        upload: screenState.upload
        visible: screenState.upload !== null
    }

    background: Rectangle { color: Theme.pageBackground }

    function confirmDelete(confessorId, fullName) {
        Dialogs.confirm(screenState.deleteDialogOptions(fullName), function(yes) {
            if (yes)
                screenState.deleteConfessor(confessorId, fullName);
        });
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CustomTextField {
            id: search
            objectName: "confessorsSearch"
            Layout.fillWidth: true
            Layout.maximumWidth: 960
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: 16
            label: "بحث"
            hint: "ابحث عن معترف..."
            // What is searched for is a name (or a number, shorter still).
            maxLength: TextRules.nameMax
            prefixIcon: "search"
            onChanged: (t) => screenState.searchQuery = t
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Spinner {
                objectName: "confessorsLoading"
                anchors.centerIn: parent
                width: 40
                height: 40
                strokeWidth: 4
                color: Theme.primary
                visible: screenState.status === ListStatus.Loading
            }

            Column {
                objectName: "confessorsError"
                anchors.centerIn: parent
                spacing: 16
                visible: screenState.status === ListStatus.Error
                Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: 80; color: Theme.redLight }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "حدث خطأ"
                    font.pixelSize: 18
                    color: Theme.textSecondary
                }
            }

            Column {
                objectName: "confessorsEmpty"
                anchors.centerIn: parent
                spacing: 12
                visible: screenState.status === ListStatus.Empty
                Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "person_outline"; size: 80; color: Theme.greyMedium }
                Label {
                    objectName: "confessorsEmptyTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "لا توجد معترفين"
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    color: Theme.textSecondary
                }
                Label {
                    objectName: "confessorsEmptyHint"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "ابدأ بإضافة معترف جديد"
                    font.pixelSize: 15
                    color: Theme.greyMedium
                }
            }

            ListView {
                id: list
                objectName: "confessorsList"
                anchors.fill: parent
                visible: screenState.status === ListStatus.Ready
                model: screenState.confessors
                clip: true
                spacing: 12
                topMargin: 4
                // Keeps the last card clear of the floating button.
                bottomMargin: 100
                reuseItems: true
                cacheBuffer: 600
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { }
                // This qmllint cannot see the file's ids from inside a component or a
                // delegate, where they are in scope; it stays on everywhere else.
                // qmllint disable unqualified
                delegate: ConfessorCard {
                    width: list.width
                    onOpened: screenState.openDetails(confessorId)
                    onMenuRequested: (button) => cardMenu.openFor(button, index, confessorId, fullName)
                }
                // qmllint enable unqualified
            }
        }
    }

    // One menu for all cards, opened at the card's button.
    Menu {
        id: cardMenu
        objectName: "confessorMenu"
        property int row: -1
        property var confessorId: 0
        property string fullName: ""

        function openFor(button, row, confessorId, fullName) {
            cardMenu.row = row;
            cardMenu.confessorId = confessorId;
            cardMenu.fullName = fullName;
            popup(button, 0, button.height);
        }

        MenuItem {
            objectName: "confessorMenuEdit"
            // Qt offers a reader no press on a menu entry.
            Accessible.onPressAction: triggered()
            text: "تعديل"
            contentItem: RowLayout {
                spacing: 12
                Icon { name: "edit"; size: 20; color: Theme.grey }
                Label { Layout.fillWidth: true; text: "تعديل"; font.pixelSize: 15; horizontalAlignment: Text.AlignLeft }
            }
            onTriggered: screenState.editConfessor(cardMenu.row)
        }
        MenuItem {
            objectName: "confessorMenuDelete"
            // Qt offers a reader no press on a menu entry.
            Accessible.onPressAction: triggered()
            text: "حذف"
            contentItem: RowLayout {
                spacing: 12
                Icon { name: "delete"; size: 20; color: Theme.red }
                Label { Layout.fillWidth: true; text: "حذف"; font.pixelSize: 15; color: Theme.red; horizontalAlignment: Text.AlignLeft }
            }
            onTriggered: page.confirmDelete(cardMenu.confessorId, cardMenu.fullName)
        }
    }

    ExtendedFloatingButton {
        objectName: "confessorsAddButton"
        text: "إضافة معترف"
        onActivated: screenState.addConfessor()
    }

    component ConfessorCard: Item {
        id: cardRoot
        required property int index
        required property var confessorId
        required property string fullName
        required property string initial
        required property string ageText
        required property string phone1
        required property string maritalStatusLabel
        required property bool isDeacon

        signal opened()
        signal menuRequested(Item button)

        implicitHeight: card.implicitHeight

        AbstractButton {
            id: card
            objectName: "confessorCard"
            width: Math.min(cardRoot.width - 32, 960)
            anchors.horizontalCenter: parent.horizontalCenter
            padding: 16
            Accessible.role: Accessible.Button
            Accessible.name: cardRoot.fullName
            Accessible.onPressAction: cardRoot.opened()
            onClicked: cardRoot.opened()

            background: Card {
                color: card.down ? Theme.primaryPressed : "white"
                border.width: card.visualFocus ? 2 : 0
                border.color: Theme.primary
            }

            contentItem: RowLayout { // qmllint disable deferred-property-id
                spacing: 16

                Rectangle {
                    Layout.preferredWidth: 68
                    Layout.preferredHeight: 68
                    Layout.alignment: Qt.AlignTop
                    radius: 34
                    gradient: Gradient {
                        GradientStop { position: 0; color: Theme.primaryBorder }
                        GradientStop { position: 1; color: Theme.primaryLight }
                    }
                    Label {
                        objectName: "confessorInitial"
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: cardRoot.initial
                        color: "white"
                        font.pixelSize: 28
                        font.bold: true
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Label {
                            objectName: "confessorName"
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            // Room for the last letter's tail, so a name that fits is never cut.
                            Layout.maximumWidth: Math.ceil(implicitWidth) + 4
                            text: cardRoot.fullName
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 18
                            font.bold: true
                            color: Theme.textPrimary
                            horizontalAlignment: Text.AlignLeft
                        }
                        Chip {
                            objectName: "deaconChip"
                            visible: cardRoot.isDeacon
                            text: "شماس"
                            color: Theme.amber
                            foreground: Theme.brownDark
                        }
                        Item { Layout.fillWidth: true }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        Icon { name: "cake"; size: 18; color: Theme.greyMedium }
                        Label {
                            objectName: "confessorAge"
                            textFormat: Text.PlainText
                            text: cardRoot.ageText
                            font.pixelSize: 14
                            color: Theme.grey
                        }
                        Item { implicitWidth: 16 }
                        Icon { name: "phone"; size: 18; color: Theme.greyMedium }
                        Label {
                            objectName: "confessorPhone"
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: cardRoot.phone1
                            elide: Text.ElideRight
                            font.pixelSize: 14
                            color: Theme.grey
                            horizontalAlignment: Text.AlignLeft
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Chip {
                            objectName: "maritalChip"
                            text: cardRoot.maritalStatusLabel
                            iconName: "person"
                            color: Theme.primaryPale
                        }
                        Item { Layout.fillWidth: true }
                        IconButton {
                            id: menuButton
                            objectName: "confessorMenuButton"
                            implicitWidth: 40
                            implicitHeight: 40
                            iconName: "more_vert"
                            accessibleName: "عرض القائمة"
                            onActivated: cardRoot.menuRequested(menuButton)
                        }
                    }
                }
            }
        }
    }
}
