import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// The bookings calendar: a month of the priest's bookings, right to left, the
// week starting on Saturday. Each day shows its number of bookings and a mark
// per booking in the status colours; a day opens the day list on its date.
// The arrows and Page Up / Page Down move between months; inside the grid the
// arrow keys move between days.
ScreenPage {
    id: page
    objectName: "calendarScreen"

    // The month to open on (the route's arguments); 0 for today's.
    property int year
    property int month

    screenState: CalendarScreenState {
        id: screenState
        objectName: "calendarState"
        year: page.year
        month: page.month
    }

    header: AppBar { title: "التقويم" }

    background: Rectangle { color: Theme.pageBackground }

    // At most this many marks in a day; the number says the rest.
    readonly property int maxMarks: 8

    // The tones of a day's marks, one per booking, in the parts' order.
    function marksOf(cell) {
        const tones = [];
        for (const part of screenState.statusParts) {
            for (let i = 0; i < cell[part.field] && tones.length < page.maxMarks; ++i)
                tones.push(part.tone);
        }
        return tones;
    }

    // The grid's cell of `day` of the month shown, or null.
    function dayItem(day) {
        for (let i = 0; i < days.count; ++i) {
            const item = days.itemAt(i);
            if (item && item.cell && item.cell.day === day)
                return item;
        }
        return null;
    }

    // The day takes the keyboard, and with it the grid's place in the Tab chain.
    function focusDay(day) {
        const item = page.dayItem(day);
        if (item)
            item.forceActiveFocus(Qt.TabFocusReason);
        grid.currentDay = day;
    }

    // Moves `delta` days from `cell`, into the next or the previous month when
    // it runs past one.
    function moveFrom(cell, delta) {
        const target = new Date(screenState.year, screenState.month - 1, cell.day + delta);
        screenState.showMonth(target.getFullYear(), target.getMonth() + 1);
        page.focusDay(target.getDate());
    }

    // Another month; a day that had the keyboard keeps it on the same number.
    function stepMonth(delta) {
        const focused = grid.activeFocusDay();
        if (delta < 0)
            screenState.previousMonth();
        else
            screenState.nextMonth();
        const last = new Date(screenState.year, screenState.month, 0).getDate();
        grid.currentDay = Math.min(grid.currentDay, last);
        if (focused > 0)
            page.focusDay(Math.min(focused, last));
    }

    Shortcut {
        sequence: "PgUp"
        enabled: page.StackView.status === StackView.Active
        onActivated: page.stepMonth(-1)
    }
    Shortcut {
        sequence: "PgDown"
        enabled: page.StackView.status === StackView.Active
        onActivated: page.stepMonth(1)
    }

    ScrollView {
        id: scroller
        objectName: "calendarBody"
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: body.implicitHeight + 48
        clip: true

        ColumnLayout {
            id: body
            width: Math.min(scroller.availableWidth - 48, 1000)
            x: (scroller.availableWidth - width) / 2
            y: 24
            spacing: 16

            // The month and its arrows: the earlier month at the right.
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                IconButton {
                    objectName: "calendarPrevious"
                    iconName: "chevron_right"
                    iconColor: Theme.primary
                    accessibleName: "الشهر السابق"
                    tooltip: "الشهر السابق"
                    onActivated: page.stepMonth(-1)
                }
                Label {
                    objectName: "calendarTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: screenState.title
                    color: Theme.textPrimary
                    font.pixelSize: 22
                    font.bold: true
                }
                Spinner {
                    objectName: "calendarLoading"
                    width: 24
                    height: 24
                    strokeWidth: 3
                    color: Theme.primary
                    visible: screenState.status === ListStatus.Loading
                }
                IconButton {
                    objectName: "calendarNext"
                    iconName: "chevron_left"
                    iconColor: Theme.primary
                    accessibleName: "الشهر التالي"
                    tooltip: "الشهر التالي"
                    onActivated: page.stepMonth(1)
                }
            }

            Label {
                objectName: "calendarError"
                Layout.fillWidth: true
                visible: screenState.status === ListStatus.Error
                text: "خطأ: " + screenState.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.red
                font.pixelSize: 15
            }

            // This qmllint cannot see the file's ids from inside a component or a
            // delegate, where they are in scope; it stays on everywhere else.
            // qmllint disable unqualified
            // The weekdays, Saturday at the right.
            Row {
                Layout.fillWidth: true
                spacing: grid.spacing
                Repeater {
                    model: screenState.weekdayNames
                    delegate: Label {
                        required property string modelData
                        width: grid.cellWidth
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData
                        color: Theme.grey
                        font.pixelSize: 14
                        font.bold: true
                    }
                }
            }

            Grid {
                id: grid
                objectName: "calendarGrid"
                Layout.fillWidth: true
                columns: 7
                spacing: 8
                readonly property real cellWidth: (width - 6 * spacing) / 7
                // The cells, read once per change; the day buttons stay while
                // the month's figures arrive, so the keyboard stays where it is.
                readonly property var cells: screenState.cells
                // The day that takes the keyboard when Tab reaches the grid.
                property int currentDay: 1

                function activeFocusDay() {
                    for (let i = 0; i < days.count; ++i) {
                        const item = days.itemAt(i);
                        if (item && item.activeFocus)
                            return item.cell.day;
                    }
                    return 0;
                }

                Component.onCompleted: {
                    for (const c of grid.cells) {
                        if (c.isToday)
                            grid.currentDay = c.day;
                    }
                }

                Repeater {
                    id: days
                    // Six weeks hold every month; made after the page's first frame.
                    model: page.framed ? 42 : 0
                    delegate: AbstractButton {
                        id: dayCell
                        required property int index
                        readonly property var cell: index < grid.cells.length ? grid.cells[index] : null
                        readonly property bool isDay: cell !== null && cell.day > 0
                        readonly property bool isCurrent: isDay && cell.day === grid.currentDay
                        objectName: isDay ? "calendarDay" + cell.day : "calendarBlank"
                        // Leading blanks hold their place; cells past the month do not.
                        visible: cell !== null
                        enabled: isDay
                        opacity: isDay ? 1 : 0
                        width: grid.cellWidth
                        height: 92
                        hoverEnabled: true
                        // One stop for Tab; the arrows move inside the grid.
                        // (The day holding the keyboard keeps its place in the
                        // chain until the keyboard leaves it.)
                        focusPolicy: isCurrent || activeFocus ? Qt.StrongFocus : Qt.ClickFocus
                        text: isDay ? cell.accessibleName : ""
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        Accessible.description: isDay ? cell.accessibleDescription : ""
                        Accessible.ignored: !isDay
                        Accessible.onPressAction: if (isDay) screenState.openDay(cell.date)
                        onClicked: screenState.openDay(cell.date)
                        onActiveFocusChanged: if (activeFocus && isDay) grid.currentDay = cell.day

                        Keys.onPressed: event => {
                            if (!dayCell.isDay)
                                return;
                            // Right to left: the next day is at the left.
                            const forward = dayCell.LayoutMirroring.enabled ? Qt.Key_Left : Qt.Key_Right;
                            const back = forward === Qt.Key_Left ? Qt.Key_Right : Qt.Key_Left;
                            let delta = 0;
                            if (event.key === forward) delta = 1;
                            else if (event.key === back) delta = -1;
                            else if (event.key === Qt.Key_Down) delta = 7;
                            else if (event.key === Qt.Key_Up) delta = -7;
                            if (delta !== 0) {
                                event.accepted = true;
                                page.moveFrom(dayCell.cell, delta);
                            }
                        }

                        HoverHandler { cursorShape: dayCell.isDay ? Qt.PointingHandCursor : Qt.ArrowCursor }

                        background: Rectangle {
                            radius: 12
                            color: !dayCell.isDay ? "transparent"
                                 : dayCell.hovered ? Theme.primaryPressed
                                 : dayCell.cell.isToday ? Theme.primaryPale : "white"
                            border.width: dayCell.visualFocus ? 3 : dayCell.isDay && dayCell.cell.isToday ? 2 : 1
                            border.color: dayCell.visualFocus || (dayCell.isDay && dayCell.cell.isToday)
                                          ? Theme.primary : Theme.greyBorder
                        }

                        contentItem: Item { // qmllint disable deferred-property-id
                            visible: dayCell.isDay
                            Rectangle {
                                id: number
                                anchors.top: parent.top
                                anchors.left: parent.left
                                anchors.margins: 4
                                width: 30
                                height: 30
                                radius: 15
                                color: dayCell.isDay && dayCell.cell.isToday ? Theme.primary : "transparent"
                                Label {
                                    anchors.centerIn: parent
                                    text: dayCell.isDay ? dayCell.cell.day : ""
                                    color: dayCell.isDay && dayCell.cell.isToday ? "white" : Theme.textPrimary
                                    font.pixelSize: 16
                                    font.bold: true
                                    Accessible.ignored: true
                                }
                            }
                            Label {
                                objectName: "calendarDayCount"
                                anchors.top: parent.top
                                anchors.right: parent.right
                                anchors.margins: 6
                                visible: dayCell.isDay && dayCell.cell.total > 0
                                text: dayCell.isDay ? dayCell.cell.total : ""
                                color: Theme.grey
                                font.pixelSize: 14
                                font.bold: true
                                Accessible.ignored: true
                            }
                            Flow {
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                anchors.margins: 8
                                spacing: 4
                                Repeater {
                                    model: dayCell.isDay ? page.marksOf(dayCell.cell) : []
                                    delegate: Rectangle {
                                        required property int modelData
                                        width: 9
                                        height: 9
                                        radius: 4.5
                                        color: Theme.tone(modelData)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // qmllint enable unqualified

            // What the marks' colours mean.
            Flow {
                Layout.fillWidth: true
                spacing: 18
                Repeater {
                    model: screenState.statusParts
                    delegate: Row {
                        required property var modelData
                        spacing: 6
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 10
                            height: 10
                            radius: 5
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
        }
    }
}
