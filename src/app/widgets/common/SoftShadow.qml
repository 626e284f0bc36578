import QtQuick
import Qelvora

// A soft shadow of a rounded rectangle the size of this item: the shape blurred
// across its edge by `blur` pixels and moved down by `offset`, at most as dark
// as `strength`. It is one small image stretched as a nine-patch
// (ShadowPatches), so a card's shadow costs a few quads of the built-in image
// material, and cards alike share one image.
Item {
    id: shadow

    // The corner radius of the shape that casts the shadow.
    property real radius: 0
    property real offset: 0
    property real blur: 8
    property real strength: 0.1
    property color color: "black"

    readonly property var patch: ShadowPatches.patch(radius, blur, width, height, color)

    BorderImage {
        objectName: "softShadowImage"
        readonly property int pad: shadow.patch.padding ?? 0
        x: -pad
        y: shadow.offset - pad
        width: shadow.width + 2 * pad
        height: shadow.height + 2 * pad
        opacity: shadow.strength
        source: shadow.patch.source
        border.left: shadow.patch.left ?? 0
        border.right: shadow.patch.right ?? 0
        border.top: shadow.patch.top ?? 0
        border.bottom: shadow.patch.bottom ?? 0
        smooth: true
    }
}
