pragma Singleton
import QtQuick
import QtQuick.Controls

// Opens the shared dialogs over the current window and hands their answer to a
// callback. Each dialog is made for one question and destroyed afterwards.
QtObject {
    id: dialogs

    // The item the dialogs are parented to (the window's content); set by the window.
    property Item host: null
    // The dialog showing now, if any (tests drive it).
    property var current: null

    function _open(file, properties, connect) {
        const component = Qt.createComponent(file);
        if (component.status !== Component.Ready) {
            console.warn(component.errorString());
            return null;
        }
        const dialog = component.createObject(host, properties);
        connect(dialog);
        dialog.closed.connect(function() {
            if (dialogs.current === dialog)
                dialogs.current = null;
            dialog.destroy();
        });
        current = dialog;
        dialog.open();
        return dialog;
    }

    // A title, a text and "حسنًا"; `onClosed()` runs when it closes.
    function info(title, message, onClosed) {
        return _open("InfoDialog.qml", { title: title, message: message }, function(d) {
            if (onClosed) d.done.connect(onClosed);
        });
    }

    // options: { title, message, yesText, noText, yesColor }; `onAnswer(yes)`.
    function confirm(options, onAnswer) {
        return _open("ConfirmDialog.qml", options, function(d) {
            d.answered.connect(onAnswer);
        });
    }

    // options: { firstDate, initialDate, lastDate } as {year, month, day};
    // `onPicked(date)` with {year, month, day}, or null when cancelled.
    function pickDate(options, onPicked) {
        return _open("DatePickerDialog.qml", options, function(d) {
            d.picked.connect(function(y, m, day) { onPicked({ year: y, month: m, day: day }); });
            d.cancelled.connect(function() { onPicked(null); });
        });
    }

    // options: { initialHour, initialMinute }; `onPicked({hour, minute})` or null.
    function pickTime(options, onPicked) {
        return _open("TimePickerDialog.qml", options, function(d) {
            d.picked.connect(function(h, m) { onPicked({ hour: h, minute: m }); });
            d.cancelled.connect(function() { onPicked(null); });
        });
    }
}
