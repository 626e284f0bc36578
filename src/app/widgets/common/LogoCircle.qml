import QtQuick
import Qt5Compat.GraphicalEffects
import Qelvora

// The application's logo in a white circle, with an optional soft shadow.
Item {
    id: root

    property real size: 120
    property real logoSize: size * 0.7
    property real fillOpacity: 0.95
    property real shadowOffset: 0
    property real shadowBlur: 0
    property alias logoObjectName: image.objectName
    readonly property alias logo: image

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(1, 1, 1, root.fillOpacity)
        layer.enabled: root.shadowBlur > 0
        layer.effect: DropShadow {
            verticalOffset: root.shadowOffset
            radius: root.shadowBlur
            samples: 2 * root.shadowBlur + 1
            color: Qt.rgba(0, 0, 0, 0.2)
        }
    }
    Image {
        id: image
        anchors.centerIn: parent
        width: root.logoSize
        height: root.logoSize
        source: "qrc:/assets/images/Logo-removebg-preview.png"
        sourceSize.width: 2 * root.logoSize
        sourceSize.height: 2 * root.logoSize
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
    }
}
