import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// Sign-in of a registered priest.
ScreenPage {
    id: page
    objectName: "loginScreen"
    // Its heading, for screen readers (there is no bar).
    title: "تسجيل الدخول"

    screenState: LoginScreenState {
        id: screenState
        objectName: "loginState"
    }

    background: DiagonalGradient { startColor: Theme.primaryLight; endColor: Theme.primary }

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: content.implicitHeight + 64
        clip: true

        Item {
            width: scroller.availableWidth
            height: Math.max(scroller.availableHeight, scroller.contentHeight)

            ColumnLayout {
                id: content
                width: Math.min(parent.width - 48, 460)
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: entry.slide * content.height
                opacity: entry.fade
                spacing: 0

                LogoCircle {
                    Layout.alignment: Qt.AlignHCenter
                    size: 120
                    logoSize: 84
                    shadowOffset: 8
                    shadowBlur: 18
                }

                Label {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 24
                    text: "تسجيل الدخول"
                    color: "white"
                    font.pixelSize: 30
                    font.bold: true
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8
                    text: "أدخل بيانات حسابك"
                    color: Qt.rgba(1, 1, 1, 0.7)
                    font.pixelSize: 16
                }

                // The card with the fields.
                Item {
                    Layout.fillWidth: true
                    Layout.topMargin: 32
                    implicitHeight: card.implicitHeight + 48

                    Card {
                        anchors.fill: parent
                        radius: 16
                        shadowOffset: 10
                        shadowBlur: 24
                        shadowOpacity: 0.15
                    }

                    ColumnLayout {
                        id: card
                        anchors.fill: parent
                        anchors.margins: 24
                        spacing: 20

                        BoundField {
                            objectName: "loginEmail"
                            target: screenState
                            key: "email"
                            maxLength: TextRules.emailMax
                            label: "البريد الإلكتروني"
                            hint: "priest@example.com"
                            prefixIcon: "email"
                            keyboardType: "email"
                        }
                        BoundField {
                            objectName: "loginPassword"
                            target: screenState
                            key: "password"
                            maxLength: TextRules.passwordMax
                            label: "كلمة المرور"
                            hint: "أدخل كلمة المرور"
                            prefixIcon: "lock"
                            obscure: !screenState.passwordVisible
                            inputAction: "done"
                            PasswordEyeButton {
                                objectName: "loginPasswordEye"
                                shown: screenState.passwordVisible
                                onActivated: screenState.passwordVisible = !screenState.passwordVisible
                            }
                        }
                        CustomButton {
                            objectName: "loginButton"
                            Layout.fillWidth: true
                            text: "دخول"
                            loading: screenState.busy
                            onActivated: screenState.handleLogin()
                        }
                        Button {
                            id: newUser
                            objectName: "loginNewUser"
                            Layout.fillWidth: true
                            implicitHeight: 52
                            topInset: 0
                            bottomInset: 0
                            text: "تسجيل مستخدم جديد"
                            onClicked: screenState.openSetup()
                            Accessible.onPressAction: screenState.openSetup()
                            background: Rectangle {
                                radius: 12
                                color: newUser.down ? Qt.rgba(0.89, 0.95, 0.99, 1) : Qt.rgba(1, 1, 1, 0.6)
                                border.width: 1.5
                                border.color: Theme.primaryBorder
                            }
                            contentItem: Item { // qmllint disable deferred-property-id
                                implicitHeight: row.implicitHeight
                                RowLayout {
                                    id: row
                                    anchors.centerIn: parent
                                    spacing: 8
                                    Icon { name: "person_add"; size: 22; color: Theme.primaryDark }
                                    Label {
                                        text: newUser.text
                                        color: Theme.primaryDark
                                        font.pixelSize: 16
                                        font.weight: Font.DemiBold
                                    }
                                }
                            }
                        }
                    }
                }

                // Where the data lives.
                Rectangle {
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    implicitHeight: note.implicitHeight + 28
                    radius: 12
                    color: Qt.rgba(1, 1, 1, 0.15)
                    border.color: Qt.rgba(1, 1, 1, 0.3)
                    RowLayout {
                        id: note
                        anchors.fill: parent
                        anchors.margins: 14
                        spacing: 10
                        Icon { name: "info_outline"; size: 20; color: "white" }
                        Label {
                            Layout.fillWidth: true
                            text: "جميع بيانات الاعترافات محفوظة بشكل آمن على جهازك فقط"
                            color: "white"
                            wrapMode: Text.Wrap
                            font.pixelSize: 14
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
            }
        }
    }

    // 600 ms: fade in (ease-in) while sliding up from 30 % of its height (ease-out).
    QtObject {
        id: entry
        property real fade: 0
        property real slide: 0.3
    }
    ParallelAnimation {
        running: true
        NumberAnimation { target: entry; property: "fade"; from: 0; to: 1; duration: 600; easing.type: Easing.InQuad }
        NumberAnimation { target: entry; property: "slide"; from: 0.3; to: 0; duration: 600; easing.type: Easing.OutQuad }
    }
}
