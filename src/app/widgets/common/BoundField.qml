import QtQuick
import Qelvora

// A text field tied to one text property of a screen state, both ways: typing
// writes the state, and a value the state sets itself (a number read back, an
// age computed from a date) is shown at once. Typing replaces the field's own
// binding, so the state's value is copied in again whenever the state announces
// its fields (`fieldsChanged`) or that property changes.
CustomTextField {
    id: field

    // The screen state and the name of its property.
    property QtObject target
    property string key

    readonly property string targetText: target && key !== "" ? (target[key] ?? "") : ""

    function pullFromTarget() {
        if (target && key !== "" && text !== target[key])
            text = target[key];
    }

    text: targetText
    onTargetTextChanged: pullFromTarget()
    onChanged: (t) => {
        if (target && key !== "" && target[key] !== t)
            target[key] = t;
    }

    // A property, not a child: children of the field go to its suffix.
    property Connections sync: Connections {
        target: field.target
        ignoreUnknownSignals: true
        // Announced even when the value stays the same (a letter typed into a
        // number field that still reads 0): the field must show the state's text.
        function onFieldsChanged() { field.pullFromTarget(); }
    }
}
