import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// Replaces the password after checking the current one.
ScreenPage {
    id: page
    objectName: "changePasswordScreen"

    readonly property color tone: "#F57C00"

    screenState: ChangePasswordScreenState {
        id: screenState
        objectName: "changePasswordState"
        onPasswordChanged: successDialog.open()
    }

    background: Rectangle { color: Theme.pageBackground }

    header: AppBar {
        title: "تغيير كلمة المرور"
        barColor: page.tone
    }

    Component.onCompleted: currentField.forceInputFocus()

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: Math.max(availableHeight, card.implicitHeight + 64)
        clip: true

        AccountFormCard {
            id: card
            width: Math.min(650, scroller.availableWidth - 48)
            height: implicitHeight
            x: (scroller.availableWidth - width) / 2
            y: Math.max(32, (scroller.availableHeight - height) / 2)
            radius: 30
            iconName: "lock_reset"
            tone: page.tone
            title: "تحديث كلمة المرور"
            titleSize: 28
            subtitle: "لحماية الحساب قم بتحديث كلمة المرور الخاصة بك بشكل مستمر"

            BoundField {
                id: currentField
                objectName: "changeCurrent"
                target: screenState
                key: "currentPassword"
                maxLength: TextRules.passwordMax
                label: "كلمة المرور الحالية"
                prefixIcon: "lock"
                obscure: screenState.currentHidden
                hasError: screenState.currentError !== ""
                PasswordEyeButton {
                    objectName: "changeCurrentEye"
                    shown: !screenState.currentHidden
                    onActivated: screenState.currentHidden = !screenState.currentHidden
                }
            }
            FieldMessage { objectName: "changeCurrentError"; text: screenState.currentError }

            BoundField {
                objectName: "changeNew"
                target: screenState
                key: "newPassword"
                maxLength: TextRules.passwordMax
                label: "كلمة المرور الجديدة"
                prefixIcon: "lock_outline"
                obscure: screenState.newHidden
                hasError: screenState.newError !== ""
                PasswordEyeButton {
                    objectName: "changeNewEye"
                    shown: !screenState.newHidden
                    onActivated: screenState.newHidden = !screenState.newHidden
                }
            }
            FieldMessage { objectName: "changeNewError"; text: screenState.newError }

            BoundField {
                objectName: "changeConfirm"
                target: screenState
                key: "confirmation"
                maxLength: TextRules.passwordMax
                label: "تأكيد كلمة المرور"
                prefixIcon: "verified_user"
                obscure: screenState.confirmationHidden
                hasError: screenState.confirmationError !== ""
                inputAction: "done"
                onSubmitted: screenState.changePassword()
                PasswordEyeButton {
                    objectName: "changeConfirmEye"
                    shown: !screenState.confirmationHidden
                    onActivated: screenState.confirmationHidden = !screenState.confirmationHidden
                }
            }
            FieldMessage { objectName: "changeConfirmError"; text: screenState.confirmationError }

            ActionButton {
                objectName: "changeSave"
                Layout.fillWidth: true
                Layout.topMargin: 12
                implicitHeight: 58
                radius: 18
                fontSize: 17
                tone: page.tone
                iconName: "save"
                text: "حفظ كلمة المرور"
                // Stays enabled while a change runs; a second press is ignored.
                onActivated: screenState.changePassword()
            }
        }
    }

    SuccessDialog {
        id: successDialog
        objectName: "changePasswordDone"
        title: "تم التحديث بنجاح"
        message: "تم تغيير كلمة المرور بنجاح.\n\nيرجى تسجيل الخروج ثم تسجيل الدخول مرة أخرى."
        buttonText: "حسنًا"
        tone: page.tone
        // Only the button leads back; closing the dialog otherwise stays here.
        onConfirmed: screenState.finish()
    }
}
