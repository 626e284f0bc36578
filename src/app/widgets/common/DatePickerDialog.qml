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
            onVisibleChanged: if (visible) positionViewAtIndex(dialog.shownYear - dialog.firstDate.year, GridView.Center)
            // This qmllint cannot see the file's ids from inside a component or a
            // delegate, where they are in scope; it stays on everywhere else.
            // qmllint disable unqualified
            delegate: Item {
                required property int index
                readonly property int year: dialog.firstDate.year + index
                width: years.cellWidth
                height: years.cellHeight
                Rectangle {
                    anchors.centerIn: parent
                    width: 72
                    height: 36
                    radius: 18
                    color: parent.year === dialog.shownYear ? Theme.primary : "transparent"
                }
                Label {
                    anchors.centerIn: parent
                    text: String(parent.year)
                    font.pixelSize: 15
                    color: parent.year === dialog.shownYear ? "white" : Theme.textPrimary
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        let month = dialog.shownMonth;
                        if (parent.year === dialog.firstDate.year) month = Math.max(month, dialog.firstDate.month);
                        if (parent.year === dialog.lastDate.year) month = Math.min(month, dialog.lastDate.month);
                        dialog.showMonth(parent.year, month);
                        dialog.choosingYear = false;
                    }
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
            // Each day answers its own press: the grid's clicked(date) hands over
            // midnight UTC, which is the day before west of UTC.
            // qmllint disable unqualified
            delegate: Item {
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
                Accessible.role: Accessible.Button
                Accessible.name: String(day) + " " + dialog.monthNames[month]
                Accessible.ignored: !inMonth
                Accessible.onPressAction: dialog.choose(value)
                Rectangle {
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    radius: 18
                    color: cell.isSelected ? Theme.primary : "transparent"
                    border.width: cell.today && !cell.isSelected ? 1 : 0
                    border.color: Theme.primary
                }
                Label {
                    anchors.centerIn: parent
                    text: String(cell.day)
                    font.pixelSize: 14
                    color: cell.isSelected ? "white" : (cell.choosable ? Theme.textPrimary : Theme.greyLight)
                    Accessible.ignored: true
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: cell.inMonth
                    onClicked: dialog.choose(cell.value)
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
