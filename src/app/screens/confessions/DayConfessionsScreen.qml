import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// The confessions of one day, in order of time: a date strip to change the day,
// one card per confession with its edit and delete menu, and the floating
// button that books a new one.
ScreenPage {
    id: page
    objectName: "dayConfessionsScreen"

    // The day to open on (YYYY-MM-DD); empty for today.
    property string date

    screenState: DayConfessionsScreenState {
        id: screenState
        objectName: "dayConfessionsState"
        date: page.date
    }

    header: AppBar { title: "اعترافات اليوم" }

    background: Rectangle { color: Theme.pageBackground }

    function pickDate() {
        Dialogs.pickDate(screenState.datePickerOptions(), function(day) {
            if (day)
                screenState.setSelectedDate(day.year, day.month, day.day);
        });
    }

    function confirmDelete(confessionId) {
        Dialogs.confirm(screenState.deleteDialogOptions(), function(yes) {
            if (yes)
                screenState.deleteConfession(confessionId);
        });
    }

    Label {
        objectName: "confessionsNoPriest"
        anchors.centerIn: parent
        visible: !screenState.hasPriest
        text: "خطأ: لم يتم العثور على الكاهن"
        font.pixelSize: 16
        color: Theme.textSecondary
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: screenState.hasPriest

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: dateBox.implicitHeight + 32
            color: Theme.primaryPale

            AbstractButton {
                id: dateBox
                objectName: "confessionsDate"
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 960)
                implicitHeight: 52
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: screenState.selectedDateText
                Accessible.onPressAction: page.pickDate()
                onClicked: page.pickDate()
                background: Rectangle {
                    radius: 12
                    color: dateBox.down ? Theme.primaryPressed : "white"
                    border.width: dateBox.activeFocus ? 2 : 1
                    border.color: dateBox.activeFocus ? Theme.primary : Theme.primaryBorder
                }
                contentItem: RowLayout {
                    spacing: 12
                    Item { implicitWidth: 4 }
                    Icon { name: "calendar_today"; size: 22; color: Theme.primary }
                    Label {
                        objectName: "confessionsDateText"
                        Layout.fillWidth: true
                        text: screenState.selectedDateText
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        color: Theme.textPrimary
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Spinner {
                objectName: "confessionsLoading"
                anchors.centerIn: parent
                width: 40
                height: 40
                strokeWidth: 4
                color: Theme.primary
                visible: screenState.status === ListStatus.Loading
            }

            Column {
                objectName: "confessionsError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 720)
                spacing: 16
                visible: screenState.status === ListStatus.Error
                Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: 80; color: Theme.red }
                Label {
                    objectName: "confessionsErrorText"
                    width: parent.width
                    text: screenState.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 16
                    color: Theme.red
                }
            }

            Column {
                objectName: "confessionsEmpty"
                anchors.centerIn: parent
                spacing: 12
                visible: screenState.status === ListStatus.Empty
                Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "event_busy"; size: 80; color: Theme.greyMedium }
                Label {
                    objectName: "confessionsEmptyTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "لا توجد اعترافات"
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    color: Theme.textSecondary
                }
                Label {
                    objectName: "confessionsEmptyHint"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "ابدأ بإضافة اعتراف جديد"
                    font.pixelSize: 15
                    color: Theme.greyMedium
                }
            }

            ListView {
                id: list
                objectName: "confessionsList"
                anchors.fill: parent
                visible: screenState.status === ListStatus.Ready
                model: screenState.confessions
                clip: true
                spacing: 12
                topMargin: 16
                // Keeps the last card clear of the floating button.
                bottomMargin: 100
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { }
                // This qmllint cannot see the file's ids from inside a component or a
                // delegate, where they are in scope; it stays on everywhere else.
                // qmllint disable unqualified
                delegate: ConfessionCard {
                    width: list.width
                    onMenuRequested: (button) => cardMenu.openFor(button, index, confessionId)
                    onFocusedInside: list.positionViewAtIndex(index, ListView.Contain)
                }
                // qmllint enable unqualified
            }
        }
    }

    // One menu for all cards, opened at the card's button.
    Menu {
        id: cardMenu
        objectName: "confessionMenu"
        property int row: -1
        property var confessionId: 0

        function openFor(button, row, confessionId) {
            cardMenu.row = row;
            cardMenu.confessionId = confessionId;
            popup(button, 0, button.height);
        }

        MenuItem {
            objectName: "confessionMenuEdit"
            // Qt offers a reader no press on a menu entry.
            Accessible.onPressAction: triggered()
            text: "تعديل"
            Accessible.name: "تعديل"
            contentItem: RowLayout {
                spacing: 12
                Icon { name: "edit"; size: 20; color: Theme.grey }
                Label { Layout.fillWidth: true; text: "تعديل"; font.pixelSize: 15; horizontalAlignment: Text.AlignLeft }
            }
            onTriggered: screenState.editConfession(cardMenu.row)
        }
        MenuItem {
            objectName: "confessionMenuDelete"
            // Qt offers a reader no press on a menu entry.
            Accessible.onPressAction: triggered()
            text: "حذف"
            Accessible.name: "حذف"
            contentItem: RowLayout {
                spacing: 12
                Icon { name: "delete"; size: 20; color: Theme.red }
                Label { Layout.fillWidth: true; text: "حذف"; font.pixelSize: 15; color: Theme.red; horizontalAlignment: Text.AlignLeft }
            }
            onTriggered: page.confirmDelete(cardMenu.confessionId)
        }
    }

    ExtendedFloatingButton {
        objectName: "confessionsAddButton"
        visible: screenState.hasPriest
        text: "اعتراف جديد"
        focusRing: true
        onActivated: screenState.addConfession()
    }

    component ConfessionCard: Item {
        id: cardRoot
        required property int index
        required property var confessionId
        required property string confessorName
        required property string statusLabel
        required property int statusTone
        required property string stateLabel
        required property int stateTone
        required property string dateText
        required property string timeText
        required property string durationText

        signal menuRequested(Item button)
        signal focusedInside()

        implicitHeight: content.implicitHeight + 32

        Card {
            id: face
            objectName: "confessionCard"
            width: Math.min(cardRoot.width - 32, 960)
            height: cardRoot.height
            anchors.horizontalCenter: parent.horizontalCenter
            radius: 16
            color: "white"
        }

        ColumnLayout {
            id: content
            anchors.top: face.top
            anchors.left: face.left
            anchors.right: face.right
            anchors.margins: 16
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Label {
                    text: "الحالة الروحية للمعترف  : "
                    font.pixelSize: 14
                    color: Theme.greyDark
                }
                Chip {
                    objectName: "stateChip"
                    text: cardRoot.stateLabel
                    color: Theme.faint(cardRoot.stateTone)
                    foreground: Theme.tone(cardRoot.stateTone)
                }
                Item { Layout.fillWidth: true }
                IconButton {
                    id: menuButton
                    objectName: "confessionMenuButton"
                    implicitWidth: 40
                    implicitHeight: 40
                    iconName: "more_vert"
                    accessibleName: "عرض القائمة"
                    onActivated: cardRoot.menuRequested(menuButton)
                    onActiveFocusChanged: if (activeFocus) cardRoot.focusedInside()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 16

                Rectangle {
                    Layout.preferredWidth: 56
                    Layout.preferredHeight: 56
                    Layout.alignment: Qt.AlignTop
                    radius: 28
                    color: Theme.primaryPale
                    Icon { anchors.centerIn: parent; name: "person"; size: 32; color: Theme.primary }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Label {
                        objectName: "confessionName"
                        Layout.fillWidth: true
                        text: cardRoot.confessorName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 20
                        font.bold: true
                        color: Theme.textPrimary
                        horizontalAlignment: Text.AlignLeft
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        Label {
                            height: 28
                            verticalAlignment: Text.AlignVCenter
                            text: "حالة الحضور  : "
                            font.pixelSize: 14
                            color: Theme.greyDark
                        }
                        Chip {
                            objectName: "statusChip"
                            text: cardRoot.statusLabel
                            color: Theme.faint(cardRoot.statusTone)
                            foreground: Theme.tone(cardRoot.statusTone)
                        }
                        Item { width: 8; height: 28 }
                        Label {
                            height: 28
                            verticalAlignment: Text.AlignVCenter
                            text: "آخر اعتراف:"
                            font.pixelSize: 14
                            color: Theme.greyDark
                        }
                        Chip {
                            objectName: "dateChip"
                            text: cardRoot.dateText
                            color: Theme.primaryPale
                            foreground: Theme.blue
                        }
                    }
                }
            }

            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.greyBorder }

            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                Icon { name: "schedule"; size: 18; color: Theme.greyDark }
                Label {
                    objectName: "confessionTime"
                    text: cardRoot.timeText
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    color: Theme.textSecondary
                }
                Item { implicitWidth: 20 }
                Icon { name: "timer"; size: 18; color: Theme.greyDark }
                Label {
                    objectName: "confessionDuration"
                    text: cardRoot.durationText
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    color: Theme.textSecondary
                }
                Item { Layout.fillWidth: true }
            }
        }
    }
}
