import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// The priest's year: the last twelve months by status and by spiritual state,
// each bar opening its month in the calendar, and the confessors drifting away
// from their own rhythm, each with his details and a WhatsApp reminder.
ScreenPage {
    id: page
    objectName: "statisticsScreen"

    screenState: StatisticsScreenState {
        id: screenState
        objectName: "statisticsState"
    }

    header: AppBar {
        title: "إحصائيات الخدمة"
        IconButton {
            objectName: "statisticsPrint"
            iconName: "print"
            iconColor: "white"
            accessibleName: "طباعة"
            tooltip: "طباعة"
            enabled: !screenState.busy
            onActivated: screenState.printReport()
        }
    }

    background: Rectangle { color: Theme.pageBackground }

    function tint(c, alpha) {
        const v = Qt.darker(c, 1.0);
        return Qt.rgba(v.r, v.g, v.b, alpha);
    }

    // This qmllint cannot see the file's ids from inside a component or a
    // delegate, where they are in scope; it stays on everywhere else.
    // qmllint disable unqualified

    // A section's white card and its heading.
    component Section: Item {
        id: section
        property string heading
        property string iconName
        property color tone: Theme.primary
        default property alias content: sectionBody.data
        Layout.fillWidth: true
        implicitHeight: sectionColumn.implicitHeight + 40

        Card { anchors.fill: parent; radius: 18; shadowOffset: 3; shadowBlur: 12; shadowOpacity: 0.08 }

        ColumnLayout {
            id: sectionColumn
            anchors.fill: parent
            anchors.margins: 20
            spacing: 14
            RowLayout {
                spacing: 12
                Rectangle {
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: 12
                    color: page.tint(section.tone, 0.12)
                    Icon { anchors.centerIn: parent; name: section.iconName; size: 22; color: section.tone }
                }
                Label {
                    text: section.heading
                    color: Theme.textPrimary
                    font.pixelSize: 19
                    font.bold: true
                }
            }
            ColumnLayout {
                id: sectionBody
                Layout.fillWidth: true
                spacing: 12
            }
        }
    }

    // The parts' colours and names, in the order they stack.
    component Legend: Flow {
        id: legend
        property var parts: []
        Layout.fillWidth: true
        spacing: 18
        Repeater {
            model: legend.parts
            delegate: Row {
                required property var modelData
                spacing: 6
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: 14
                    radius: 4
                    color: Theme.tone(parent.modelData.tone)
                }
                Label {
                    text: parent.modelData.label
                    color: Theme.textSecondary
                    font.pixelSize: 14
                }
            }
        }
    }

    // Twelve stacked bars, the oldest month at the right. Each bar is a button:
    // it opens its month in the calendar and is announced with its figures.
    component BarChart: Item {
        id: chart
        property var bars: []
        property var parts: []
        property real scale: 1
        property string barName: "bar"
        // The bar's field that carries its height's total and its spoken text.
        property string totalField: "total"
        property string textField: "statusText"
        readonly property real plotHeight: 200
        Layout.fillWidth: true
        implicitHeight: plotHeight + 64

        Row {
            id: barRow
            anchors.fill: parent
            spacing: 8
            Repeater {
                model: page.framed ? chart.bars : []
                delegate: AbstractButton {
                    id: bar
                    required property var modelData
                    required property int index
                    readonly property real total: modelData[chart.totalField]
                    objectName: chart.barName + index
                    width: (barRow.width - 11 * barRow.spacing) / 12
                    height: barRow.height
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    text: modelData[chart.textField]
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.onPressAction: screenState.openMonth(modelData.year, modelData.month)
                    onClicked: screenState.openMonth(modelData.year, modelData.month)

                    HoverHandler { cursorShape: Qt.PointingHandCursor }

                    background: Rectangle {
                        radius: 8
                        color: bar.hovered || bar.visualFocus ? Theme.primaryPale : "transparent"
                        border.width: bar.visualFocus ? 2 : 0
                        border.color: Theme.primary
                    }

                    contentItem: Item { // qmllint disable deferred-property-id
                        // The stack: from the base line up, one piece per part.
                        Column {
                            id: stack
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 40
                            width: Math.min(parent.width - 12, 44)
                            Repeater {
                                // Drawn top first: the first part lies at the base.
                                model: chart.parts.slice().reverse()
                                delegate: Rectangle {
                                    required property var modelData
                                    width: stack.width
                                    height: chart.plotHeight * bar.modelData[modelData.field] / chart.scale
                                    color: Theme.tone(modelData.tone)
                                }
                            }
                        }
                        Label {
                            objectName: "barTotal"
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: stack.top
                            anchors.bottomMargin: 4
                            text: bar.total
                            color: Theme.textPrimary
                            font.pixelSize: 14
                            font.bold: true
                            Accessible.ignored: true
                        }
                        Column {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            Label {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: bar.modelData.name
                                color: Theme.textSecondary
                                font.pixelSize: 13
                                elide: Text.ElideRight
                                Accessible.ignored: true
                            }
                            Label {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: bar.modelData.year
                                color: Theme.greyMedium
                                font.pixelSize: 11
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }
        }
        // The base line under the bars.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            y: parent.height - 40
            height: 1
            color: Theme.greyBorder
        }
    }

    // qmllint enable unqualified

    Spinner {
        objectName: "statisticsLoading"
        anchors.centerIn: parent
        width: 40
        height: 40
        strokeWidth: 4
        color: Theme.primary
        visible: screenState.yearStatus === ListStatus.Loading
    }

    Label {
        objectName: "statisticsError"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: screenState.yearStatus === ListStatus.Error
        text: "خطأ: " + screenState.yearError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.red
        font.pixelSize: 16
    }

    ScrollView {
        id: scroller
        objectName: "statisticsBody"
        anchors.fill: parent
        visible: screenState.yearStatus === ListStatus.Ready
                 || screenState.yearStatus === ListStatus.Empty
        contentWidth: availableWidth
        contentHeight: body.implicitHeight + 48
        clip: true

        ColumnLayout {
            id: body
            width: Math.min(scroller.availableWidth - 48, 1200)
            x: (scroller.availableWidth - width) / 2
            y: 24
            spacing: 24

            Section {
                objectName: "monthlySection"
                heading: screenState.monthlyTitle
                iconName: "bar_chart"
                Legend { parts: screenState.statusParts }
                BarChart {
                    bars: screenState.bars
                    parts: screenState.statusParts
                    scale: screenState.largestTotal
                    barName: "monthBar"
                }
                Label {
                    objectName: "statisticsEmpty"
                    visible: screenState.yearStatus === ListStatus.Empty
                    text: "لا توجد اعترافات في هذه الشهور"
                    color: Theme.greyDark
                    font.pixelSize: 14
                }
            }

            Section {
                objectName: "stateSection"
                heading: screenState.stateTitle
                iconName: "favorite"
                tone: Theme.deepPurple
                Legend { parts: screenState.stateParts }
                BarChart {
                    bars: screenState.bars
                    parts: screenState.stateParts
                    scale: screenState.largestStateTotal
                    barName: "stateBar"
                    totalField: "stateTotal"
                    textField: "stateText"
                }
            }

            Section {
                objectName: "driftingSection"
                heading: screenState.driftingTitle
                iconName: "trending_down"
                tone: Theme.deepOrange

                Label {
                    objectName: "driftingMeaning"
                    Layout.fillWidth: true
                    text: screenState.driftingMeaning
                    color: Theme.grey
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                Spinner {
                    objectName: "driftingLoading"
                    Layout.alignment: Qt.AlignHCenter
                    width: 32
                    height: 32
                    strokeWidth: 3
                    color: Theme.primary
                    visible: screenState.driftingStatus === ListStatus.Loading
                }
                Label {
                    objectName: "driftingError"
                    Layout.fillWidth: true
                    visible: screenState.driftingStatus === ListStatus.Error
                    text: "خطأ: " + screenState.driftingError
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.red
                    font.pixelSize: 15
                }
                Label {
                    objectName: "driftingEmpty"
                    visible: screenState.driftingStatus === ListStatus.Empty
                    text: screenState.nobodyDrifting
                    color: Theme.greyDark
                    font.pixelSize: 15
                }
                // qmllint disable unqualified
                Repeater {
                    model: page.framed ? screenState.drifting : []
                    delegate: RowLayout {
                        id: line
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 12

                        AbstractButton {
                            id: driftCard
                            objectName: "driftingCard"
                            Layout.fillWidth: true
                            implicitHeight: 68
                            hoverEnabled: true
                            focusPolicy: Qt.StrongFocus
                            text: line.modelData.fullName
                            Accessible.role: Accessible.Button
                            Accessible.name: line.modelData.fullName + "، " + line.modelData.text
                            Accessible.onPressAction: screenState.openConfessor(line.modelData.confessorId)
                            onClicked: screenState.openConfessor(line.modelData.confessorId)

                            HoverHandler { cursorShape: Qt.PointingHandCursor }

                            background: Rectangle {
                                radius: 14
                                color: driftCard.hovered ? Theme.primaryPressed : Theme.greyFill
                                border.width: driftCard.visualFocus ? 2 : 1
                                border.color: driftCard.visualFocus ? Theme.primary : Theme.greyBorder
                            }
                            contentItem: RowLayout { // qmllint disable deferred-property-id
                                spacing: 12
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 14
                                    spacing: 4
                                    Label {
                                        objectName: "driftingName"
                                        Layout.fillWidth: true
                                        text: line.modelData.fullName
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: 16
                                        font.bold: true
                                        color: Theme.textPrimary
                                        horizontalAlignment: Text.AlignLeft
                                        Accessible.ignored: true
                                    }
                                    Label {
                                        objectName: "driftingLine"
                                        Layout.fillWidth: true
                                        text: line.modelData.text
                                        font.pixelSize: 14
                                        color: Theme.deepOrange
                                        horizontalAlignment: Text.AlignLeft
                                        Accessible.ignored: true
                                    }
                                }
                                Icon {
                                    Layout.rightMargin: 10
                                    // Forward, in a right-to-left row, points left.
                                    name: "chevron_left"
                                    size: 20
                                    color: Theme.greyLight
                                }
                            }
                        }
                        WhatsAppButton {
                            objectName: "driftingWhatsApp"
                            accessibleName: "إرسال تذكير واتساب إلى " + line.modelData.fullName
                            onActivated: screenState.sendReminder(line.modelData.fullName,
                                                                  line.modelData.whatsapp)
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
