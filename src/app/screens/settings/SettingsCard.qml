import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// One card of the settings row: an icon in its colour, a bold title and a grey
// line. Tab reaches it; Enter, Space, a click or a screen reader's press opens it.
AbstractButton {
    id: card

    property string title
    property string subtitle
    property string iconName
    property color tone: Theme.primary

    signal activated()

    implicitWidth: 220
    implicitHeight: 150
    text: title
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: subtitle
    Accessible.onPressAction: activated()
    onClicked: activated()

    function tint(alpha) { return Qt.rgba(card.tone.r, card.tone.g, card.tone.b, alpha); }

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Card {
        radius: 18
        shadowOffset: card.hovered || card.activeFocus ? 8 : 3
        shadowBlur: card.hovered || card.activeFocus ? 20 : 12
        shadowOpacity: card.hovered ? 0.16 : 0.08
        color: card.down ? Theme.primaryPressed : "white"
        border.width: card.activeFocus ? 2 : 1
        border.color: card.activeFocus ? card.tone
                    : (card.hovered ? card.tint(0.5) : "transparent")
    }

    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 8
        Item { Layout.fillHeight: true }
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 56
            implicitHeight: 56
            radius: 16
            color: card.tint(0.12)
            Icon {
                anchors.centerIn: parent
                name: card.iconName
                size: 30
                color: card.tone
            }
        }
        Label {
            objectName: "settingsCardTitle"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: card.title
            color: Theme.textPrimary
            font.pixelSize: 17
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        Label {
            objectName: "settingsCardSubtitle"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: card.subtitle
            color: Theme.grey
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        Item { Layout.fillHeight: true }
    }
}
