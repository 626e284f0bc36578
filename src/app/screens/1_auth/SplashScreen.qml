import QtQuick
import Qelvora
import QtQuick.Controls
import QtQuick.Controls.Material
import Qt5Compat.GraphicalEffects

// The first screen of every run: the name and the logo for two seconds, then the
// dashboard for a stored session, or the setup wizard.
ScreenPage {
    id: page
    objectName: "splashScreen"

    // How long the name and logo show before the check; tests shorten it.
    property alias delayMs: screenState.delayMs

    screenState: SplashScreenState {
        id: screenState
        objectName: "splashState"
    }

    background: DiagonalGradient {
        startColor: "#42A5F5"
        endColor: "#1E88E5"
    }

    Column {
        anchors.centerIn: parent
        spacing: 0

        Item {
            width: 180
            height: 180
            anchors.horizontalCenter: parent.horizontalCenter
            opacity: entry.progress
            scale: 0.5 + 0.5 * entry.scaleProgress

            Rectangle {
                id: logoCircle
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(1, 1, 1, 0.9)
                layer.enabled: true
                layer.effect: DropShadow {
                    verticalOffset: 10
                    radius: 20
                    samples: 41
                    color: Qt.rgba(0, 0, 0, 0.2)
                }
            }
            Image {
                objectName: "splashLogo"
                anchors.centerIn: parent
                width: 130
                height: 130
                source: "qrc:/assets/images/Logo-removebg-preview.png"
                sourceSize: Qt.size(260, 260)
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
            }
        }

        Item { width: 1; height: 40 }

        Label {
            objectName: "splashTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "تطبيق قلفورا"
            color: "white"
            font.pixelSize: 36
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            opacity: entry.progress
        }

        Item { width: 1; height: 12 }

        Label {
            objectName: "splashSubtitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "الكنيسة القبطية الأرثوذكسية"
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 18
            horizontalAlignment: Text.AlignHCenter
            opacity: entry.progress
        }

        Item { width: 1; height: 48 }

        BusyIndicator {
            objectName: "splashSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 40
            running: true
            Material.accent: "white"
        }
    }

    // Two seconds: the logo grows from half size (ease-out) while everything
    // fades in (ease-in).
    QtObject {
        id: entry
        property real progress: 0
        property real scaleProgress: 0
    }
    ParallelAnimation {
        running: true
        NumberAnimation { target: entry; property: "progress"; from: 0; to: 1; duration: 2000; easing.type: Easing.InQuad }
        NumberAnimation { target: entry; property: "scaleProgress"; from: 0; to: 1; duration: 2000; easing.type: Easing.OutQuad }
    }

    Component.onCompleted: screenState.checkAuthStatus()
}
