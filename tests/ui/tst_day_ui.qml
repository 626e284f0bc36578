import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// The day list and the select step as the priest uses them: the views without a
// priest and without confessions, the cards' labels in their colours, deleting
// through the dialog, the date strip's picker and its limits, picking a
// confessor, and the keyboard alone.
Item {
    id: root
    width: 1280
    height: 800

    TestCase {
        id: tc
        name: "DayScreens"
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

        function init() {
            TestHelper.resetAll();
            MessageBar.hide();
            TestHelper.setNow("2025-03-10T15:00:00");
            TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            TestHelper.login("marcos@church.org", "Abcdef1!");
        }

        function cleanup() {
            if (Dialogs.current)
                Dialogs.current.close();
            TestHelper.setNow("");
        }

        function find(name, from) {
            const item = findChild(from || Navigator.currentItem, name);
            verify(item, "no item named " + name);
            return item;
        }

        function openDay() {
            const frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            Navigator.pushNamed("/confessions");
            tryVerify(() => !frame.stack.busy);
            const screenState = find("dayConfessionsState");
            if (screenState.hasPriest)
                tryVerify(() => screenState.status !== ListStatus.Loading);
            return frame;
        }

        // Books a confession straight into the file; returns its id.
        function book(confessorId, date, time, status, state, duration) {
            TestHelper.execute(
                "INSERT INTO confessions (confessor_id, priest_id, confession_date, confession_time, "
                + "duration, status, spiritual_state) VALUES (?, ?, ?, ?, ?, ?, ?)",
                [confessorId, TestHelper.currentPriestId(), date, time,
                 duration === undefined ? null : duration, status, state || null]);
            return TestHelper.query("SELECT max(id) AS id FROM confessions")[0].id;
        }

        function cards() {
            const view = find("confessionsList");
            view.forceLayout();
            const out = [];
            for (let i = 0; i < view.count; ++i) {
                view.positionViewAtIndex(i, ListView.Contain);
                view.forceLayout();
                out.push(view.itemAtIndex(i));
            }
            return out;
        }

        function names() { return cards().map(c => c.confessorName); }

        function test_withoutAPriestOnlyTheError() {
            TestHelper.resetAll();
            openDay();
            const text = find("confessionsNoPriest");
            verify(text.visible);
            compare(text.text, "خطأ: لم يتم العثور على الكاهن");
            verify(!find("confessionsDate").visible);
            verify(!find("confessionsAddButton").visible);
        }

        function test_anEmptyDay() {
            openDay();
            compare(find("confessionsDateText").text, "2025-03-10");
            verify(find("confessionsEmpty").visible);
            compare(find("confessionsEmptyTitle").text, "لا توجد اعترافات");
            compare(find("confessionsEmptyHint").text, "ابدأ بإضافة اعتراف جديد");
            verify(!find("confessionsList").visible);
        }

        function test_cardsShowTheirLabelsInTheirColours() {
            const mina = TestHelper.addConfessor({ full_name: "مينا" });
            const boutros = TestHelper.addConfessor({ full_name: "بطرس" });
            book(mina, "2025-03-10", "10:30", "pending", null);
            book(boutros, "2025-03-10", "09:15", "cancelled", "difficult", 25);
            book(mina, "2025-03-11", "09:00", "completed", "good");
            openDay();
            const shown = cards();
            compare(shown.map(c => c.confessorName), ["بطرس", "مينا"]);
            const expected = [
                { status: "cancelled", statusColour: Theme.blue, state: "صعبة", stateColour: Theme.red,
                  time: "09:15", duration: "25 دقيقة" },
                { status: "قيد الانتظار", statusColour: Theme.orange, state: "عادية", stateColour: Theme.blue,
                  time: "10:30", duration: "0 دقيقة" },
            ];
            for (let i = 0; i < 2; ++i) {
                const status = find("statusChip", shown[i]);
                const state = find("stateChip", shown[i]);
                compare(status.text, expected[i].status);
                verify(Qt.colorEqual(status.foreground, expected[i].statusColour), "status colour " + i);
                compare(state.text, expected[i].state);
                verify(Qt.colorEqual(state.foreground, expected[i].stateColour), "state colour " + i);
                compare(find("confessionTime", shown[i]).text, expected[i].time);
                compare(find("confessionDuration", shown[i]).text, expected[i].duration);
                compare(find("dateChip", shown[i]).text, "2025-03-10");
            }
        }

        function test_deleteDialog_data() {
            return [
                { tag: "yes", answer: "yes", deleted: true },
                { tag: "no", answer: "no", deleted: false },
                { tag: "dismissed", answer: "escape", deleted: false },
            ];
        }

        function test_deleteDialog(data) {
            const mina = TestHelper.addConfessor({ full_name: "مينا" });
            const boutros = TestHelper.addConfessor({ full_name: "بطرس" });
            const id = book(mina, "2025-03-10", "10:30", "pending");
            book(boutros, "2025-03-10", "11:00", "pending");
            openDay();
            mouseClick(find("confessionMenuButton", cards()[0]));
            const menu = find("confessionMenu");
            tryCompare(menu, "opened", true);
            mouseClick(find("confessionMenuDelete", menu));
            tryVerify(() => Dialogs.current && Dialogs.current.opened);
            const d = Dialogs.current;
            compare(d.title, "تأكيد الحذف");
            compare(d.message, "هل أنت متأكد من حذف هذا الاعتراف؟");
            const yes = findChild(d.footer, "confirmDialogYes");
            const no = findChild(d.footer, "confirmDialogNo");
            compare(yes.text, "حذف نهائي");
            verify(Qt.colorEqual(yes.contentItem.color, Theme.red));
            compare(no.text, "إلغاء");
            if (data.answer === "yes")
                mouseClick(yes);
            else if (data.answer === "no")
                mouseClick(no);
            else
                keyClick(Qt.Key_Escape);
            tryVerify(() => !Dialogs.current);

            const left = () => TestHelper.query("SELECT count(*) AS n FROM confessions WHERE id = ?", [id])[0].n;
            if (data.deleted) {
                tryCompare(MessageBar, "text", "✅ تم حذف الاعتراف بنجاح");
                verify(Qt.colorEqual(MessageBar.color, Theme.green));
                compare(MessageBar.durationMs, 4000);
                tryVerify(() => find("confessionsList").count === 1);
                compare(names(), ["بطرس"]);
                compare(left(), 0);
            } else {
                wait(200);
                verify(!MessageBar.shown);
                compare(names(), ["مينا", "بطرس"]);
                compare(left(), 1);
            }
        }

        function test_theDateStripPicksAnotherDayWithinTheLimits() {
            const mina = TestHelper.addConfessor({ full_name: "مينا" });
            book(mina, "2025-03-07", "08:00", "completed");
            openDay();
            const box = find("confessionsDate");
            compare(TestHelper.accessibleOf(box).name, "2025-03-10");
            mouseClick(box);
            tryVerify(() => Dialogs.current && Dialogs.current.opened);
            const d = Dialogs.current;
            compare([d.firstDate.year, d.firstDate.month, d.firstDate.day], [2020, 1, 1]);
            compare([d.lastDate.year, d.lastDate.month, d.lastDate.day], [2026, 3, 10]);
            compare([d.selected.year, d.selected.month, d.selected.day], [2025, 3, 10]);
            mouseClick(findChild(d.contentItem, "day_3_7"));
            mouseClick(findChild(d.footer, "datePickerOk"));
            tryVerify(() => !Dialogs.current);
            tryCompare(find("confessionsDateText"), "text", "2025-03-07");
            const screenState = find("dayConfessionsState");
            tryCompare(screenState, "status", ListStatus.Ready);
            compare(names(), ["مينا"]);

            // Cancelling changes nothing.
            mouseClick(box);
            tryVerify(() => Dialogs.current && Dialogs.current.opened);
            mouseClick(findChild(Dialogs.current.footer, "datePickerCancel"));
            tryVerify(() => !Dialogs.current);
            compare(find("confessionsDateText").text, "2025-03-07");
        }

        function openSelectStep() {
            openDay();
            mouseClick(find("confessionsAddButton"));
            tryVerify(() => Navigator.currentItem && Navigator.currentItem.objectName === "selectConfessorScreen");
            tryVerify(() => !Navigator.stack.busy);
            const screenState = find("selectConfessorState");
            tryVerify(() => screenState.status !== ListStatus.Loading);
            return screenState;
        }

        function tiles() {
            const view = find("selectConfessorList");
            view.forceLayout();
            const out = [];
            for (let i = 0; i < view.count; ++i) {
                view.positionViewAtIndex(i, ListView.Contain);
                view.forceLayout();
                out.push(view.itemAtIndex(i));
            }
            return out;
        }

        function test_pickingShowsTheAnswerAndItsHold() {
            const mina = TestHelper.addConfessor({ full_name: "Mina", phone1: "01011111111" });
            TestHelper.addConfessor({ full_name: "Boutros", phone1: "01222222222" });
            book(mina, "2025-02-01", "10:00", "pending");
            const screenState = openSelectStep();
            compare(Navigator.currentItem.date, "2025-03-10");
            compare(screenState.date, "2025-03-10");
            compare(tiles().length, 2);

            const field = find("selectConfessorSearch");
            mouseClick(field.input);
            for (const c of "MIN")
                keyClick(c);
            tryCompare(find("selectConfessorList"), "count", 1);
            const tile = tiles()[0];
            compare(tile.fullName, "Mina");
            verify(!find("tileCheck", tile).visible);
            mouseClick(find("confessorTile", tile));
            verify(find("tileCheck", tile).visible);
            tryVerify(() => screenState.hasResult && !screenState.checking);
            const card = find("selectConfessorResult");
            verify(card.visible);
            compare(find("selectConfessorResultText").text, "لديك حجز اعتراف بالفعل");
            verify(Qt.colorEqual(find("selectConfessorResultText").color, Theme.orange));

            const depth = Navigator.depth;
            mouseClick(find("selectConfessorContinue"));
            wait(100);
            compare(Navigator.depth, depth);
        }

        // Tab walks the day list in reading order; Enter opens the step, whose
        // tiles are picked and left from the keyboard too.
        function test_theKeyboardAlone() {
            const mina = TestHelper.addConfessor({ full_name: "مينا" });
            book(mina, "2025-03-10", "10:30", "pending");
            openDay();
            // Its card is made when the list is next laid out, which a fast
            // machine may not have reached yet.
            compare(cards().length, 1);
            const box = find("confessionsDate");
            box.forceActiveFocus();
            keyClick(Qt.Key_Tab);
            const menuButton = find("confessionMenuButton", cards()[0]);
            verify(menuButton.activeFocus, "the card's menu follows the date");
            compare(TestHelper.accessibleOf(menuButton).name, "عرض القائمة");
            keyClick(Qt.Key_Tab);
            const add = find("confessionsAddButton");
            verify(add.activeFocus, "the floating button comes last");
            compare(TestHelper.accessibleOf(add).name, "اعتراف جديد");
            keyClick(Qt.Key_Return);
            tryVerify(() => Navigator.currentItem && Navigator.currentItem.objectName === "selectConfessorScreen");
            tryVerify(() => !Navigator.stack.busy);
            const screenState = find("selectConfessorState");
            tryVerify(() => screenState.status !== ListStatus.Loading);

            const tile = find("confessorTile", tiles()[0]);
            tile.forceActiveFocus();
            keyClick(Qt.Key_Space);
            compare(screenState.chosenId, mina);
            tryVerify(() => screenState.hasResult && !screenState.checking);
            keyClick(Qt.Key_Tab);
            verify(find("selectConfessorContinue").activeFocus);
            compare(TestHelper.accessibleOf(find("selectConfessorContinue")).name, "متابعة");
        }
    }
}
