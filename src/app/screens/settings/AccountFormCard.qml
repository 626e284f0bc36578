import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// The white card in the middle of an account screen: an icon in a pale circle, a
// title, an optional line, then the form's fields.
Item {
    id: frame

    property string iconName
    property color tone: Theme.primary
    property string title
    property real titleSize: 26
    property string subtitle
    property real radius: 28
    default property alias fields: form.data

    implicitWidth: 650
    implicitHeight: column.implicitHeight + 80

    Card {
        anchors.fill: parent
        radius: frame.radius
        shadowOffset: 10
        shadowBlur: 28
        shadowOpacity: 0.10
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 40
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 96
            implicitHeight: 96
            radius: 48
            color: Qt.rgba(frame.tone.r, frame.tone.g, frame.tone.b, 0.12)
            Icon { anchors.centerIn: parent; name: frame.iconName; size: 50; color: frame.tone }
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            textFormat: Text.PlainText
            text: frame.title
            color: Theme.textSecondary
            font.pixelSize: frame.titleSize
            font.bold: true
        }
        Label {
            Layout.fillWidth: true
            visible: frame.subtitle !== ""
            textFormat: Text.PlainText
            text: frame.subtitle
            color: Theme.greyDark
            font.pixelSize: 15
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        ColumnLayout {
            id: form
            Layout.fillWidth: true
            Layout.topMargin: 20
            spacing: 14
        }
    }
}
