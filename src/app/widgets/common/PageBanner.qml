import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// The coloured banner at the top of a screen's body: a picture at the start
// (the item declared inside), then a small line, the name in large letters, a
// line under it and a chip.
Item {
    id: banner

    property color startColor: Theme.primaryLight
    property color endColor: Theme.primaryDeep
    property string greeting
    property real greetingSize: 16
    property alias title: titleLabel.text
    property alias titleObjectName: titleLabel.objectName
    property alias subtitle: subtitleLabel.text
    property alias subtitleObjectName: subtitleLabel.objectName
    // An empty line under the name still takes its room unless this is set.
    property bool hideEmptySubtitle: false
    property alias chipIcon: chip.iconName
    property alias chipText: chip.text
    property alias chipObjectName: chip.objectName
    default property alias picture: picture.data

    Layout.fillWidth: true
    implicitHeight: row.implicitHeight + 48

    DiagonalGradient {
        anchors.fill: parent
        radius: 20
        startColor: banner.startColor
        endColor: banner.endColor
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24

        Item {
            id: picture
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Label {
                text: banner.greeting
                color: Qt.rgba(1, 1, 1, 0.85)
                font.pixelSize: banner.greetingSize
            }
            Label {
                id: titleLabel
                Layout.fillWidth: true
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 28
                font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Label {
                id: subtitleLabel
                Layout.fillWidth: true
                visible: !banner.hideEmptySubtitle || text !== ""
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.85)
                font.pixelSize: 16
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Chip {
                id: chip
                Layout.topMargin: 6
                implicitHeight: 34
                horizontalPadding: 14
                spacing: 8
                color: Qt.rgba(1, 1, 1, 0.2)
                border.color: Qt.rgba(1, 1, 1, 0.3)
                iconSize: 18
                foreground: "white"
                fontSize: 15
            }
        }
    }
}
