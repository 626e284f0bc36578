import QtQuick
import Qelvora

// A white rounded card with a shadow below it. With `shadowBlur` 0 the shadow is
// a sharp copy of the card moved down by `shadowOffset`; otherwise it is blurred.
// A card's content goes beside it, not into it: the card is a background.
// Children added by a user land above the face, which lies above the shadows.
Item {
    id: card

    property real shadowOffset: 2
    property real shadowBlur: 0
    property real shadowOpacity: 0.07
    property alias radius: face.radius
    property alias color: face.color
    property alias border: face.border

    SoftShadow {
        visible: card.shadowBlur > 0 && card.shadowOpacity > 0
        anchors.fill: parent
        radius: card.radius
        offset: card.shadowOffset
        blur: card.shadowBlur
        strength: card.shadowOpacity
    }
    Rectangle {
        visible: card.shadowBlur === 0 && card.shadowOpacity > 0
        anchors.fill: parent
        anchors.topMargin: card.shadowOffset
        anchors.bottomMargin: -card.shadowOffset
        radius: card.radius
        color: Qt.rgba(0, 0, 0, card.shadowOpacity)
    }
    Rectangle {
        id: face
        anchors.fill: parent
        radius: 16
        color: "white"
    }
}
