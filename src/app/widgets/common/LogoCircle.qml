import QtQuick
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
    // Decoded off the interface thread: for a logo that fades in, so that the
    // first frame does not wait for the picture.
    property alias asynchronous: image.asynchronous
    readonly property alias logo: image

    implicitWidth: size
    implicitHeight: size

    // The shadow stays inside the circle's square, as it always has, and shows
    // faintly through the translucent fill.
    Item {
        visible: root.shadowBlur > 0
        anchors.fill: parent
        clip: true
        SoftShadow {
            anchors.fill: parent
            radius: width / 2
            offset: root.shadowOffset
            blur: root.shadowBlur
            strength: 0.2 * root.fillOpacity
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(1, 1, 1, root.fillOpacity)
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
