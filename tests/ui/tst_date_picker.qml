import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora

// The date picker: the day pressed is the day answered in any time zone (this
// file also runs west of UTC, where midnight UTC is still the day before), the
// limits hold, and "حسنًا" without a choice never answers a day outside them.
Item {
    id: root
    width: 800
    height: 700

    TestCase {
        id: tc
        name: "DatePicker"
        when: windowShown

        Component {
            id: frame
            Item {
                width: root.width
                height: root.height
            }
        }

        property var answer: "none"

        function cleanup() {
            if (Dialogs.current)
                Dialogs.current.close();
        }

        function day(y, m, d) { return { year: y, month: m, day: d }; }
        function triple(date) { return [date.year, date.month, date.day]; }

        function open(options) {
            Dialogs.host = createTemporaryObject(frame, root);
            answer = "none";
            const d = Dialogs.pickDate(options, function(date) { tc.answer = date; });
            tryCompare(d, "opened", true);
            return d;
        }

        function pressOk(d) {
            mouseClick(findChild(d.footer, "datePickerOk"));
            tryVerify(() => answer !== "none");
        }

        function test_theDayPressedIsTheDayAnswered_data() {
            return [
                { tag: "first of a month", shown: day(2025, 3, 15), pick: [2025, 3, 1] },
                { tag: "seventh", shown: day(2025, 3, 15), pick: [2025, 3, 7] },
                { tag: "last of a month", shown: day(2025, 3, 15), pick: [2025, 3, 31] },
                { tag: "first of a year", shown: day(2025, 1, 20), pick: [2025, 1, 1] },
                { tag: "leap day", shown: day(2024, 2, 10), pick: [2024, 2, 29] },
                // Clocks move on this day in New York, and the night after in Cairo.
                { tag: "daylight-saving change", shown: day(2025, 3, 20), pick: [2025, 3, 9] },
                { tag: "first allowed day", shown: day(2025, 3, 20), pick: [2025, 3, 5],
                  first: day(2025, 3, 5) },
            ];
        }

        function test_theDayPressedIsTheDayAnswered(data) {
            const d = open({ firstDate: data.first || day(1950, 1, 1), initialDate: data.shown,
                             lastDate: day(2030, 12, 31) });
            const grid = findChild(d.contentItem, "datePickerGrid");
            const cell = findChild(grid, "day_" + data.pick[1] + "_" + data.pick[2]);
            verify(cell, "no cell for " + data.pick);
            mouseClick(cell);
            compare(triple(d.selected), data.pick);
            pressOk(d);
            compare(triple(answer), data.pick);
        }

        function test_okWithoutAChoiceStaysWithinTheLimits_data() {
            return [
                { tag: "before the earliest", initial: day(1990, 5, 5), expected: [2000, 1, 10] },
                { tag: "after the latest", initial: day(2026, 1, 1), expected: [2020, 6, 15] },
                { tag: "a day after the latest", initial: day(2020, 6, 16), expected: [2020, 6, 15] },
                { tag: "within", initial: day(2010, 7, 4), expected: [2010, 7, 4] },
                { tag: "on the earliest", initial: day(2000, 1, 10), expected: [2000, 1, 10] },
                { tag: "none given", initial: undefined, expected: [2000, 1, 10] },
            ];
        }

        function test_okWithoutAChoiceStaysWithinTheLimits(data) {
            const options = { firstDate: day(2000, 1, 10), lastDate: day(2020, 6, 15) };
            if (data.initial)
                options.initialDate = data.initial;
            const d = open(options);
            // The month shown is the one of the day that "حسنًا" answers.
            compare([d.shownYear, d.shownMonth], data.expected.slice(0, 2));
            pressOk(d);
            compare(triple(answer), data.expected);
        }

        // The focused footer button answers Return and Enter as a press.
        function test_footerButtonsAnswerTheKeyboard_data() {
            return [
                { tag: "ok by Return", button: "datePickerOk", key: Qt.Key_Return, expected: [2010, 7, 4] },
                { tag: "ok by Enter", button: "datePickerOk", key: Qt.Key_Enter, expected: [2010, 7, 4] },
                { tag: "cancel by Return", button: "datePickerCancel", key: Qt.Key_Return, expected: null },
            ];
        }

        function test_footerButtonsAnswerTheKeyboard(data) {
            const d = open({ firstDate: day(2000, 1, 10), initialDate: day(2010, 7, 4),
                             lastDate: day(2020, 6, 15) });
            findChild(d.footer, data.button).forceActiveFocus();
            keyClick(data.key);
            tryVerify(() => answer !== "none");
            compare(answer === null ? null : triple(answer), data.expected);
        }

        function test_datePickerKeepsToItsLimits() {
            const host = createTemporaryObject(frame, root);
            Dialogs.host = host;
            let picked = "none";
            const d = Dialogs.pickDate({ firstDate: { year: 2026, month: 11, day: 20 },
                                         initialDate: { year: 2026, month: 12, day: 10 },
                                         lastDate: { year: 2026, month: 12, day: 15 } },
                                       function(date) { picked = date; });
            tryCompare(d, "opened", true);
            const grid = findChild(d.contentItem, "datePickerGrid");
            // After the latest date: not taken.
            mouseClick(findChild(grid, "day_12_20"));
            compare(d.selected.day, 10);
            mouseClick(findChild(grid, "day_12_14"));
            compare(d.selected.day, 14);
            // No month after the latest, a month before the earliest only down to it.
            verify(!findChild(d.contentItem, "datePickerNext").enabled);
            mouseClick(findChild(d.contentItem, "datePickerPrevious"));
            compare(d.shownMonth, 11);
            verify(!findChild(d.contentItem, "datePickerPrevious").enabled);
            mouseClick(findChild(grid, "day_11_19"));
            compare(d.selected.day, 14);
            mouseClick(findChild(d.footer, "datePickerOk"));
            tryVerify(() => picked !== "none");
            compare(picked.year, 2026);
            compare(picked.month, 12);
            compare(picked.day, 14);

            picked = "none";
            const again = Dialogs.pickDate({ firstDate: { year: 1950, month: 1, day: 1 },
                                             initialDate: { year: 2000, month: 1, day: 1 },
                                             lastDate: { year: 2026, month: 12, day: 15 } },
                                           function(date) { picked = date; });
            tryCompare(again, "opened", true);
            mouseClick(findChild(again.footer, "datePickerCancel"));
            tryVerify(() => picked !== "none");
            compare(picked, null);
        }

        // Every control of the picker answers Return once: the month and year
        // button, the months either side, a day, a year.
        function test_everyControlAnswersReturnOnce_data() {
            return [
                { tag: "month and year", control: "datePickerMonthYear",
                  effect: (d) => d.choosingYear ? 1 : 0 },
                { tag: "previous month", control: "datePickerPrevious",
                  effect: (d) => d.shownYear * 12 + d.shownMonth === 2010 * 12 + 6 ? 1 : 0 },
                { tag: "next month", control: "datePickerNext",
                  effect: (d) => d.shownYear * 12 + d.shownMonth === 2010 * 12 + 8 ? 1 : 0 },
                { tag: "a day", control: "day_7_20", effect: (d) => d.selected.day === 20 ? 1 : 0 },
                { tag: "a year", control: "year_2015", years: true,
                  effect: (d) => d.shownYear === 2015 && !d.choosingYear ? 1 : 0 },
            ];
        }

        function test_everyControlAnswersReturnOnce(data) {
            const d = open({ firstDate: day(2000, 1, 10), initialDate: day(2010, 7, 4),
                             lastDate: day(2020, 6, 15) });
            if (data.years) {
                mouseClick(findChild(d.contentItem, "datePickerMonthYear"));
                tryVerify(() => findChild(d.contentItem, data.control) !== null);
            }
            const control = findChild(d.contentItem, data.control);
            verify(control, data.control);
            compare(data.effect(d), 0);
            control.forceActiveFocus();
            keyClick(Qt.Key_Return);
            compare(data.effect(d), 1);
            verify(d.opened, "the picker stays open");
            d.close();
            tryVerify(() => !Dialogs.current);
        }

        // Tab reaches the chosen day; the arrows move between days (across a
        // month too) and Return takes the day; the year list is one stop whose
        // arrows move through the years.
        function test_daysAndYearsFromTheKeyboard() {
            const d = open({ firstDate: day(2000, 1, 10), initialDate: day(2010, 7, 4),
                             lastDate: day(2020, 6, 15) });
            const grid = findChild(d.contentItem, "datePickerGrid");
            const ahead = grid.mirrored ? Qt.Key_Left : Qt.Key_Right;
            findChild(d.contentItem, "datePickerMonthYear").forceActiveFocus();
            const chosen = findChild(grid, "day_7_4");
            for (let i = 0; i < 5 && !chosen.activeFocus; ++i)
                keyClick(Qt.Key_Tab);
            verify(chosen.activeFocus, "Tab reaches the chosen day");

            keyClick(ahead);
            verify(findChild(grid, "day_7_5").activeFocus);
            keyClick(Qt.Key_Down);
            verify(findChild(grid, "day_7_12").activeFocus);
            compare(triple(d.selected), [2010, 7, 4]);
            keyClick(Qt.Key_Return);
            compare(triple(d.selected), [2010, 7, 12]);

            keyClick(Qt.Key_Up);
            keyClick(Qt.Key_Up);
            compare([d.shownYear, d.shownMonth], [2010, 6]);
            verify(findChild(grid, "day_6_28").activeFocus, "the month turns with the days");
            keyClick(Qt.Key_Space);
            compare(triple(d.selected), [2010, 6, 28]);

            const monthYear = findChild(d.contentItem, "datePickerMonthYear");
            monthYear.forceActiveFocus();
            keyClick(Qt.Key_Return);
            verify(d.choosingYear);
            const years = findChild(d.contentItem, "datePickerYears");
            tryVerify(() => findChild(years, "year_2010") && findChild(years, "year_2010").activeFocus);
            tryVerify(() => years.width > 0 && years.cellWidth === years.width / 3); // laid out
            keyClick(Qt.Key_Down); // three years to a row
            tryVerify(() => findChild(years, "year_2013") && findChild(years, "year_2013").activeFocus);
            keyClick(Qt.Key_Return);
            verify(!d.choosingYear);
            compare([d.shownYear, d.shownMonth], [2013, 6]);
            verify(monthYear.activeFocus, "back on the month and year");

            findChild(d.footer, "datePickerOk").forceActiveFocus();
            keyClick(Qt.Key_Enter);
            tryVerify(() => answer !== "none");
            compare(triple(answer), [2010, 6, 28]);
        }
    }
}
