import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// A modal calendar. Dates are plain {year, month (1-12), day} objects, so no time
// zone ever moves a chosen day. Days outside [firstDate, lastDate] cannot be chosen.
Dialog {
    id: dialog
    objectName: "datePickerDialog"

    property var firstDate: ({ year: 1950, month: 1, day: 1 })
    property var lastDate: ({ year: 2100, month: 12, day: 31 })
    // Shown first and answered by "حسنًا" when no day is chosen; a date outside
    // the limits is moved to the nearest limit.
    property var initialDate: firstDate

    property var selected: clamp(initialDate)
    property int shownYear: selected.year
    property int shownMonth: selected.month // 1-12
    property bool choosingYear: false
    property bool accepted_: false

    signal picked(int year, int month, int day)
    signal cancelled()

    readonly property var monthNames: ["يناير", "فبراير", "مارس", "أبريل", "مايو", "يونيو",
        "يوليو", "أغسطس", "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"]
    readonly property var weekdayNames: ["الأحد", "الاثنين", "الثلاثاء", "الأربعاء", "الخميس",
        "الجمعة", "السبت"]

    function key(d) { return d.year * 10000 + d.month * 100 + d.day; }
    function inRange(d) { return key(d) >= key(firstDate) && key(d) <= key(lastDate); }
    function clamp(d) {
        if (!d || key(d) < key(firstDate))
            return firstDate;
        return key(d) > key(lastDate) ? lastDate : d;
    }
    function choose(d) {
        if (d.year === shownYear && d.month === shownMonth && inRange(d))
            selected = d;
    }
    function weekday(d) { return new Date(d.year, d.month - 1, d.day, 12).getDay(); }
    function canGoBack() { return shownYear * 12 + shownMonth > firstDate.year * 12 + firstDate.month; }
    function canGoForward() { return shownYear * 12 + shownMonth < lastDate.year * 12 + lastDate.month; }
    function showMonth(year, month) { shownYear = year; shownMonth = month; }
    // The year list's choice: that year, in the shown month as far as the limits
    // allow, and back to the days.
    function chooseYear(year) {
        let month = shownMonth;
        if (year === firstDate.year)
            month = Math.max(month, firstDate.month);
        if (year === lastDate.year)
            month = Math.min(month, lastDate.month);
        showMonth(year, month);
        choosingYear = false;
        monthYear.forceActiveFocus(Qt.TabFocusReason);
    }
    // The keyboard moves `days` from `from` to another day within the limits,
    // turning the month when it has to; that day takes the focus.
    function focusDay(from, days) {
        const d = new Date(from.year, from.month - 1, from.day + days, 12);
        const to = { year: d.getFullYear(), month: d.getMonth() + 1, day: d.getDate() };
        if (!inRange(to))
            return;
        showMonth(to.year, to.month);
        const cell = grid.cellOf(to);
        if (cell)
            cell.forceActiveFocus(Qt.TabFocusReason);
    }
    function step(delta) {
        const m = shownYear * 12 + (shownMonth - 1) + delta;
        showMonth(Math.floor(m / 12), m % 12 + 1);
    }

    modal: true
    anchors.centerIn: Overlay.overlay
    width: 360
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { radius: 16; color: "white" }

    header: Rectangle {
        implicitHeight: 96
        radius: 16
        color: Theme.primary
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 16; color: parent.color }
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 4
            Label {
                text: "اختر التاريخ"
                color: Qt.rgba(1, 1, 1, 0.8)
                font.pixelSize: 13
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
            }
            Label {
                objectName: "datePickerSelected"
                text: dialog.weekdayNames[dialog.weekday(dialog.selected)] + " " + dialog.selected.day
                      + " " + dialog.monthNames[dialog.selected.month - 1] + " " + dialog.selected.year
                color: "white"
                font.pixelSize: 24
                font.bold: true
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
            }
        }
    }

    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.topMargin: 8
            ToolButton {
                id: monthYear
                objectName: "datePickerMonthYear"
                text: dialog.monthNames[dialog.shownMonth - 1] + " " + dialog.shownYear + "  ▾"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                onClicked: dialog.choosingYear = !dialog.choosingYear
                Accessible.name: "اختيار السنة"
            }
            Item { Layout.fillWidth: true }
            IconButton {
                objectName: "datePickerPrevious"
                visible: !dialog.choosingYear
                enabled: dialog.canGoBack()
                iconName: "chevron_left"
                rotation: 180 // points to the right: the previous month in Arabic reading
                accessibleName: "الشهر السابق"
                onActivated: dialog.step(-1)
            }
            IconButton {
                objectName: "datePickerNext"
                visible: !dialog.choosingYear
                enabled: dialog.canGoForward()
                iconName: "chevron_left"
                accessibleName: "الشهر التالي"
                onActivated: dialog.step(1)
            }
        }

        GridView {
            id: years
            objectName: "datePickerYears"
            visible: dialog.choosingYear
            Layout.fillWidth: true
            Layout.preferredHeight: 288
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            clip: true
            cellWidth: width / 3
            cellHeight: 48
            model: dialog.lastDate.year - dialog.firstDate.year + 1
            // One stop of Tab, on the year shown; the arrows move through the years.
            activeFocusOnTab: true
            keyNavigationEnabled: true
            highlightFollowsCurrentItem: false
            onVisibleChanged: {
                if (!visible)
                    return;
                currentIndex = dialog.shownYear - dialog.firstDate.year;
                positionViewAtIndex(currentIndex, GridView.Center);
                forceActiveFocus(Qt.TabFocusReason);
            }
            // This qmllint cannot see the file's ids from inside a component or a
            // delegate, where they are in scope; it stays on everywhere else.
            // qmllint disable unqualified
            delegate: AbstractButton {
                id: yearCell
                required property int index
                readonly property int year: dialog.firstDate.year + index
                objectName: "year_" + year
                width: years.cellWidth
                height: years.cellHeight
                focus: GridView.isCurrentItem
                focusPolicy: Qt.NoFocus
                text: String(year)
                Accessible.name: text
                Accessible.onPressAction: dialog.chooseYear(year)
                onClicked: dialog.chooseYear(year)
                background: Rectangle {
                    anchors.centerIn: parent
                    width: 72
                    height: 36
                    radius: 18
                    color: yearCell.year === dialog.shownYear ? Theme.primary : "transparent"
                    border.width: yearCell.activeFocus ? 2 : 0
                    border.color: Theme.primaryDeep
                }
                contentItem: Label {
                    text: yearCell.text
                    font.pixelSize: 15
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: yearCell.year === dialog.shownYear ? "white" : Theme.textPrimary
                    Accessible.ignored: true
                }
            }
            // qmllint enable unqualified
        }

        DayOfWeekRow {
            visible: !dialog.choosingYear
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            locale: grid.locale // qmllint disable type
            delegate: Label {
                required property string shortName
                text: shortName
                font.pixelSize: 12
                color: Theme.greyDark
                horizontalAlignment: Text.AlignHCenter
            }
        }

        MonthGrid {
            id: grid
            objectName: "datePickerGrid"
            visible: !dialog.choosingYear
            Layout.fillWidth: true
            Layout.preferredHeight: 264
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            locale: Qt.locale("ar_EG") // qmllint disable type
            year: dialog.shownYear
            month: dialog.shownMonth - 1
            // The cell of a day of the shown month.
            function cellOf(d) {
                for (let i = 0; i < contentItem.children.length; ++i) {
                    const c = contentItem.children[i];
                    if (c.objectName === "day_" + d.month + "_" + d.day && c.inMonth)
                        return c;
                }
                return null;
            }
            // Each day answers its own press: the grid's clicked(date) hands over
            // midnight UTC, which is the day before west of UTC.
            // qmllint disable unqualified
            delegate: AbstractButton {
                id: cell
                required property int year
                required property int month
                required property int day
                required property bool today
                readonly property var value: ({ year: year, month: month + 1, day: day })
                readonly property bool inMonth: month === grid.month
                readonly property bool choosable: inMonth && dialog.inRange(value)
                readonly property bool isSelected: inMonth && dialog.key(value) === dialog.key(dialog.selected)
                objectName: "day_" + (month + 1) + "_" + day
                implicitWidth: 40
                implicitHeight: 40
                opacity: inMonth ? 1 : 0
                enabled: inMonth
                // One stop of Tab, on the chosen day; the arrows move between days.
                focusPolicy: isSelected ? Qt.StrongFocus : Qt.NoFocus
                text: String(day) + " " + dialog.monthNames[month]
                Accessible.name: text
                Accessible.ignored: !inMonth
                Accessible.onPressAction: dialog.choose(value)
                onClicked: dialog.choose(value)
                Keys.onPressed: (event) => {
                    const ahead = grid.mirrored ? Qt.Key_Left : Qt.Key_Right;
                    const back = grid.mirrored ? Qt.Key_Right : Qt.Key_Left;
                    const days = event.key === ahead ? 1 : event.key === back ? -1
                               : event.key === Qt.Key_Down ? 7 : event.key === Qt.Key_Up ? -7 : 0;
                    if (days !== 0) {
                        dialog.focusDay(cell.value, days);
                        event.accepted = true;
                    }
                }
                background: Rectangle {
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    radius: 18
                    color: cell.isSelected ? Theme.primary : "transparent"
                    border.width: cell.activeFocus ? 2 : (cell.today && !cell.isSelected ? 1 : 0)
                    border.color: cell.activeFocus ? Theme.primaryDeep : Theme.primary
                }
                contentItem: Label {
                    text: String(cell.day)
                    font.pixelSize: 14
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: cell.isSelected ? "white" : (cell.choosable ? Theme.textPrimary : Theme.greyLight)
                    Accessible.ignored: true
                }
            }
            // qmllint enable unqualified
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        Button {
            objectName: "datePickerCancel"
            text: "إلغاء"
            flat: true
            font.weight: Font.DemiBold
            onClicked: dialog.close()
        }
        Button {
            objectName: "datePickerOk"
            text: "حسنًا"
            flat: true
            font.weight: Font.DemiBold
            function accept() { dialog.accepted_ = true; dialog.close(); }
            onClicked: accept()
        }
        Item { implicitWidth: 8 }
    }

    onClosed: {
        if (accepted_)
            picked(selected.year, selected.month, selected.day);
        else
            cancelled();
    }
}
