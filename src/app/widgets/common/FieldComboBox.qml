import QtQuick
import QtQuick.Controls
import Qelvora

// A choice among fixed entries, boxed like the text fields around it. The box
// carries the name; the choice reads as plain text (a text field here would be
// a nameless input).
ComboBox {
    id: control

    font.pixelSize: 15
    leftPadding: 16
    rightPadding: 16

    contentItem: Label {
        text: control.displayText
        textFormat: Text.PlainText
        font: control.font
        color: Theme.textPrimary
        padding: 6
        leftPadding: control.mirrored ? 0 : 12
        rightPadding: control.mirrored ? 12 : 0
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitHeight: 48
        radius: 8
        color: control.activeFocus || control.popup.visible ? Theme.primaryPale : Theme.greyFill
        border.width: control.activeFocus ? 2 : 1
        border.color: control.activeFocus ? Theme.primary : Theme.greyBorder
    }
}
