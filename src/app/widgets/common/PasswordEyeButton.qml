import QtQuick
import Qelvora

// The eye at the end of a password field: shows or hides what was typed.
IconButton {
    id: control

    // Whether the password is shown now; the screen toggles it on `activated`.
    property bool shown: false

    width: 36
    height: 36
    iconSize: 22
    iconName: shown ? "visibility" : "visibility_off"
    accessibleName: shown ? "إخفاء كلمة المرور" : "إظهار كلمة المرور"
}
