import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// One confessor in a picker (the booking's first step, the confession form, the
// spiritual law): his initial, his name and first phone, and a check once he is
// the one picked. It is a delegate of a list of ConfessorListModel rows and is
// announced as his name.
FocusScope {
    id: root

    required property int index
    required property var confessorId
    required property string fullName
    required property string initial
    required property string phone1
    // The one picked: filled, with the check.
    property bool chosen: false
    // The button's own name, for finding it among the screen's controls.
    property alias buttonName: button.objectName
    // How wide the button is drawn; it stays centred in the row.
    property real buttonWidth: width
    // Qt.StrongFocus: a stop of Tab; Qt.NoFocus: reached as the list's current row.
    property alias buttonFocusPolicy: button.focusPolicy

    // `byKey`: pressed from the keyboard (Space or Return on a focused tile).
    signal picked(bool byKey)
    signal focusedInside()

    implicitHeight: button.implicitHeight

    AbstractButton {
        id: button
        objectName: "confessorTile"
        focus: true
        width: root.buttonWidth
        anchors.horizontalCenter: parent.horizontalCenter
        padding: 12
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: root.fullName
        Accessible.onPressAction: root.picked(false)
        onClicked: root.picked(button.visualFocus)
        onActiveFocusChanged: if (activeFocus) root.focusedInside()

        background: Rectangle {
            radius: 10
            color: root.chosen ? Theme.primaryPale : (button.down ? Theme.primaryPressed : "white")
            border.width: root.chosen || button.activeFocus ? 2 : 1
            border.color: root.chosen || button.activeFocus ? Theme.primary : Theme.greyBorder
        }

        contentItem: RowLayout { // qmllint disable deferred-property-id
            spacing: 12
            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 20
                color: Theme.primary
                Label {
                    anchors.centerIn: parent
                    text: root.initial
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 18
                    font.bold: true
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "tileName"
                    Layout.fillWidth: true
                    text: root.fullName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 15
                    font.bold: true
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignLeft
                }
                Label {
                    objectName: "tilePhone"
                    Layout.fillWidth: true
                    text: root.phone1
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    color: Theme.grey
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Rectangle {
                objectName: "tileCheck"
                visible: root.chosen
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                radius: 12
                color: Theme.green
                Icon { anchors.centerIn: parent; name: "check"; size: 16; color: "white" }
            }
        }
    }
}
