pragma Singleton
import QtQuick

// Colours and sizes shared by the screens.
QtObject {
    readonly property string fontFamily: Qt.application.font.family
    readonly property string iconFontFamily: "Material Icons"

    readonly property color primary: "#1E88E5"        // blue 600
    readonly property color primaryDark: "#1976D2"    // blue 700
    readonly property color primaryLight: "#42A5F5"   // blue 400
    readonly property color primaryPale: "#E3F2FD"    // blue 50
    readonly property color primaryBorder: "#90CAF9"  // blue 200
    readonly property color pageBackground: "#F5F7FB"
    readonly property color grey: "#616161"
    readonly property color greyLight: "#BDBDBD"
    readonly property color greyBorder: "#E0E0E0"
    readonly property color greyFill: "#FAFAFA"
    readonly property color red: "#F44336"
    readonly property color green: "#4CAF50"
    readonly property color orange: "#FF9800"
    readonly property color amber: "#FFC107"
}
