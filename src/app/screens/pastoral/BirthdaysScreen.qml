import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// Today's birthdays, each with a WhatsApp greeting.
ScreenPage {
    id: page
    objectName: "birthdaysScreen"

    screenState: BirthdaysScreenState {
        id: screenState
        objectName: "birthdaysState"
    }

    header: AppBar {
        title: "أعياد الميلاد"
        barColor: Theme.pink
    }

    background: Rectangle { color: Theme.pageBackground }

    // The first greeting button takes the keyboard once the list is there.
    function focusFirstCard() {
        if (page.StackView.status !== StackView.Active
                || screenState.status !== ListStatus.Ready)
            return;
        list.forceLayout();
        const card = list.itemAtIndex(0);
        // The card's own button is the first thing in it that takes the keyboard.
        const button = card ? card.nextItemInFocusChain(true) : null;
        if (button)
            button.forceActiveFocus(Qt.TabFocusReason);
    }
    StackView.onActivated: focusFirstCard()
    Connections {
        target: screenState
        // After the list has taken the new status and made its cards.
        function onStatusChanged() { focusLater.restart(); }
    }
    Timer {
        id: focusLater
        interval: 0
        onTriggered: page.focusFirstCard()
    }

    Spinner {
        objectName: "birthdaysLoading"
        anchors.centerIn: parent
        width: 40
        height: 40
        strokeWidth: 4
        color: Theme.pink
        visible: screenState.status === ListStatus.Loading
    }

    Label {
        objectName: "birthdaysError"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: screenState.status === ListStatus.Error
        text: "حدث خطأ: " + screenState.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.red
        font.pixelSize: 16
    }

    Column {
        objectName: "birthdaysEmpty"
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12
        visible: screenState.status === ListStatus.Empty
        Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "cake"; size: 100; color: Theme.pink }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "لا توجد أعياد ميلاد اليوم"
            font.pixelSize: 20
            font.bold: true
            color: Theme.textSecondary
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "سيظهر هنا الأشخاص أصحاب أعياد الميلاد اليومية"
            font.pixelSize: 15
            color: Theme.greyMedium
        }
    }

    ListView {
        id: list
        objectName: "birthdaysList"
        anchors.fill: parent
        visible: screenState.status === ListStatus.Ready
        model: screenState.confessors
        clip: true
        spacing: 12
        topMargin: 16
        bottomMargin: 16
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }
        // qmllint disable unqualified
        delegate: BirthdayCard {
            width: list.width
            onSendRequested: screenState.openBirthdayWhatsApp(fullName, whatsapp)
        }
        // qmllint enable unqualified
    }

    component BirthdayCard: Item {
        id: cardRoot
        required property string fullName
        required property string initial
        required property string birthday
        required property string phone1
        required property string whatsapp

        signal sendRequested()

        implicitHeight: 96

        DiagonalGradient {
            id: face
            width: Math.min(cardRoot.width - 32, 960)
            height: parent.height
            anchors.horizontalCenter: parent.horizontalCenter
            radius: 16
            startColor: Theme.pink
            endColor: Theme.purple
        }

        RowLayout {
            anchors.fill: face
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 14

            Rectangle {
                Layout.preferredWidth: 56
                Layout.preferredHeight: 56
                radius: 28
                color: Qt.rgba(1, 1, 1, 0.25)
                border.width: 2
                border.color: "white"
                Label {
                    objectName: "birthdayInitial"
                    anchors.centerIn: parent
                    text: cardRoot.initial
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 24
                    font.bold: true
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    objectName: "birthdayName"
                    Layout.fillWidth: true
                    text: cardRoot.fullName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 18
                    font.bold: true
                    color: "white"
                    horizontalAlignment: Text.AlignLeft
                }
                RowLayout {
                    spacing: 6
                    Icon { name: "cake"; size: 18; color: "white" }
                    Label {
                        objectName: "birthdayDate"
                        text: cardRoot.birthday
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: "white"
                    }
                }
                Label {
                    objectName: "birthdayPhone"
                    Layout.fillWidth: true
                    text: cardRoot.phone1
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 14
                    color: Qt.rgba(1, 1, 1, 0.9)
                    horizontalAlignment: Text.AlignLeft
                }
            }

            WhatsAppButton {
                objectName: "birthdayWhatsApp"
                fill: "white"
                accessibleName: "إرسال تهنئة واتساب إلى " + cardRoot.fullName
                onActivated: cardRoot.sendRequested()
            }
        }
    }
}
