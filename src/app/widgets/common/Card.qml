import QtQuick
import Qt5Compat.GraphicalEffects
import Qelvora

// A white rounded card with a shadow below it. With `shadowBlur` 0 the shadow is
// a sharp copy of the card moved down by `shadowOffset`; otherwise it is blurred.
// A card's content goes beside it, not into it: the card is a background.
Rectangle {
    id: card

    property real shadowOffset: 2
    property real shadowBlur: 0
    property real shadowOpacity: 0.07

    radius: 16
    color: "white"

    Rectangle {
        visible: card.shadowBlur === 0 && card.shadowOpacity > 0
        z: -1
        anchors.fill: parent
        anchors.topMargin: card.shadowOffset
        anchors.bottomMargin: -card.shadowOffset
        radius: parent.radius
        color: Qt.rgba(0, 0, 0, card.shadowOpacity)
    }

    layer.enabled: shadowBlur > 0
    layer.effect: DropShadow {
        transparentBorder: true
        verticalOffset: card.shadowOffset
        radius: card.shadowBlur
        samples: Math.max(41, 2 * card.shadowBlur + 1)
        color: Qt.rgba(0, 0, 0, card.shadowOpacity)
    }
}
