import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// The statistics screen and the bookings calendar as the priest uses them: the
// calendar walked from the keyboard alone (Tab into the grid, the arrows right
// to left, Page Up / Page Down, Return on a day), the names a screen reader
// hears, the bars opening their month and a drifting confessor his details.
Item {
    id: root
    width: 1280
    height: 900

    TestCase {
        id: tc
        name: "YearScreens"
        when: windowShown

        Component {
            id: appFrame
            Item {
                property alias stack: stack
                width: root.width
                height: root.height
                LayoutMirroring.enabled: true
                LayoutMirroring.childrenInherit: true
                StackView {
                    id: stack
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: bar.top
                }
                MessageBarHost { id: bar }
            }
        }

        property var mina: 0

        function init() {
            TestHelper.resetAll();
            MessageBar.hide();
            TestHelper.setNow("2026-12-14T10:00:00");
            TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            TestHelper.login("marcos@church.org", "Abcdef1!");
            mina = TestHelper.addConfessor({ full_name: "مينا" });
        }

        function cleanup() {
            TestHelper.setAccessibilityActive(false);
            if (Dialogs.current)
                Dialogs.current.close();
            TestHelper.setNow("");
        }

        function find(name, from) {
            const item = findChild(from || Navigator.currentItem, name);
            verify(item, "no item named " + name);
            return item;
        }

        function book(confessorId, date, status) {
            TestHelper.execute(
                "INSERT INTO confessions (confessor_id, priest_id, confession_date, confession_time, "
                + "status) VALUES (?, ?, ?, '10:00', ?)",
                [confessorId, TestHelper.currentPriestId(), date, status]);
        }

        function open(route, args) {
            const frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            Navigator.pushNamed(route, args || {});
            tryVerify(() => !frame.stack.busy);
            // The bars and the days are made after the page's first frame.
            tryVerify(() => Navigator.currentItem.framed);
            return frame;
        }

        function openCalendar(args) {
            const frame = open(args ? "/calendar/month" : "/calendar", args);
            const s = find("calendarState");
            tryVerify(() => s.status !== ListStatus.Loading);
            return frame;
        }

        // Scrolls the screen's body so that `item` is in the window.
        // The layouts above it may still move it at the next frame: scrolled
        // again until it stays whole in view.
        function reveal(item, body) {
            const flick = find(body).contentItem;
            tryVerify(() => {
                const inView = item.mapToItem(flick, 0, 0).y;
                flick.contentY = Math.max(0, Math.min(flick.contentY + inView - 16,
                                                      flick.contentHeight - flick.height));
                const top = item.mapToItem(flick, 0, 0).y;
                return item.height > 0 && top >= 0 && top + item.height <= flick.height;
            }, 5000, "never wholly in view");
        }

        function focused(day) {
            return find("calendarDay" + day).activeFocus;
        }

        // A tone has one colour, on the screens (Theme) and in the printouts, and
        // each tone its own: the calendar's marks, the bars and the printed bars
        // must agree.
        function test_toneColours_data() {
            return [
                { tag: "success", tone: Tone.Success, colour: Theme.green },
                { tag: "warning", tone: Tone.Warning, colour: Theme.orange },
                { tag: "danger", tone: Tone.Danger, colour: Theme.red },
                { tag: "neutral", tone: Tone.Neutral, colour: Theme.blue },
                { tag: "muted", tone: Tone.Muted, colour: Theme.greyMedium }
            ];
        }
        function test_toneColours(data) {
            verify(Qt.colorEqual(Theme.tone(data.tone), data.colour), "screen " + data.tag);
            verify(Qt.colorEqual(TestHelper.printColour(data.tone), data.colour),
                   "print " + data.tag + ": " + TestHelper.printColour(data.tone));
            const faint = Theme.faint(data.tone);
            verify(Qt.colorEqual(faint, Qt.rgba(data.colour.r, data.colour.g, data.colour.b, 0.12)));
        }

        function test_calendarFromTheKeyboard() {
            for (const status of ["completed", "completed", "completed", "pending"])
                book(mina, "2026-12-12", status);
            openCalendar();
            compare(find("calendarTitle").text, "ديسمبر 2026");

            // Tab reaches the grid once, on today.
            let steps = 0;
            while (!focused(14) && steps++ < 12)
                keyClick(Qt.Key_Tab);
            verify(focused(14), "Tab never reached today");

            // Right to left: the next day is at the left, a week is a row.
            keyClick(Qt.Key_Left);
            verify(focused(15));
            keyClick(Qt.Key_Right);
            keyClick(Qt.Key_Right);
            verify(focused(13));
            keyClick(Qt.Key_Up);
            verify(focused(6));
            keyClick(Qt.Key_Down);
            verify(focused(13));
            // Past the first day: the month before.
            keyClick(Qt.Key_Up);
            keyClick(Qt.Key_Up);
            compare(find("calendarTitle").text, "نوفمبر 2026");
            verify(focused(29));

            // Page Down and Page Up move a month and keep the day.
            keyClick(Qt.Key_PageDown);
            compare(find("calendarTitle").text, "ديسمبر 2026");
            verify(focused(29));
            keyClick(Qt.Key_PageDown);
            compare(find("calendarTitle").text, "يناير 2027");
            keyClick(Qt.Key_PageUp);
            compare(find("calendarTitle").text, "ديسمبر 2026");
            verify(focused(29));

            // Back to the 12th, and Return opens the day list on it.
            keyClick(Qt.Key_Up);
            keyClick(Qt.Key_Up);
            keyClick(Qt.Key_Right);
            keyClick(Qt.Key_Right);
            keyClick(Qt.Key_Right);
            verify(focused(12));
            keyClick(Qt.Key_Return);
            tryVerify(() => Navigator.depth === 2 && !Navigator.stack.busy);
            const day = find("dayConfessionsState");
            compare(day.selectedDateText, "2026-12-12");
            compare(find("confessionsDateText").text, "2026-12-12");
            tryCompare(day, "status", ListStatus.Ready);
            compare(day.confessions.count, 4);
        }

        function test_calendarArrowButtonsAndArguments() {
            openCalendar({ year: 2024, month: 2 });
            compare(find("calendarTitle").text, "فبراير 2024");
            // A leap February from Thursday: five blanks, then 29 days.
            verify(find("calendarDay29").visible);
            verify(!findChild(Navigator.currentItem, "calendarDay30"));
            // Saturday the 3rd opens the second row at its right end (once the grid
            // is laid out, which a slow machine may not have done yet).
            tryVerify(() => {
                const first = find("calendarDay1").mapToItem(find("calendarGrid"), 0, 0);
                const saturdayFirst = find("calendarDay3").mapToItem(find("calendarGrid"), 0, 0);
                return saturdayFirst.y > first.y && saturdayFirst.x > first.x;
            }, 5000, "Saturday the 3rd opens the second row at its right end");
            mouseClick(find("calendarNext"));
            compare(find("calendarTitle").text, "مارس 2024");
            mouseClick(find("calendarPrevious"));
            mouseClick(find("calendarPrevious"));
            compare(find("calendarTitle").text, "يناير 2024");
        }

        function test_calendarDaysAreAnnounced() {
            for (const status of ["completed", "completed", "completed", "pending"])
                book(mina, "2026-12-12", status);
            openCalendar();
            TestHelper.setAccessibilityActive(true);
            const twelfth = TestHelper.accessibleOf(find("calendarDay12"));
            compare(twelfth.name, "السبت 12 ديسمبر: 4 اعترافات");
            compare(twelfth.description, "3 مكتمل، 1 قيد الانتظار");
            const today = TestHelper.accessibleOf(find("calendarDay14"));
            compare(today.name, "الاثنين 14 ديسمبر: لا توجد اعترافات");
            compare(today.description, "اليوم");
            compare(TestHelper.namelessAccessibles(Navigator.currentItem), []);
        }

        function test_barsAreAnnouncedAndOpenTheirMonth() {
            book(mina, "2026-11-01", "completed");
            book(mina, "2026-11-30", "missed");
            book(mina, "2026-11-15", "pending");
            open("/statistics");
            const s = find("statisticsState");
            tryVerify(() => s.yearStatus === ListStatus.Ready);
            TestHelper.setAccessibilityActive(true);
            const november = find("monthBar10");
            compare(TestHelper.accessibleOf(november).name,
                    "نوفمبر 2026: 1 مكتمل، 1 لم يحضر، 1 قيد الانتظار");
            compare(TestHelper.accessibleOf(find("stateBar10")).name,
                    "نوفمبر 2026: 0 جيدة، 0 متوسطة، 0 صعبة");
            compare(findChild(november, "barTotal").text, "3");
            compare(findChild(find("monthBar11"), "barTotal").text, "0");
            compare(TestHelper.namelessAccessibles(Navigator.currentItem), []);

            // Every bar is a stop of Tab; Return opens its month.
            let steps = 0;
            while (!november.activeFocus && steps++ < 20)
                keyClick(Qt.Key_Tab);
            verify(november.activeFocus, "Tab never reached November's bar");
            keyClick(Qt.Key_Return);
            tryVerify(() => Navigator.depth === 2 && !Navigator.stack.busy);
            compare(find("calendarTitle").text, "نوفمبر 2026");
        }

        function test_aDriftingConfessorOpensHisDetails() {
            const yousef = TestHelper.addConfessor({ full_name: "يوسف" });
            for (const date of ["2026-10-26", "2026-10-05", "2026-09-14"])
                book(yousef, date, "completed");
            open("/statistics");
            const s = find("statisticsState");
            // The list sits in the year's body, shown once the year is read too.
            tryVerify(() => s.driftingStatus === ListStatus.Ready && s.yearStatus === ListStatus.Ready);
            compare(find("driftingName").text, "يوسف");
            compare(find("driftingLine").text, "آخر اعتراف منذ 49 يوم — عادةً كل 21 يوم");
            verify(find("driftingMeaning").text.length > 0);
            const card = find("driftingCard");
            reveal(card, "statisticsBody");
            mouseClick(card);
            tryVerify(() => Navigator.depth === 2 && !Navigator.stack.busy);
            verify(TestHelper.sourceUrl(Navigator.currentItem).endsWith("ConfessorDetailsScreen.qml"));
            compare(find("confessorDetailsState").confessorId, yousef);
        }
    }
}
