import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// Registration of a new priest in three steps.
ScreenPage {
    id: page
    objectName: "firstSetupScreen"

    screenState: FirstSetupScreenState {
        id: screenState
        objectName: "setupState"
    }

    header: AppBar {
        title: "إعداد التطبيق"
        ToolButton {
            objectName: "setupLoginButton"
            height: 48
            Accessible.name: "تسجيل دخول"
            Accessible.onPressAction: screenState.openLogin()
            onClicked: screenState.openLogin()
            contentItem: RowLayout {
                spacing: 6
                Icon { name: "login"; size: 20; color: "white" }
                Label { text: "تسجيل دخول"; color: "white"; font.pixelSize: 15; font.weight: Font.DemiBold }
            }
        }
    }

    background: Rectangle { color: Theme.greyFill }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // How far along the three steps.
        Rectangle {
            objectName: "setupProgressTrack"
            Layout.fillWidth: true
            Layout.preferredHeight: 4
            color: Theme.greyBorder
            Rectangle {
                objectName: "setupProgressFill"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: parent.width * screenState.progress
                color: Theme.primary
                Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
            }
        }

        // The three pages side by side; only the buttons move between them. In a
        // right-to-left window the next page comes in from the left.
        Item {
            id: pages
            objectName: "setupPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            readonly property int direction: LayoutMirroring.enabled ? 1 : -1
            Repeater {
                model: 3
                // This qmllint cannot see the file's ids from inside a component or a
                // delegate, where they are in scope; it stays on everywhere else.
                // qmllint disable unqualified
                delegate: Loader {
                    required property int index
                    x: (screenState.step - index) * pages.width * pages.direction
                    width: pages.width
                    height: pages.height
                    visible: Math.abs(x) < pages.width
                    sourceComponent: [step1, step2, step3][index]
                    Behavior on x { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
                }
                // qmllint enable unqualified
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 24
            Layout.maximumWidth: 640
            Layout.alignment: Qt.AlignHCenter
            spacing: 16
            CustomButton {
                objectName: "setupPrevious"
                visible: screenState.step > 0
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "السابق"
                outlined: true
                onActivated: screenState.previousPage()
            }
            CustomButton {
                objectName: "setupNext"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: screenState.step < 2 ? "التالي" : "إنهاء"
                loading: screenState.busy
                onActivated: screenState.step < 2 ? screenState.nextPage() : screenState.completeSetup()
            }
        }
    }

    component StepPage: ScrollView {
        id: scroller
        default property alias content: column.data
        property string heading
        property string subheading
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: column
            width: Math.min(scroller.availableWidth - 48, 640)
            x: (scroller.availableWidth - width) / 2
            spacing: 20
            Item { implicitHeight: 12 }
            Label {
                Layout.fillWidth: true
                text: scroller.heading
                font.pixelSize: 24
                font.bold: true
                color: Theme.textPrimary
                horizontalAlignment: Text.AlignLeft
            }
            Label {
                Layout.fillWidth: true
                visible: text !== ""
                text: scroller.subheading
                font.pixelSize: 15
                color: Theme.greyDark
                horizontalAlignment: Text.AlignLeft
                Layout.topMargin: -12
            }
        }
    }

    // qmllint disable unqualified
    Component {
        id: step1
        StepPage {
            heading: "بيانات الكاهن الشخصية"
            BoundField {
                objectName: "setupFullName"
                label: "الاسم الكامل"
                hint: "مثال: القس زكارون"
                prefixIcon: "person"
                target: screenState
                key: "fullName"
                maxLength: TextRules.nameMax
            }
            BoundField {
                objectName: "setupEmail"
                label: "البريد الإلكتروني"
                hint: "priest@example.com"
                prefixIcon: "email"
                keyboardType: "email"
                target: screenState
                key: "email"
                maxLength: TextRules.emailMax
            }
            BoundField {
                objectName: "setupPhone"
                label: "رقم الهاتف"
                hint: "01012345678"
                prefixIcon: "phone"
                keyboardType: "phone"
                target: screenState
                key: "phone"
                maxLength: TextRules.phoneMax
            }
            BoundField {
                objectName: "setupWhatsapp"
                label: "رقم الواتس"
                hint: "01012345678"
                prefixIcon: "message"
                keyboardType: "phone"
                target: screenState
                key: "whatsapp"
                maxLength: TextRules.phoneMax
            }
            Item { implicitHeight: 12 }
        }
    }
    // qmllint enable unqualified

    // qmllint disable unqualified
    Component {
        id: step2
        StepPage {
            heading: "بيانات الكنيسة"
            BoundField {
                objectName: "setupChurch"
                label: "اسم الكنيسة"
                hint: "مثال: كنيسة الإسكندرية"
                prefixIcon: "church"
                target: screenState
                key: "churchName"
                maxLength: TextRules.nameMax
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: noteRow.implicitHeight + 32
                radius: 12
                color: Theme.primaryPale
                border.color: Theme.primaryBorder
                RowLayout {
                    id: noteRow
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 12
                    Icon { name: "info"; color: Theme.primary; Layout.alignment: Qt.AlignTop }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label {
                            Layout.fillWidth: true
                            text: "ملاحظة أمان مهمة"
                            font.bold: true
                            font.pixelSize: 15
                            color: Theme.primaryDeep
                            horizontalAlignment: Text.AlignLeft
                        }
                        Label {
                            Layout.fillWidth: true
                            text: "جميع البيانات ستُخزّن بشكل آمن وسري على جهازك الشخصي فقط."
                            wrapMode: Text.Wrap
                            font.pixelSize: 14
                            color: Theme.textSecondary
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
            }
        }
    }
    // qmllint enable unqualified

    // qmllint disable unqualified
    Component {
        id: step3
        StepPage {
            heading: "كلمة المرور الرئيسية"
            subheading: "ستُستخدم لحماية جميع بيانات الاعترافات"
            BoundField {
                objectName: "setupPassword"
                label: "كلمة المرور"
                hint: "أدخل كلمة مرور قوية"
                prefixIcon: "lock"
                obscure: !screenState.passwordVisible
                target: screenState
                key: "password"
                maxLength: TextRules.passwordMax
                PasswordEyeButton {
                    objectName: "setupPasswordEye"
                    shown: screenState.passwordVisible
                    onActivated: screenState.passwordVisible = !screenState.passwordVisible
                }
            }
            BoundField {
                objectName: "setupConfirmation"
                label: "تأكيد كلمة المرور"
                hint: "أعد إدخال كلمة المرور"
                prefixIcon: "lock"
                obscure: !screenState.confirmationVisible
                inputAction: "done"
                target: screenState
                key: "confirmation"
                maxLength: TextRules.passwordMax
                PasswordEyeButton {
                    objectName: "setupConfirmationEye"
                    shown: screenState.confirmationVisible
                    onActivated: screenState.confirmationVisible = !screenState.confirmationVisible
                }
            }
            Rectangle {
                objectName: "passwordRulesBox"
                Layout.fillWidth: true
                implicitHeight: rules.implicitHeight + 32
                radius: 12
                color: Theme.amberPale
                border.color: Theme.amberBorder
                ColumnLayout {
                    id: rules
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 8
                    Label {
                        Layout.fillWidth: true
                        text: "يجب أن تحتوي كلمة المرور على:"
                        font.bold: true
                        font.pixelSize: 15
                        horizontalAlignment: Text.AlignLeft
                    }
                    Repeater {
                        model: ["8 أحرف على الأقل", "حرف كبير (A-Z)", "حرف صغير (a-z)",
                                "رقم واحد على الأقل (0-9)", "رمز خاص واحد على الأقل (!@#$...)"]
                        RowLayout {
                            required property string modelData
                            Layout.fillWidth: true
                            spacing: 8
                            Icon { name: "check_circle"; size: 18; color: Theme.amberDark }
                            Label {
                                Layout.fillWidth: true
                                text: parent.modelData
                                font.pixelSize: 14
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                    }
                }
            }
            Item { implicitHeight: 12 }
        }
    }
    // qmllint enable unqualified
}
