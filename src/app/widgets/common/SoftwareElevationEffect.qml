import QtQuick
import Qelvora

// The style's elevation effect for the software renderer, which draws no shader
// effects: the style's own draws the lifted item through one (and its shadows
// through others), so there the item vanished with its shadow. Here the item
// draws itself as if it had no layer, over one shared soft shadow whose depth
// follows the elevation. The same properties as the style's effect.
Item {
    id: effect

    property var source
    property int elevation: 0
    property bool fullWidth: false
    property bool fullHeight: false
    readonly property Item sourceItem: source ? source.sourceItem : null

    readonly property real depth: Math.max(0, Math.min(elevation, 24))

    // The layer hides the item so that its effect can draw it.
    Binding {
        when: effect.source !== undefined && effect.source !== null
        target: effect.source
        property: "hideSource"
        value: false
    }

    // Beneath the item's own drawing, as its child; gone with this effect.
    SoftShadow {
        parent: effect.sourceItem
        z: -1
        visible: effect.depth > 0
        // A bar's shadow falls only beyond its open edge.
        x: effect.fullWidth ? -blur : 0
        y: effect.fullHeight ? -blur : 0
        width: (parent ? parent.width : 0) + (effect.fullWidth ? 2 * blur : 0)
        height: (parent ? parent.height : 0) + (effect.fullHeight ? 2 * blur : 0)
        // Rounded like the item, where it is a rounded rectangle.
        radius: (effect.sourceItem as Rectangle)?.radius ?? 0
        offset: Math.max(1, effect.depth / 2)
        blur: 2 + effect.depth * 1.2
        strength: 0.3
    }
}
