import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// One confessor's data in sections and his confession history, newest first,
// both as they are now. The history scrolls with the page.
ScreenPage {
    id: page
    objectName: "confessorDetailsScreen"

    // The confessor shown (route argument).
    property var confessorId: 0

    screenState: ConfessorDetailsScreenState {
        id: screenState
        objectName: "confessorDetailsState"
        confessorId: page.confessorId
    }

    header: AppBar {
        title: "تفاصيل المعترف"
        IconButton {
            objectName: "confessorDetailsEdit"
            visible: screenState.canEdit
            iconName: "edit"
            iconColor: "white"
            accessibleName: "تعديل"
            tooltip: "تعديل"
            onActivated: screenState.editConfessor()
        }
    }

    background: Rectangle { color: Theme.pageBackground }

    function tint(c, alpha) { return Qt.rgba(c.r, c.g, c.b, alpha); }

    Spinner {
        objectName: "confessorDetailsLoading"
        anchors.centerIn: parent
        width: 40
        height: 40
        strokeWidth: 4
        color: Theme.primary
        visible: screenState.status === ListStatus.Loading
    }

    Label {
        objectName: "confessorDetailsError"
        textFormat: Text.PlainText
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        visible: screenState.status === ListStatus.Error
        text: "خطأ: " + screenState.error
        color: Theme.red
        font.pixelSize: 16
    }

    Label {
        objectName: "confessorDetailsNotFound"
        anchors.centerIn: parent
        visible: screenState.status === ListStatus.Empty
        text: "لم يتم العثور على المعترف"
        color: Theme.textSecondary
        font.pixelSize: 18
    }

    ListView {
        id: list
        objectName: "confessorDetailsList"
        anchors.fill: parent
        visible: screenState.status === ListStatus.Ready
        model: screenState.history
        clip: true
        spacing: 8
        topMargin: 16
        bottomMargin: 24
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }
        // Reached with Tab; the arrows and page keys scroll the page.
        activeFocusOnTab: true
        keyNavigationEnabled: false
        Accessible.role: Accessible.List
        Accessible.name: "تفاصيل المعترف"
        Keys.onUpPressed: list.flick(0, 800)
        Keys.onDownPressed: list.flick(0, -800)
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_PageDown) {
                list.contentY = Math.min(list.contentY + list.height * 0.9,
                                         Math.max(list.originY - list.topMargin,
                                                  list.originY + list.contentHeight + list.bottomMargin - list.height));
                event.accepted = true;
            } else if (event.key === Qt.Key_PageUp) {
                list.contentY = Math.max(list.contentY - list.height * 0.9, list.originY - list.topMargin);
                event.accepted = true;
            } else if (event.key === Qt.Key_Home) {
                list.positionViewAtBeginning();
                event.accepted = true;
            } else if (event.key === Qt.Key_End) {
                list.positionViewAtEnd();
                event.accepted = true;
            }
        }

        readonly property real columnWidth: Math.min(width - 32, 900)

        // This qmllint cannot see the file's ids from inside a component or a
        // delegate, where they are in scope; it stays on everywhere else.
        // qmllint disable unqualified

        header: Item {
            width: list.width
            implicitHeight: headerColumn.implicitHeight + 8

            ColumnLayout {
                id: headerColumn
                width: list.columnWidth
                x: (list.width - width) / 2
                spacing: 16

                // The name card.
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 110
                    radius: 16
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Theme.primaryLight }
                        GradientStop { position: 1; color: Theme.primary }
                    }
                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 20
                        spacing: 16
                        Rectangle {
                            Layout.preferredWidth: 70
                            Layout.preferredHeight: 70
                            radius: 35
                            color: "white"
                            Label {
                                objectName: "confessorDetailsInitial"
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: screenState.initial
                                color: Theme.primary
                                font.pixelSize: 30
                                font.bold: true
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Label {
                                objectName: "confessorDetailsName"
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: screenState.fullName
                                elide: Text.ElideRight
                                color: "white"
                                font.pixelSize: 22
                                font.bold: true
                                horizontalAlignment: Text.AlignLeft
                            }
                            Label {
                                objectName: "confessorDetailsAge"
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: screenState.ageText
                                color: Qt.rgba(1, 1, 1, 0.85)
                                font.pixelSize: 15
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                    }
                }

                Repeater {
                    model: screenState.sections
                    delegate: ColumnLayout {
                        id: sectionItem
                        required property var modelData
                        objectName: "confessorDetailsSection"
                        Layout.fillWidth: true
                        spacing: 8
                        Label {
                            objectName: "confessorDetailsSectionTitle"
                            Layout.fillWidth: true
                            text: sectionItem.modelData.title
                            font.pixelSize: 16
                            font.bold: true
                            color: Theme.textPrimary
                            horizontalAlignment: Text.AlignLeft
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: rowsColumn.implicitHeight + 16
                            radius: 12
                            color: "white"
                            border.color: Theme.greyBorder
                            ColumnLayout {
                                id: rowsColumn
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.margins: 8
                                spacing: 0
                                Repeater {
                                    model: sectionItem.modelData.rows
                                    delegate: RowLayout {
                                        id: infoRow
                                        required property var modelData
                                        objectName: "confessorDetailsRow"
                                        Layout.fillWidth: true
                                        Layout.leftMargin: 8
                                        Layout.rightMargin: 8
                                        Layout.preferredHeight: Math.max(36, valueLabel.implicitHeight + 12)
                                        spacing: 8
                                        Label {
                                            objectName: "confessorDetailsLabel"
                                            textFormat: Text.PlainText
                                            Layout.preferredWidth: (rowsColumn.width - 24) * 2 / 5
                                            text: infoRow.modelData.label
                                            color: Theme.greyDark
                                            font.pixelSize: 13
                                            horizontalAlignment: Text.AlignLeft
                                        }
                                        Label {
                                            id: valueLabel
                                            objectName: "confessorDetailsValue"
                                            textFormat: Text.PlainText
                                            Layout.preferredWidth: (rowsColumn.width - 24) * 3 / 5
                                            text: infoRow.modelData.value
                                            wrapMode: Text.Wrap
                                            color: Theme.textPrimary
                                            font.pixelSize: 15
                                            horizontalAlignment: Text.AlignLeft
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: "سجل الاعترافات"
                    font.pixelSize: 18
                    font.bold: true
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }

        delegate: Item {
            id: historyItem
            required property string dateText
            required property string timeText
            required property string statusLabel
            required property int statusTone
            width: list.width
            implicitHeight: 64

            Rectangle {
                objectName: "confessorHistoryCard"
                width: list.columnWidth
                height: parent.height
                x: (list.width - width) / 2
                radius: 12
                color: "white"
                border.color: Theme.greyBorder
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "confessorHistoryDate"
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: historyItem.dateText
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                            color: Theme.textPrimary
                            horizontalAlignment: Text.AlignLeft
                        }
                        Label {
                            objectName: "confessorHistoryTime"
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: historyItem.timeText
                            font.pixelSize: 14
                            color: Theme.grey
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    Chip {
                        objectName: "confessorHistoryStatus"
                        text: historyItem.statusLabel
                        foreground: Theme.tone(historyItem.statusTone)
                        color: page.tint(Theme.tone(historyItem.statusTone), 0.2)
                    }
                }
            }
        }

        footer: Item {
            width: list.width
            implicitHeight: screenState.historyStatus === ListStatus.Ready ? 0 : 80
            Spinner {
                anchors.centerIn: parent
                width: 32
                height: 32
                strokeWidth: 3
                color: Theme.primary
                visible: screenState.historyStatus === ListStatus.Loading
            }
            Label {
                objectName: "confessorHistoryError"
                textFormat: Text.PlainText
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 48)
                wrapMode: Text.Wrap
                visible: screenState.historyStatus === ListStatus.Error
                text: "خطأ: " + screenState.historyError
                color: Theme.red
                font.pixelSize: 15
            }
            Label {
                objectName: "confessorHistoryEmpty"
                anchors.centerIn: parent
                visible: screenState.historyStatus === ListStatus.Empty
                text: "لا توجد اعترافات"
                color: Theme.greyDark
                font.pixelSize: 16
            }
        }
        // qmllint enable unqualified
    }
}
