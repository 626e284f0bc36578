import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Qelvora

// Sign-in of a registered priest.
ScreenPage {
    id: page
    objectName: "loginScreen"

    screenState: LoginScreenState {
        id: screenState
        objectName: "loginState"
    }

    background: DiagonalGradient { startColor: "#42A5F5"; endColor: "#1E88E5" }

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

                // Logo in a white circle.
                Item {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 120
                    implicitHeight: 120
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: Qt.rgba(1, 1, 1, 0.95)
                        layer.enabled: true
                        layer.effect: DropShadow {
                            verticalOffset: 8
                            radius: 18
                            samples: 37
                            color: Qt.rgba(0, 0, 0, 0.2)
                        }
                    }
                    Image {
                        anchors.centerIn: parent
                        width: 84
                        height: 84
                        source: "qrc:/assets/images/Logo-removebg-preview.png"
                        sourceSize: Qt.size(168, 168)
                        fillMode: Image.PreserveAspectFit
                        mipmap: true
                    }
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
                Rectangle {
                    Layout.fillWidth: true
                    Layout.topMargin: 32
                    implicitHeight: card.implicitHeight + 48
                    radius: 16
                    color: "white"
                    layer.enabled: true
                    layer.effect: DropShadow {
                        verticalOffset: 10
                        radius: 24
                        samples: 49
                        color: Qt.rgba(0, 0, 0, 0.15)
                    }

                    ColumnLayout {
                        id: card
                        anchors.fill: parent
                        anchors.margins: 24
                        spacing: 20

                        CustomTextField {
                            objectName: "loginEmail"
                            label: "البريد الإلكتروني"
                            hint: "priest@example.com"
                            prefixIcon: "email"
                            keyboardType: "email"
                            onChanged: (t) => screenState.email = t
                        }
                        CustomTextField {
                            objectName: "loginPassword"
                            label: "كلمة المرور"
                            hint: "أدخل كلمة المرور"
                            prefixIcon: "lock"
                            obscure: !screenState.passwordVisible
                            inputAction: "done"
                            onChanged: (t) => screenState.password = t
                            IconButton {
                                objectName: "loginPasswordEye"
                                width: 36; height: 36
                                iconSize: 22
                                iconName: screenState.passwordVisible ? "visibility" : "visibility_off"
                                accessibleName: screenState.passwordVisible ? "إخفاء كلمة المرور" : "إظهار كلمة المرور"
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
                                border.color: "#90CAF9"
                            }
                            contentItem: Item {
                                implicitHeight: row.implicitHeight
                                RowLayout {
                                    id: row
                                    anchors.centerIn: parent
                                    spacing: 8
                                    Icon { name: "person_add"; size: 22; color: "#1976D2" }
                                    Label {
                                        text: newUser.text
                                        color: "#1976D2"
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
