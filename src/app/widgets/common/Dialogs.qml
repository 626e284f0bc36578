pragma Singleton
import QtQuick
import QtQuick.Controls

// Opens the shared dialogs over the current window and hands their answer to a
// callback. Each dialog is made for one question and destroyed afterwards. A
// dialog belongs to the screen it was opened over: when that screen leaves the
// stack the dialog closes, and its answer is dropped.
QtObject {
    id: dialogs

    // The item the dialogs are parented to (the window's content); set by the window.
    property Item host: null
    // The dialog showing now, if any (tests drive it).
    property var current: null
    // The open dialogs, each with the screen it was opened over.
    property var _open: []

    function _show(file, properties, connect) {
        const component = Qt.createComponent(file);
        if (component.status !== Component.Ready) {
            console.warn(component.errorString());
            return null;
        }
        const dialog = component.createObject(host, properties);
        const entry = { dialog: dialog, owner: Navigator.currentItem, dismissed: false };
        // An answer reaches its screen only while that screen is open.
        connect(dialog, function(callback) {
            return function(...answer) {
                if (!entry.dismissed && (!entry.owner || Navigator._onStack(entry.owner)))
                    callback(...answer);
            };
        });
        dialog.closed.connect(function() {
            dialogs._open = dialogs._open.filter(e => e !== entry);
            if (dialogs.current === dialog)
                dialogs.current = null;
            // Already gone when its parent went first.
            if (typeof dialog.destroy === "function")
                dialog.destroy();
        });
        _open = _open.concat([entry]);
        current = dialog;
        dialog.open();
        return dialog;
    }

    // `screen` has left the stack: its dialogs close without answering.
    function dismissFor(screen) {
        for (const entry of _open) {
            if (entry.owner === screen) {
                entry.dismissed = true;
                entry.dialog.close();
            }
        }
    }

    // A title, a text and "حسنًا"; `onClosed()` runs when it closes.
    function info(title, message, onClosed) {
        return _show("InfoDialog.qml", { title: title, message: message }, function(d, answer) {
            if (onClosed) d.done.connect(answer(onClosed));
        });
    }

    // options: { title, message, yesText, noText, yesColor }; `onAnswer(yes)`.
    function confirm(options, onAnswer) {
        return _show("ConfirmDialog.qml", options, function(d, answer) {
            d.answered.connect(answer(onAnswer));
        });
    }

    // options: { firstDate, initialDate, lastDate } as {year, month, day};
    // `onPicked(date)` with {year, month, day}, or null when cancelled.
    function pickDate(options, onPicked) {
        return _show("DatePickerDialog.qml", options, function(d, answer) {
            const picked = answer(onPicked);
            d.picked.connect(function(y, m, day) { picked({ year: y, month: m, day: day }); });
            d.cancelled.connect(function() { picked(null); });
        });
    }

    // options: { initialHour, initialMinute }; `onPicked({hour, minute})` or null.
    function pickTime(options, onPicked) {
        return _show("TimePickerDialog.qml", options, function(d, answer) {
            const picked = answer(onPicked);
            d.picked.connect(function(h, m) { picked({ hour: h, minute: m }); });
            d.cancelled.connect(function() { picked(null); });
        });
    }
}
