import QtQuick

// A soft shadow of a rounded rectangle the size of this item, drawn as a stack of
// translucent rounded rectangles whose summed opacity follows a Gaussian blur.
// Plain rectangles use the scene graph's built-in materials, so nothing is
// compiled at run time and nothing is read from or written to the shader cache.
Item {
    id: shadow

    // The corner radius of the shape that casts the shadow.
    property real radius: 0
    // Moves the shadow down.
    property real offset: 0
    // The blur radius in pixels; the spread reaches about this far past the edge.
    property real blur: 8
    // The darkness where the shape covers the shadow fully.
    property real strength: 0.1
    property color color: "black"
    // The shape is drawn opaque over the shadow: only the rim that shows past it
    // is drawn. A point of a ring that the shape leaves visible lies within the
    // ring's growth plus the offset of its edge, so a border that wide covers it;
    // the rings' insides, most of their area, cost nothing to draw (a software
    // renderer spent most of a frame blending them).
    property bool hollow: false

    // Standard deviation of the blur and the rings that approximate it: one
    // ring per pixel and a half of the spread (±3σ), at least 4 and at most 24.
    readonly property real sigma: Math.max(0.5, (blur + 1) / 3.3333)
    readonly property int rings: Math.max(4, Math.min(24, Math.ceil(6 * sigma / 1.5)))
    readonly property real step: 6 * sigma / (rings - 1)

    // Share of the blurred shape's darkness at `d` pixels outside its edge
    // (negative inside): the normal tail 1 - Φ(d / σ).
    function coverage(d) {
        const x = d / (sigma * Math.SQRT2);
        // erf by Abramowitz and Stegun 7.1.26, good to 1.5e-7.
        const t = 1 / (1 + 0.3275911 * Math.abs(x));
        const y = 1 - (((((1.061405429 * t - 1.453152027) * t) + 1.421413741) * t
                        - 0.284496736) * t + 0.254829592) * t * Math.exp(-x * x);
        const erf = x >= 0 ? y : -y;
        return 0.5 * (1 - erf);
    }

    // Darkness wanted inside ring `i` (0 is the outermost) and not inside ring i+1.
    function wanted(i) {
        if (i >= rings - 1)
            return strength;
        const middle = 3 * sigma - (i + 0.5) * step;
        return strength * coverage(middle);
    }

    Repeater {
        model: shadow.rings
        // This qmllint cannot see the file's ids from inside a delegate, where
        // they are in scope; it stays on everywhere else.
        // qmllint disable unqualified
        Rectangle {
            required property int index
            // This ring's edge, past the shape's edge (negative: inside).
            readonly property real grow: 3 * shadow.sigma - index * shadow.step
            // Rings stack by source-over, so each adds what turns the darkness of
            // the rings outside it into the darkness wanted here.
            readonly property real alpha: index === 0
                ? shadow.wanted(0)
                : 1 - (1 - shadow.wanted(index)) / (1 - shadow.wanted(index - 1))

            x: -grow
            y: shadow.offset - grow
            width: Math.max(0, shadow.width + 2 * grow)
            height: Math.max(0, shadow.height + 2 * grow)
            radius: Math.max(0, Math.min(shadow.radius + grow, width / 2, height / 2))
            readonly property color tint: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b,
                                                  shadow.color.a * alpha)
            // The shape's antialiased edge lets a pixel more show through: a ring
            // wholly under the shape that far inside is left out, and each border
            // reaches that far in.
            visible: !shadow.hollow || grow + shadow.offset > -1
            color: shadow.hollow ? "transparent" : tint
            border.width: shadow.hollow ? Math.max(1, Math.ceil(grow + shadow.offset) + 2) : 0
            border.color: tint
        }
        // qmllint enable unqualified
    }
}
