import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// Over whatever screen is open when the session lapses: the same priest's
// password goes on where he was, or he logs out. It cannot be dismissed any other
// way, and the screen below is neither closed nor read again meanwhile.
Dialog {
    id: dialog
    objectName: "sessionLapseDialog"

    readonly property SessionLapseState state: lapseState

    SessionLapseState {
        id: lapseState
        objectName: "sessionLapseState"
    }

    StateHost { screenState: lapseState }

    visible: lapseState.lapsed
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    width: Math.min(480, (parent ? parent.width : 480) - 48)
    padding: 24
    topPadding: 20
    // Also what a screen reader announces for the dialog.
    title: "انتهت الجلسة"

    background: Rectangle { radius: 16; color: "white" }

    onOpened: password.forceInputFocus()

    header: DialogHeading {
        objectName: "sessionLapseTitle"
        text: dialog.title
        padding: 24
        bottomPadding: 0
    }

    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 16

        Label {
            objectName: "sessionLapseText"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 15
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignLeft
            text: "انتهت مدة الجلسة (15 دقيقة). أدخل كلمة المرور الخاصة بـ "
                  + Bidi.isolate(lapseState.priestName)
                  + " لمتابعة العمل من حيث توقفت، فما كتبته ما زال محفوظًا في الشاشة، أو سجّل الخروج."
        }

        BoundField {
            id: password
            objectName: "sessionLapsePassword"
            target: lapseState
            key: "password"
            label: "كلمة المرور"
            hint: "أدخل كلمة المرور"
            prefixIcon: "lock"
            obscure: !lapseState.passwordVisible
            inputAction: "done"
            hasError: lapseState.error !== ""
            PasswordEyeButton {
                objectName: "sessionLapsePasswordEye"
                shown: lapseState.passwordVisible
                onActivated: lapseState.passwordVisible = !lapseState.passwordVisible
            }
            onSubmitted: lapseState.continueSession()
        }

        Label {
            objectName: "sessionLapseError"
            Layout.fillWidth: true
            visible: text !== ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.red
            font.pixelSize: 14
            horizontalAlignment: Text.AlignLeft
            text: lapseState.error
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            CustomButton {
                objectName: "sessionLapseContinue"
                text: "متابعة"
                loading: lapseState.busy
                onActivated: lapseState.continueSession()
            }
            CustomButton {
                objectName: "sessionLapseLogout"
                text: "تسجيل الخروج"
                outlined: true
                enabled: !lapseState.busy
                onActivated: lapseState.logout()
            }
        }
    }
}
