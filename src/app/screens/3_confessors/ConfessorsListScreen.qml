import QtQuick
import QtQuick.Controls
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
        // The spreadsheet export and import actions take their place here.
    }

    background: Rectangle { color: "#F5F7FB" }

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
                color: "#1E88E5"
                visible: screenState.status === ConfessorsListScreenState.Loading
            }

            Column {
                objectName: "confessorsError"
                anchors.centerIn: parent
                spacing: 16
                visible: screenState.status === ConfessorsListScreenState.Error
                Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: 80; color: "#E57373" }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "حدث خطأ"
                    font.pixelSize: 18
                    color: "#424242"
                }
            }

            Column {
                objectName: "confessorsEmpty"
                anchors.centerIn: parent
                spacing: 12
                visible: screenState.status === ConfessorsListScreenState.Empty
                Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "person_outline"; size: 80; color: "#9E9E9E" }
                Label {
                    objectName: "confessorsEmptyTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "لا توجد معترفين"
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    color: "#424242"
                }
                Label {
                    objectName: "confessorsEmptyHint"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "ابدأ بإضافة معترف جديد"
                    font.pixelSize: 15
                    color: "#9E9E9E"
                }
            }

            ListView {
                id: list
                objectName: "confessorsList"
                anchors.fill: parent
                visible: screenState.status === ConfessorsListScreenState.Ready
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
                delegate: ConfessorCard {
                    width: list.width
                    onOpened: screenState.openDetails(confessorId)
                    onMenuRequested: (button) => cardMenu.openFor(button, index, confessorId, fullName)
                }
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
            text: "تعديل"
            contentItem: RowLayout {
                spacing: 12
                Icon { name: "edit"; size: 20; color: "#616161" }
                Label { Layout.fillWidth: true; text: "تعديل"; font.pixelSize: 15; horizontalAlignment: Text.AlignLeft }
            }
            onTriggered: screenState.editConfessor(cardMenu.row)
        }
        MenuItem {
            objectName: "confessorMenuDelete"
            text: "حذف"
            contentItem: RowLayout {
                spacing: 12
                Icon { name: "delete"; size: 20; color: "#F44336" }
                Label { Layout.fillWidth: true; text: "حذف"; font.pixelSize: 15; color: "#F44336"; horizontalAlignment: Text.AlignLeft }
            }
            onTriggered: page.confirmDelete(cardMenu.confessorId, cardMenu.fullName)
        }
    }

    // The extended floating button at the end corner.
    Button {
        id: addButton
        objectName: "confessorsAddButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        height: 56
        leftPadding: 20
        rightPadding: 24
        text: "إضافة معترف"
        Accessible.name: "إضافة معترف"
        Accessible.onPressAction: screenState.addConfessor()
        onClicked: screenState.addConfessor()
        background: Rectangle {
            radius: 16
            color: addButton.down ? "#1976D2" : "#1E88E5"
            Rectangle {
                z: -1
                anchors.fill: parent
                anchors.topMargin: 3
                anchors.bottomMargin: -3
                radius: parent.radius
                color: Qt.rgba(0, 0, 0, 0.18)
            }
        }
        contentItem: RowLayout {
            spacing: 10
            Icon { name: "add"; size: 24; color: "white" }
            Label { text: "إضافة معترف"; color: "white"; font.pixelSize: 16; font.weight: Font.DemiBold }
        }
    }

    component Chip: Rectangle {
        id: chip
        property string text
        property string iconName
        property color foreground: "#1E88E5"
        implicitWidth: chipRow.implicitWidth + 20
        implicitHeight: 28
        radius: 14
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        RowLayout {
            id: chipRow
            anchors.centerIn: parent
            spacing: 4
            Icon { visible: chip.iconName !== ""; name: chip.iconName; size: 16; color: chip.foreground }
            Label { text: chip.text; color: chip.foreground; font.pixelSize: 13; font.weight: Font.DemiBold }
        }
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

            background: Rectangle {
                radius: 16
                color: card.down ? "#F0F6FE" : "white"
                Rectangle { // light shadow
                    z: -1
                    anchors.fill: parent
                    anchors.topMargin: 2
                    anchors.bottomMargin: -2
                    radius: parent.radius
                    color: Qt.rgba(0, 0, 0, 0.07)
                }
            }

            contentItem: RowLayout {
                spacing: 16

                Rectangle {
                    Layout.preferredWidth: 68
                    Layout.preferredHeight: 68
                    Layout.alignment: Qt.AlignTop
                    radius: 34
                    gradient: Gradient {
                        GradientStop { position: 0; color: "#90CAF9" }
                        GradientStop { position: 1; color: "#42A5F5" }
                    }
                    Label {
                        objectName: "confessorInitial"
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
                            Layout.fillWidth: true
                            // Room for the last letter's tail, so a name that fits is never cut.
                            Layout.maximumWidth: Math.ceil(implicitWidth) + 4
                            text: cardRoot.fullName
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 18
                            font.bold: true
                            color: "#212121"
                            horizontalAlignment: Text.AlignLeft
                        }
                        Chip {
                            objectName: "deaconChip"
                            visible: cardRoot.isDeacon
                            text: "شماس"
                            color: "#FFC107"
                            foreground: "#3E2723"
                        }
                        Item { Layout.fillWidth: true }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        Icon { name: "cake"; size: 18; color: "#9E9E9E" }
                        Label {
                            objectName: "confessorAge"
                            text: cardRoot.ageText
                            font.pixelSize: 14
                            color: "#616161"
                        }
                        Item { implicitWidth: 16 }
                        Icon { name: "phone"; size: 18; color: "#9E9E9E" }
                        Label {
                            objectName: "confessorPhone"
                            Layout.fillWidth: true
                            text: cardRoot.phone1
                            elide: Text.ElideRight
                            font.pixelSize: 14
                            color: "#616161"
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
                            color: "#E3F2FD"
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
