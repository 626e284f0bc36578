import QtQuick
import Qelvora
import QtQuick.Controls
import QtQuick.Controls.Material

// The root of the application: one window, one navigation stack, Arabic and
// right to left throughout, always the light theme.
ApplicationWindow {
    id: window
    objectName: "mainWindow"

    width: 1280
    height: 800
    minimumWidth: 1024
    minimumHeight: 700
    visible: true
    title: "تطبيق قلفورا"

    Material.theme: Material.Light
    Material.primary: Material.Blue
    Material.accent: Material.Blue
    font.family: Theme.fontFamily
    locale: Qt.locale("ar_EG") // qmllint disable type

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    StackView {
        id: stack
        objectName: "navigationStack"
        // The message bar takes its place below the screens instead of hiding
        // their bottom (where the main buttons usually are).
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: messageBar.top
        focus: true
        Component.onCompleted: {
            Dialogs.host = window.contentItem;
            Navigator.stack = stack;
            Navigator.pushNamed("/");
        }
    }

    MessageBarHost { id: messageBar }

    // A lapsed session asks for the password over the current screen. The
    // dialog is made when a session first lapses, not with every start.
    SessionLapseState {
        id: lapseWatch
        onLapsedChanged: if (lapsed) lapseDialog.active = true
    }
    Loader {
        id: lapseDialog
        objectName: "sessionLapseLoader"
        // The dialog's width follows its parent's, as it did over the content.
        anchors.fill: parent
        active: false
        sourceComponent: SessionLapseDialog {}
    }

    // The back action of the keyboard and of the mouse's back button.
    Shortcut {
        sequences: [StandardKey.Back] // qmllint disable unqualified
        onActivated: Navigator.pop()
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: Navigator.pop()
        z: -1
    }
}
