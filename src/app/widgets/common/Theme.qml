pragma Singleton
import QtQuick
import Qelvora

// Colours and sizes shared by the screens. A colour used by a screen is named
// here, so that one change reaches every screen.
QtObject {
    readonly property string fontFamily: Qt.application.font.family // qmllint disable type
    readonly property string iconFontFamily: "Material Icons"

    readonly property color primary: "#1E88E5"        // blue 600
    readonly property color primaryDark: "#1976D2"    // blue 700
    readonly property color primaryDeep: "#1565C0"    // blue 800
    readonly property color primaryLight: "#42A5F5"   // blue 400
    readonly property color primaryPale: "#E3F2FD"    // blue 50
    readonly property color primaryPressed: "#F0F6FE" // a pressed white card
    readonly property color primaryBorder: "#90CAF9"  // blue 200
    readonly property color blue: "#2196F3"           // blue 500
    readonly property color indigo: "#3F51B5"
    readonly property color indigoLight: "#5C6BC0"
    readonly property color pageBackground: "#F5F7FB"

    readonly property color textPrimary: "#212121"    // grey 900
    readonly property color textSecondary: "#424242"  // grey 800
    readonly property color grey: "#616161"           // grey 700
    readonly property color greyDark: "#757575"       // grey 600
    readonly property color greyMedium: "#9E9E9E"     // grey 500
    readonly property color greyLight: "#BDBDBD"      // grey 400
    readonly property color greyBorder: "#E0E0E0"     // grey 300
    readonly property color greyFill: "#FAFAFA"       // grey 50

    readonly property color red: "#F44336"
    readonly property color redLight: "#E57373"
    readonly property color green: "#4CAF50"
    readonly property color orange: "#FF9800"
    readonly property color deepOrange: "#FF5722"
    readonly property color amber: "#FFC107"
    readonly property color amberDark: "#FFB300"
    readonly property color amberDeep: "#FFA000"
    readonly property color amberPale: "#FFF8E1"
    readonly property color amberBorder: "#FFE082"
    readonly property color brownDark: "#3E2723"
    readonly property color brown: "#5D4037"
    readonly property color pink: "#E91E63"
    readonly property color pinkPale: "#FCE4EC"
    readonly property color purple: "#9C27B0"
    readonly property color deepPurple: "#673AB7"
    readonly property color teal: "#009688"

    // The colour of a tone of the code tables (Tone.Success …): the one place a
    // tone becomes a colour.
    function tone(t: int): color {
        switch (t) {
        case Tone.Success: return green;
        case Tone.Warning: return orange;
        case Tone.Danger: return red;
        case Tone.Muted: return greyMedium;
        default: return blue;
        }
    }
    // The same colour, faint: the ground of a chip or a card in it.
    function faint(t: int): color {
        const c = tone(t);
        return Qt.rgba(c.r, c.g, c.b, 0.12);
    }
}
