pragma Singleton
import QtQuick

// The message bar at the bottom of the window. A new message replaces the one
// showing. The host in the window draws it.
QtObject {
    readonly property color successColor: Theme.green
    readonly property color failureColor: Theme.red
    readonly property color warningColor: Theme.orange

    property string text: ""
    property color color: successColor
    property int durationMs: 4000
    property bool shown: false
    property int serial: 0 // changes with every message, so equal texts restart

    function show(text, color, durationMs) {
        this.text = text;
        this.color = color;
        this.durationMs = durationMs > 0 ? durationMs : 4000;
        serial += 1;
        shown = true;
    }

    function hide() {
        shown = false;
    }
}
