import QtQuick

// A Material icon by name.
Text {
    property string name
    property real size: 24

    text: Icons.glyph(name)
    font.family: Theme.iconFontFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    // Icons are decoration; the control that holds one carries the name.
    Accessible.ignored: true
}
