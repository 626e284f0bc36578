import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// A rounded label with an optional icon before its text: a status, a count, a
// date. Announced as its text.
Rectangle {
    id: chip

    property string text
    property string iconName
    property color foreground: Theme.primary
    property real fontSize: 13
    property int fontWeight: Font.DemiBold
    property real iconSize: 16
    // Space between the edge and the content, on each side.
    property real horizontalPadding: 10
    property alias spacing: row.spacing

    implicitWidth: row.implicitWidth + 2 * horizontalPadding
    implicitHeight: 28
    radius: height / 2
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 4
        Icon {
            visible: chip.iconName !== ""
            name: chip.iconName
            size: chip.iconSize
            color: chip.foreground
        }
        Label {
            objectName: "chipText"
            text: chip.text
            textFormat: Text.PlainText
            color: chip.foreground
            font.pixelSize: chip.fontSize
            font.weight: chip.fontWeight
            // The chip carries the name.
            Accessible.ignored: true
        }
    }
}
