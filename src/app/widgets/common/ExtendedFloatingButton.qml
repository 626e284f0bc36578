import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// The extended floating button: an icon and a label on a raised blue pill at
// the end corner of a screen's body. It is announced as its text.
Button {
    id: button

    property string iconName: "add"
    // Whether the keyboard's focus draws a ring around it.
    property bool focusRing: false

    signal activated()

    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.margins: 24
    height: 56
    leftPadding: 20
    rightPadding: 24
    Accessible.name: text
    Accessible.onPressAction: activated()
    onClicked: activated()

    background: Card {
        color: button.down ? Theme.primaryDark : Theme.primary
        border.width: button.focusRing && button.visualFocus ? 2 : 0
        border.color: Theme.primaryDeep
        shadowOffset: 3
        shadowOpacity: 0.18
    }
    contentItem: RowLayout {
        spacing: 10
        Icon { name: button.iconName; size: 24; color: "white" }
        Label {
            text: button.text
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
    }
}
