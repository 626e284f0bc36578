import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// The message of a field's check, in red under the field; hidden when empty.
Label {
    Layout.fillWidth: true
    Layout.topMargin: -8
    visible: text !== ""
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignLeft
    color: Theme.red
    font.pixelSize: 13
}
