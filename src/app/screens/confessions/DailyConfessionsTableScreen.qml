import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// Today's schedule: the first bookings of the live figures, with the whole day
// printed as a PDF or written as a workbook.
ScreenPage {
    id: page
    objectName: "dailyTableScreen"

    screenState: DailyConfessionsTableScreenState {
        id: screenState
        objectName: "dailyTableState"
    }

    header: AppBar { title: "جدول الاعترافات اليومية" }

    background: Rectangle { color: Theme.pageBackground }

    // A header button: an icon and its label, announced by the label.
    component TableActionButton: Button {
        id: action
        property string iconName
        signal activated()
        focusPolicy: Qt.StrongFocus
        Accessible.name: text
        Accessible.onPressAction: if (enabled) activated()
        onClicked: activated()
        contentItem: RowLayout { // qmllint disable deferred-property-id
            spacing: 6
            Icon { name: action.iconName; size: 20; color: Theme.primary }
            Label {
                text: action.text
                color: Theme.primary
                font.pixelSize: 15
                font.weight: Font.DemiBold
                Accessible.ignored: true
            }
        }
    }

    Spinner {
        objectName: "dailyTableLoading"
        anchors.centerIn: parent
        width: 40
        height: 40
        strokeWidth: 4
        color: Theme.primary
        visible: screenState.status === ListStatus.Loading
    }

    Label {
        objectName: "dailyTableError"
        textFormat: Text.PlainText
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        visible: screenState.status === ListStatus.Error
        text: screenState.error
        color: Theme.red
        font.pixelSize: 16
    }

    Flickable {
        id: scroller
        objectName: "dailyTableScroller"
        anchors.fill: parent
        visible: screenState.status === ListStatus.Ready
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }

        ColumnLayout {
            id: column
            width: Math.min(scroller.width - 32, 900)
            x: (scroller.width - width) / 2
            y: 16
            spacing: 16

            // The header card.
            Item {
                Layout.fillWidth: true
                implicitHeight: headerRow.implicitHeight + 40
                Card { anchors.fill: parent; shadowOffset: 3; shadowOpacity: 0.08 }
                RowLayout {
                    id: headerRow
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 16
                    Icon { name: "table_chart"; size: 36; color: Theme.primary }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label {
                            Layout.fillWidth: true
                            text: "جدول اعترافات اليوم"
                            font.pixelSize: 20
                            font.bold: true
                            color: Theme.textPrimary
                            horizontalAlignment: Text.AlignLeft
                        }
                        Label {
                            objectName: "dailyTableCount"
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: screenState.countText
                            font.pixelSize: 15
                            color: Theme.grey
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    TableActionButton {
                        objectName: "dailyTablePrint"
                        text: "طباعة"
                        iconName: "print"
                        enabled: !screenState.busy
                        onActivated: screenState.printDay()
                    }
                    TableActionButton {
                        objectName: "dailyTableExcel"
                        text: "Excel"
                        iconName: "download"
                        enabled: !screenState.busy
                        onActivated: screenState.exportExcel()
                    }
                }
            }

            // One line per booking.
            Item {
                Layout.fillWidth: true
                implicitHeight: linesColumn.implicitHeight + 16
                visible: screenState.lines.length > 0
                Card { anchors.fill: parent; shadowOffset: 3; shadowOpacity: 0.08 }
                ColumnLayout {
                    id: linesColumn
                    objectName: "dailyTableLines"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.topMargin: 8
                    spacing: 0
                    Repeater {
                        model: screenState.lines
                        delegate: RowLayout {
                            id: line
                            required property var modelData
                            required property int index
                            objectName: "dailyTableLine"
                            Layout.fillWidth: true
                            Layout.leftMargin: 16
                            Layout.rightMargin: 16
                            Layout.preferredHeight: 64
                            spacing: 16
                            Rectangle {
                                Layout.preferredWidth: 44
                                Layout.preferredHeight: 44
                                radius: 22
                                color: Theme.primaryPale
                                Icon { anchors.centerIn: parent; name: "person"; size: 24; color: Theme.primary }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    objectName: "dailyTableName"
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    text: line.modelData.fullName
                                    elide: Text.ElideRight
                                    font.pixelSize: 16
                                    font.weight: Font.DemiBold
                                    color: Theme.textPrimary
                                    horizontalAlignment: Text.AlignLeft
                                }
                                Label {
                                    objectName: "dailyTableTime"
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    text: line.modelData.confessionTime
                                    font.pixelSize: 14
                                    color: Theme.grey
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                            Chip {
                                objectName: "dailyTableChip"
                                text: "قادم"
                                color: Qt.rgba(Theme.green.r, Theme.green.g, Theme.green.b, 0.15)
                                foreground: Theme.green
                            }
                        }
                    }
                }
            }
        }
    }
}
