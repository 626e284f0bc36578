import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// The confession form in a window: what the boxes show, the chips and the booking
// dialog from the keyboard alone, and the names a screen reader is given.
Item {
    id: root
    width: 1024
    height: 700

    TestCase {
        id: tc
        name: "RecordConfessionScreen"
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

        property var ids: []

        function init() {
            TestHelper.resetAll();
            MessageBar.hide();
            TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            TestHelper.login("marcos@church.org", "Abcdef1!");
            TestHelper.setNow("2025-03-10T09:05:00");
            ids = [TestHelper.addConfessor({ full_name: "مينا" }),
                   TestHelper.addConfessor({ full_name: "بولس" })];
        }

        function cleanup() {
            TestHelper.setNow("");
        }

        function find(name, from) {
            const item = findChild(from || Navigator.currentItem, name);
            verify(item, "no item named " + name);
            return item;
        }

        function openForm(confessorId) {
            const frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            Navigator.pushNamed("/confessions/record", { date: "2025-03-10", confessorId: confessorId });
            tryVerify(() => !frame.stack.busy);
            const s = Navigator.currentItem.screenState;
            tryVerify(() => s.pickerStatus !== ListStatus.Loading);
            return s;
        }

        // Tab until `item` has the focus; fails after `limit` presses.
        function tabTo(item, limit) {
            for (let i = 0; i < (limit || 60) && !item.activeFocus; ++i)
                keyClick(Qt.Key_Tab);
            verify(item.activeFocus, "Tab never reached " + item.objectName);
        }

        function test_boxesShowTheDayAndTheTime() {
            const s = openForm(ids[0]);
            compare(Navigator.currentItem.header.title, "تسجيل اعتراف جديد");
            compare(find("dateText").text, "2025-03-10");
            compare(find("timeText").text, "9:05");
            compare(find("timeBox").Accessible.name, "9:05");
            compare(find("recordSave").text, "حفظ الاعتراف");
            compare(find("statusBox").label, "الحالة");
            compare(findChild(find("statusBox"), "codeCombo").currentText, "مكتمل حضر فعلأ ✅");
            compare(findChild(find("spiritualStateBox"), "codeCombo").currentText, "جيد 😊");
            verify(!find("bookingStatus").visible);
            verify(!find("lateBadge").visible);
            verify(s.confessorId === ids[0]);
        }

        function test_chipsFromTheKeyboard() {
            const s = openForm(ids[0]);
            const chips = [];
            const flow = find("quickNotes");
            for (let i = 0; i < flow.children.length; ++i)
                if (flow.children[i].objectName === "quickNote")
                    chips.push(flow.children[i]);
            compare(chips.length, 5);
            for (let i = 0; i < chips.length; ++i)
                compare(chips[i].Accessible.name, s.quickNotes[i]);
            tabTo(chips[0]);
            keyClick(Qt.Key_Space);
            keyClick(Qt.Key_Tab);
            keyClick(Qt.Key_Tab);
            keyClick(Qt.Key_Tab);
            verify(chips[3].activeFocus);
            keyClick(Qt.Key_Return);
            compare(s.notes, "هادئ 😊 • محتاج تشجيع 🙏");
            compare(findChild(find("notesField"), "fieldInput").text, s.notes);
            verify(chips[3].selected);
            // The focused chip was brought into view.
            const flick = find("recordConfessionScroller").contentItem;
            const y = chips[3].mapToItem(flick, 0, 0).y;
            verify(y >= 0 && y + chips[3].height <= flick.height, "chip out of view at " + y);
        }

        // A paste longer than a note may be is refused whole, in both fields.
        function test_longPasteRefused() {
            const s = openForm(ids[0]);
            const cases = [["notesField", "notes", "الملاحظات"], ["adviceField", "advice", "النصائح"]];
            for (const [name, key, label] of cases) {
                const field = find(name);
                const input = findChild(field, "fieldInput");
                input.text = "سلام";
                compare(s[key], "سلام");
                input.text = "x".repeat(TextRules.notesMax + 1);
                compare(s[key], "سلام", name);
                compare(input.text, "سلام", name);
                compare(field.limitMessage, TextRules.tooLongMessage(label, TextRules.notesMax));
            }
        }

        function test_conflictAlertAndBookingDialog() {
            TestHelper.execute("INSERT INTO confessions (confessor_id, priest_id, confession_date, "
                               + "confession_time, duration, status) VALUES (?, ?, '2025-03-10', '09:00', 30, 'pending')",
                               [ids[1], TestHelper.currentPriestId()]);
            const s = openForm(ids[0]);
            const field = find("durationField");
            tabTo(field.input);
            keyClick("1");
            keyClick("0");
            tryVerify(() => find("conflictAlert").visible);
            compare(findChild(find("conflictAlert"), "alertDetail").text, "أول وقت متاح: 09:30");

            tabTo(find("recordSave"));
            keyClick(Qt.Key_Space);
            const dialog = find("bookingDialog");
            tryCompare(dialog, "opened", true);
            compare(findChild(dialog.contentItem, "bookingDialogTitle").text, "تنبيه الحجز");
            compare(findChild(dialog.contentItem, "bookingDialogText").text,
                    "يوجد تضارب في الموعد.\nأول وقت متاح: 09:30");
            const ok = findChild(dialog.contentItem, "bookingDialogOk");
            compare(ok.Accessible.name, "حسنًا");
            verify(ok.activeFocus);
            keyClick(Qt.Key_Space);
            tryCompare(dialog, "visible", false);
            verify(!s.saving);
            compare(TestHelper.query("SELECT * FROM confessions WHERE confessor_id = ?", [ids[0]]).length, 0);
        }

        function test_pickingShowsTheBookingStatus() {
            TestHelper.execute("INSERT INTO confessions (confessor_id, priest_id, confession_date, "
                               + "confession_time, duration, status) VALUES (?, ?, '2025-03-01', '09:00', 30, 'completed')",
                               [ids[1], TestHelper.currentPriestId()]);
            const s = openForm(0);
            const list = find("pickerList");
            tabTo(list);
            // The register is by name: بولس first.
            keyClick(Qt.Key_Return);
            tryVerify(() => s.hasBookingResult);
            verify(s.confessorId === ids[1]);
            compare(findChild(find("bookingStatus"), "alertText").text,
                    "لا يمكن الحجز الآن — متبقي 11 يوم على الموعد القادم");
            keyClick(Qt.Key_Down);
            keyClick(Qt.Key_Space);
            tryVerify(() => s.confessorId === ids[0]);
            tryCompare(s, "bookingType", "allowed");
        }

        function currentIs(name) {
            return Navigator.currentItem && Navigator.currentItem.objectName === name
                && !Navigator.stack.busy;
        }

        // Booking from the day list through the step and the form, then editing
        // it: the day list stays, shows the row as stored, and the confessor is
        // stamped with the day.
        function test_bookAndEditThroughTheDayList() {
            const frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            Navigator.pushNamed("/confessions");
            tryVerify(() => currentIs("dayConfessionsScreen"));
            const day = Navigator.currentItem.screenState;
            mouseClick(find("confessionsAddButton"));

            tryVerify(() => currentIs("selectConfessorScreen"));
            const step = Navigator.currentItem.screenState;
            tryVerify(() => step.confessors.count === 2);
            step.pick(ids[0]);
            tryVerify(() => !step.checking);
            mouseClick(find("selectConfessorContinue"));

            tryVerify(() => currentIs("recordConfessionScreen"));
            const form = Navigator.currentItem.screenState;
            verify(form.confessorId === ids[0]);
            compare(form.date, "2025-03-10");
            form.setTime(11, 30);
            form.duration = "20";
            tabTo(find("recordSave"));
            keyClick(Qt.Key_Space);

            tryVerify(() => currentIs("dayConfessionsScreen"));
            compare(Navigator.depth, 1);
            tryCompare(day.confessions, "count", 1);
            const stored = TestHelper.query("SELECT * FROM confessions");
            compare(stored.length, 1);
            compare(stored[0].confession_date, "2025-03-10");
            compare(stored[0].confession_time, "11:30");
            compare(stored[0].duration, 20);
            compare(TestHelper.query("SELECT last_confession_date FROM confessors WHERE id = ?",
                                     [ids[0]])[0].last_confession_date, "2025-03-10T00:00:00.000");
            tryVerify(() => findChild(find("confessionsList"), "confessionTime") !== null);
            compare(findChild(find("confessionsList"), "confessionName").text, "مينا");

            day.editConfession(0);
            tryVerify(() => currentIs("recordConfessionScreen"));
            const edit = Navigator.currentItem.screenState;
            verify(edit.editing);
            compare(edit.timeText, "11:30");
            edit.setTime(12, 0);
            tabTo(find("recordSave"));
            keyClick(Qt.Key_Space);
            tryVerify(() => currentIs("dayConfessionsScreen"));
            compare(Navigator.depth, 1);
            tryVerify(() => TestHelper.query("SELECT confession_time FROM confessions")[0].confession_time === "12:00");
            compare(TestHelper.query("SELECT COUNT(*) AS n FROM confessions")[0].n, 1);
        }
    }
}
