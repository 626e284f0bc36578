import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// A dialog's title, after an icon where the dialog has one. As a dialog's
// header it takes the dialog's padding (none below, where the content starts);
// inside the content it takes none.
Item {
    id: heading

    property alias text: title.text
    property string iconName
    property real iconSize: 30
    property color iconColor: Theme.primary
    property real titleSize: 20
    // Left alone, the title keeps the style's text colour.
    property alias titleColor: title.color
    // The title takes the rest of the row and wraps there; otherwise it keeps
    // its own width beside the icon.
    property bool titleFills: true
    property real padding: 0
    property real bottomPadding: padding

    Layout.fillWidth: true
    implicitWidth: row.implicitWidth + 2 * padding
    implicitHeight: row.implicitHeight + padding + bottomPadding

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: heading.padding
        anchors.rightMargin: heading.padding
        anchors.topMargin: heading.padding
        anchors.bottomMargin: heading.bottomPadding
        spacing: 10
        Icon {
            visible: heading.iconName !== ""
            name: heading.iconName
            size: heading.iconSize
            color: heading.iconColor
        }
        Label {
            id: title
            objectName: "dialogHeadingText"
            Layout.fillWidth: heading.titleFills
            textFormat: Text.PlainText
            font.pixelSize: heading.titleSize
            font.bold: true
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }
}
