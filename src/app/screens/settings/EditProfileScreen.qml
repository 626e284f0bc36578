import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// Changes the priest's name and numbers; the e-mail address is shown only.
ScreenPage {
    id: page
    objectName: "editProfileScreen"

    readonly property color tone: Theme.primaryDark

    screenState: EditProfileScreenState {
        id: screenState
        objectName: "editProfileState"
        onProfileSaved: successDialog.open()
    }

    background: Rectangle { color: Theme.pageBackground }

    header: AppBar {
        title: "تعديل البيانات"
        barColor: page.tone
    }

    Component.onCompleted: nameField.forceInputFocus()

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: card.implicitHeight + 64
        clip: true

        AccountFormCard {
            id: card
            width: Math.min(650, scroller.availableWidth - 48)
            height: implicitHeight
            x: (scroller.availableWidth - width) / 2
            y: 32
            radius: 28
            iconName: "person"
            tone: page.tone
            title: "تعديل بيانات الحساب"
            titleSize: 26

            BoundField {
                id: nameField
                objectName: "profileName"
                target: screenState
                key: "fullName"
                maxLength: TextRules.nameMax
                label: "الاسم بالكامل"
                prefixIcon: "person"
                hasError: screenState.fullNameError !== ""
            }
            FieldMessage { objectName: "profileNameError"; text: screenState.fullNameError }

            CustomTextField {
                objectName: "profileEmail"
                text: screenState.email
                readOnly: true
                label: "البريد الإلكتروني"
                prefixIcon: "email"
                keyboardType: "email"
            }

            BoundField {
                objectName: "profilePhone"
                target: screenState
                key: "phone"
                maxLength: TextRules.phoneMax
                label: "رقم الهاتف"
                prefixIcon: "phone"
                keyboardType: "phone"
                hasError: screenState.phoneError !== ""
            }
            FieldMessage { objectName: "profilePhoneError"; text: screenState.phoneError }

            BoundField {
                objectName: "profileWhatsapp"
                target: screenState
                key: "whatsapp"
                maxLength: TextRules.phoneMax
                label: "رقم الواتساب"
                prefixIcon: "chat"
                keyboardType: "phone"
                inputAction: "done"
                hasError: screenState.whatsappError !== ""
                onSubmitted: screenState.updateProfile()
            }
            FieldMessage { objectName: "profileWhatsappError"; text: screenState.whatsappError }

            ActionButton {
                objectName: "profileSave"
                Layout.fillWidth: true
                Layout.topMargin: 12
                implicitHeight: 58
                radius: 18
                fontSize: 17
                tone: page.tone
                iconName: "save"
                text: "حفظ التعديلات"
                loading: screenState.busy
                enabled: !screenState.busy
                onActivated: screenState.updateProfile()
            }
        }
    }

    SuccessDialog {
        id: successDialog
        objectName: "editProfileDone"
        title: "تم التحديث بنجاح"
        // The new name shows at once: nothing to tell beyond the title.
        buttonText: "حسناً"
        tone: page.tone
        // However it closes, the screen goes back to the settings.
        onClosed: screenState.finish()
    }
}
