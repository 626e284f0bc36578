pragma Singleton
import QtQuick

// The message bar at the bottom of the window. A new message replaces the one
// showing. The host in the window draws it.
QtObject {
    readonly property color successColor: Theme.green
    readonly property color failureColor: Theme.red
    readonly property color warningColor: Theme.orange

    // A failure stays long enough to be read: its own duration and this much
    // for every character of its reason. A click or Escape closes it sooner.
    readonly property int failureMsPerCharacter: 60

    property string text: ""
    property color color: successColor
    // How long the message showing now stays.
    property int durationMs: 4000
    property bool shown: false
    property int serial: 0 // changes with every message, so equal texts restart

    function show(text, color, durationMs) {
        const base = durationMs > 0 ? durationMs : 4000;
        this.text = text;
        this.color = color;
        this.durationMs = Qt.colorEqual(color, failureColor)
            ? base + failureMsPerCharacter * text.length : base;
        serial += 1;
        shown = true;
    }

    function hide() {
        shown = false;
    }
}
