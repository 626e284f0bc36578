import QtQuick
import Qelvora
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The first screen of every run: the name and the logo for two seconds, then the
// dashboard for a stored session, the login screen or the setup wizard. A
// database file that cannot be used is named here, with a way to try again.
ScreenPage {
    id: page
    objectName: "splashScreen"
    // Its heading, for screen readers (there is no bar).
    title: "تطبيق قلفورا"

    // How long the name and logo show before the check; tests shorten it.
    property alias delayMs: screenState.delayMs

    screenState: SplashScreenState {
        id: screenState
        objectName: "splashState"
    }

    background: DiagonalGradient {
        startColor: Theme.primaryLight
        endColor: Theme.primary
    }

    Column {
        anchors.centerIn: parent
        spacing: 0

        LogoCircle {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 180
            logoSize: 130
            fillOpacity: 0.9
            shadowOffset: 10
            shadowBlur: 20
            logoObjectName: "splashLogo"
            asynchronous: true
            opacity: entry.progress
            scale: 0.5 + 0.5 * entry.scaleProgress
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
            visible: screenState.problemKind === ""
            running: visible
            Material.accent: "white"
        }

        // What is wrong with the database file, in place of the spinner.
        Card {
            id: problemCard
            objectName: "splashProblem"
            visible: screenState.problemKind !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(page.width - 48, 620)
            height: problemColumn.implicitHeight + 48
            radius: 16
            // Enter or Space tries again without the mouse.
            onVisibleChanged: if (visible) retryButton.forceActiveFocus()

            ColumnLayout {
                id: problemColumn
                anchors.fill: parent
                anchors.margins: 24
                spacing: 12

                Label {
                    objectName: "splashProblemTitle"
                    Layout.fillWidth: true
                    text: "تعذر فتح قاعدة البيانات"
                    color: Theme.red
                    font.pixelSize: 20
                    font.bold: true
                    horizontalAlignment: Text.AlignLeft
                }
                Label {
                    objectName: "splashProblemText"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: screenState.problemText
                    color: Theme.textPrimary
                    font.pixelSize: 15
                    horizontalAlignment: Text.AlignLeft
                }
                Label {
                    objectName: "splashProblemPath"
                    Layout.fillWidth: true
                    visible: screenState.problemPath !== ""
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    text: "مسار الملف: " + Bidi.path(screenState.problemPath)
                    color: Theme.grey
                    font.pixelSize: 13
                    horizontalAlignment: Text.AlignLeft
                }
                Label {
                    objectName: "splashProblemHint"
                    Layout.fillWidth: true
                    visible: screenState.problemHint !== ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: screenState.problemHint
                    color: Theme.textPrimary
                    font.pixelSize: 14
                    horizontalAlignment: Text.AlignLeft
                }
                CustomButton {
                    id: retryButton
                    objectName: "splashRetry"
                    text: "إعادة المحاولة"
                    Accessible.name: text
                    loading: screenState.busy
                    onActivated: screenState.retry()
                }
            }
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
