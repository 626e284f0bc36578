import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The least window in Qelvora's style: its size, its light Material theme, right
// to left, one Arabic line.
ApplicationWindow {
    width: 1280
    height: 800
    visible: true
    title: "نافذة فارغة"

    Material.theme: Material.Light
    Material.primary: Material.Blue
    Material.accent: Material.Blue

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Label {
        anchors.centerIn: parent
        text: "تطبيق قلفورا"
        font.pixelSize: 36
    }
}
