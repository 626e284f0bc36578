import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// Who has stayed away: four tabs narrow the register, each card sends a
// WhatsApp reminder to book a confession.
ScreenPage {
    id: page
    objectName: "followupScreen"

    screenState: FollowupScreenState {
        id: screenState
        objectName: "followupState"
    }

    header: AppBar {
        title: "متابعة المعترفين"
    }

    background: Rectangle { color: Theme.pageBackground }

    // The selected tab's colour, by filter.
    readonly property var tabColors: [Theme.blue, Theme.orange, Theme.red, Theme.green]

    function standingColor(standing) {
        if (standing === FollowupListModel.Away60)
            return Theme.red;
        if (standing === FollowupListModel.Away40)
            return Theme.orange;
        return Theme.green;
    }

    // Opened, the selected tab takes the keyboard.
    StackView.onActivated: {
        const tab = tabRepeater.itemAt(screenState.filter);
        if (tab)
            tab.forceActiveFocus(Qt.TabFocusReason);
    }

    function tint(c, alpha) {
        return Qt.rgba(c.r, c.g, c.b, alpha);
    }

    Spinner {
        objectName: "followupLoading"
        anchors.centerIn: parent
        width: 40
        height: 40
        strokeWidth: 4
        color: Theme.primary
        visible: screenState.status === ListStatus.Loading
    }

    Label {
        objectName: "followupError"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: screenState.status === ListStatus.Error
        text: "خطأ: " + screenState.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.red
        font.pixelSize: 16
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: screenState.status === ListStatus.Ready
                 || screenState.status === ListStatus.Empty

        RowLayout {
            objectName: "followupTabs"
            Layout.fillWidth: true
            Layout.maximumWidth: 960
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: 16
            spacing: 8

            Repeater {
                id: tabRepeater
                model: screenState.filterLabels
                // qmllint disable unqualified
                delegate: AbstractButton {
                    id: tab
                    required property int index
                    required property string modelData
                    readonly property bool selected: screenState.filter === index
                    readonly property color tabColor: page.tabColors[index]

                    objectName: "followupTab" + index
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: 44
                    focusPolicy: Qt.StrongFocus
                    checkable: false
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData
                    Accessible.checkable: true
                    Accessible.checked: selected
                    Accessible.onPressAction: screenState.filter = index
                    onClicked: screenState.filter = index

                    background: Rectangle {
                        radius: 12
                        color: tab.selected ? page.tint(tab.tabColor, 0.12) : "transparent"
                        border.width: tab.selected || tab.visualFocus ? (tab.visualFocus ? 2 : 1.5) : 0
                        border.color: tab.selected ? tab.tabColor : Theme.greyLight
                        Behavior on color { ColorAnimation { duration: 250 } }
                        Behavior on border.width { NumberAnimation { duration: 250 } }
                    }
                    contentItem: Label {
                        text: tab.modelData
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        font.pixelSize: 14
                        font.bold: tab.selected
                        color: tab.selected ? tab.tabColor : Theme.greyDark
                        Behavior on color { ColorAnimation { duration: 250 } }
                    }
                }
                // qmllint enable unqualified
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "followupEmpty"
                anchors.centerIn: parent
                spacing: 12
                visible: screenState.status === ListStatus.Empty
                Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "people"; size: 80; color: Theme.greyMedium }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "لا توجد بيانات"
                    font.pixelSize: 18
                    color: Theme.greyDark
                }
            }

            ListView {
                id: list
                objectName: "followupList"
                anchors.fill: parent
                visible: screenState.status === ListStatus.Ready
                model: screenState.confessors
                clip: true
                spacing: 10
                bottomMargin: 16
                reuseItems: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { }
                // qmllint disable unqualified
                delegate: FollowupCard {
                    width: list.width
                    standingColor: page.standingColor(standing)
                    onSendRequested: screenState.openWhatsApp(fullName, whatsapp)
                }
                // qmllint enable unqualified
            }
        }
    }

    component FollowupCard: Item {
        id: cardRoot
        required property string fullName
        required property string initial
        required property string whatsapp
        required property bool neverConfessed
        required property var days
        required property int standing
        property color standingColor: Theme.green

        signal sendRequested()

        implicitHeight: 80

        Card {
            id: face
            width: Math.min(cardRoot.width - 32, 960)
            height: parent.height
            anchors.horizontalCenter: parent.horizontalCenter
        }

        RowLayout {
            anchors.fill: face
            anchors.leftMargin: 16
            anchors.rightMargin: 12
            spacing: 14

            Rectangle {
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                radius: 24
                color: Qt.rgba(cardRoot.standingColor.r, cardRoot.standingColor.g,
                               cardRoot.standingColor.b, 0.15)
                Label {
                    objectName: "followupInitial"
                    anchors.centerIn: parent
                    text: cardRoot.initial
                    textFormat: Text.PlainText
                    color: cardRoot.standingColor
                    font.pixelSize: 22
                    font.bold: true
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    objectName: "followupName"
                    Layout.fillWidth: true
                    text: cardRoot.fullName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 17
                    font.bold: true
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignLeft
                }
                Label {
                    objectName: "followupSince"
                    Layout.fillWidth: true
                    text: cardRoot.neverConfessed
                          ? "لم يعترف بعد"
                          : "آخر اعتراف منذ " + cardRoot.days + " يوم"
                    font.pixelSize: 14
                    font.bold: cardRoot.neverConfessed
                    // Dark orange (Material orange 800).
                    color: cardRoot.neverConfessed ? "#EF6C00" : cardRoot.standingColor
                    horizontalAlignment: Text.AlignLeft
                }
            }

            WhatsAppButton {
                objectName: "followupWhatsApp"
                accessibleName: "إرسال تذكير واتساب إلى " + cardRoot.fullName
                onActivated: cardRoot.sendRequested()
            }

            Icon {
                // Forward, in a right-to-left row, points left.
                name: "chevron_left"
                size: 18
                color: Theme.greyLight
            }
        }
    }
}
