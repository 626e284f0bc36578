import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// The first step of a booking: search, pick a confessor, read the booking check's
// answer, and go on to the confession form. Closes with true once the form has
// saved; the back action closes it without a result.
ScreenPage {
    id: page
    objectName: "selectConfessorScreen"

    // The day being booked, "YYYY-MM-DD".
    property string date

    screenState: SelectConfessorStepScreenState {
        id: screenState
        objectName: "selectConfessorState"
        date: page.date
    }

    header: AppBar { title: "اختيار المعترف" }

    background: Rectangle { color: Theme.pageBackground }

    ColumnLayout {
        anchors.fill: parent
        anchors.bottomMargin: 16
        spacing: 12

        CustomTextField {
            id: search
            objectName: "selectConfessorSearch"
            Layout.fillWidth: true
            Layout.maximumWidth: 960
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            label: "بحث"
            hint: "بحث بالاسم أو رقم الهاتف"
            // What is searched for is a name (or a number, shorter still).
            maxLength: TextRules.nameMax
            prefixIcon: "search"
            onChanged: (t) => screenState.searchText = t
        }

        ProgressBar {
            objectName: "selectConfessorChecking"
            Layout.fillWidth: true
            Layout.maximumWidth: 960
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: screenState.checking
            indeterminate: true
        }

        Rectangle {
            objectName: "selectConfessorResult"
            Layout.fillWidth: true
            Layout.maximumWidth: 960
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: screenState.hasResult
            implicitHeight: resultRow.implicitHeight + 24
            radius: 12
            color: Theme.faint(screenState.resultTone)
            border.color: Theme.tone(screenState.resultTone)

            RowLayout {
                id: resultRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                Icon {
                    objectName: "selectConfessorResultIcon"
                    name: screenState.resultIcon
                    size: 26
                    color: Theme.tone(screenState.resultTone)
                }
                Label {
                    objectName: "selectConfessorResultText"
                    Layout.fillWidth: true
                    text: screenState.resultMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.tone(screenState.resultTone)
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Spinner {
                objectName: "selectConfessorLoading"
                anchors.centerIn: parent
                width: 40
                height: 40
                strokeWidth: 4
                color: Theme.primary
                visible: screenState.status === ListStatus.Loading
            }

            Label {
                objectName: "selectConfessorError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 720)
                visible: screenState.status === ListStatus.Error
                text: screenState.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 16
                color: Theme.red
            }

            ListView {
                id: list
                objectName: "selectConfessorList"
                anchors.fill: parent
                visible: screenState.status === ListStatus.Ready
                model: screenState.confessors
                clip: true
                spacing: 8
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { }
                // This qmllint cannot see the file's ids from inside a component or a
                // delegate, where they are in scope; it stays on everywhere else.
                // qmllint disable unqualified
                delegate: ConfessorTile {
                    width: list.width
                    buttonWidth: Math.min(width - 32, 960)
                    chosen: confessorId === screenState.chosenId
                    onPicked: screenState.pick(confessorId)
                    onFocusedInside: list.positionViewAtIndex(index, ListView.Contain)
                }
                // qmllint enable unqualified
            }
        }

        CustomButton {
            objectName: "selectConfessorContinue"
            Layout.fillWidth: true
            Layout.maximumWidth: 960
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: "متابعة"
            Accessible.name: "متابعة"
            onActivated: screenState.continueToForm()
        }
    }
}
