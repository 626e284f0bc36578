import QtQuick
import Qelvora
import QtQuick.Controls

// Shown for a route name that has no screen (yet): the name as requested.
ScreenPage {
    id: page
    property string routeName
    title: "لا توجد صفحة: " + routeName

    Label {
        objectName: "unknownRouteText"
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: page.title
    }
}
