import QtQuick
import Qelvora
import QtQuick.Controls

// Shown for a route name that has no screen.
Page {
    id: page
    property string routeName

    Label {
        objectName: "unknownRouteText"
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "لا توجد صفحة: " + page.routeName
    }
}
