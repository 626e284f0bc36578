import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// The confessor's details reached from a list card, and today's schedule, as
// the priest sees and reaches them: what the views show, their names for
// screen readers and the keyboard.
Item {
    id: root
    width: 1280
    height: 800

    TestCase {
        id: tc
        name: "DetailsAndDailyTable"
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
            TestHelper.setNow("2025-03-07T10:00:00");
            TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            TestHelper.login("marcos@church.org", "Abcdef1!");
        }

        function cleanup() {
            TestHelper.setNow("");
        }

        function open(route, args) {
            const frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            Navigator.pushNamed(route, args || {});
            tryVerify(() => !frame.stack.busy);
            return frame;
        }

        function find(name, from) {
            const item = findChild(from || Navigator.currentItem, name);
            verify(item, "no item named " + name);
            return item;
        }

        function findAll(name, from, out) {
            out = out || [];
            if (!from)
                return out;
            if (from.objectName === name && from.visible)
                out.push(from);
            const kids = from.children || [];
            for (let i = 0; i < kids.length; ++i)
                findAll(name, kids[i], out);
            return out;
        }

        function book(confessorId, time, status) {
            TestHelper.execute("INSERT INTO confessions (confessor_id, priest_id, confession_date, "
                               + "confession_time, status) VALUES (?, ?, ?, ?, ?)",
                               [confessorId, TestHelper.currentPriestId(), "2025-03-07", time, status]);
        }

        function test_aCardTapOpensTheDetailsAndItsEditIconTheForm() {
            const id = TestHelper.addConfessor({ full_name: "مينا يوسف", phone2: "01111111111" });
            book(id, "09:05", "missed");
            const frame = open("/confessors");
            const state = find("confessorsListState");
            tryVerify(() => state.status === ListStatus.Ready);
            const card = find("confessorCard");
            mouseClick(card);
            tryVerify(() => Navigator.currentItem.objectName === "confessorDetailsScreen" && !frame.stack.busy);
            const details = find("confessorDetailsState");
            tryVerify(() => details.status === ListStatus.Ready
                      && details.historyStatus === ListStatus.Ready);
            compare(details.confessorId, id);
            compare(find("confessorDetailsName").text, "مينا يوسف");
            const labels = findAll("confessorDetailsLabel", Navigator.currentItem).map(l => l.text);
            verify(labels.indexOf("الهاتف 2") >= 0);
            verify(labels.indexOf("الهاتف 3") < 0);
            const list = find("confessorDetailsList");
            list.positionViewAtEnd();
            list.forceLayout();
            const chip = find("confessorHistoryStatus");
            compare(chip.text, "لم يحضر");
            compare(chip.foreground, Theme.red);
            compare(find("confessorHistoryTime").text, "9:05");

            const edit = find("confessorDetailsEdit", Navigator.currentItem.header);
            verify(edit.visible);
            compare(TestHelper.accessibleOf(edit).name, "تعديل");
            mouseClick(edit);
            tryVerify(() => Navigator.currentItem.objectName === "confessorFormScreen" && !frame.stack.busy);
            compare(find("confessorFormState").confessor.id, id);
        }

        function test_aConfessorThatIsGoneHasNoEditIcon() {
            open("/confessors/details", { confessorId: 4242 });
            const details = find("confessorDetailsState");
            tryVerify(() => details.status === ListStatus.Empty);
            verify(find("confessorDetailsNotFound").visible);
            compare(find("confessorDetailsNotFound").text, "لم يتم العثور على المعترف");
            verify(!find("confessorDetailsEdit", Navigator.currentItem.header).visible);
        }

        function test_dailyTableLinesAllSayComing() {
            const a = TestHelper.addConfessor({ full_name: "مرقس" });
            const b = TestHelper.addConfessor({ full_name: "مينا" });
            book(a, "10:30", "completed");
            book(b, "08:15", "pending");
            open("/confessions/daily-table");
            const state = find("dailyTableState");
            tryVerify(() => state.status === ListStatus.Ready);
            compare(find("dailyTableCount").text, "2 اعتراف اليوم");
            const names = findAll("dailyTableName", Navigator.currentItem).map(l => l.text);
            compare(names, ["مينا", "مرقس"]);
            const times = findAll("dailyTableTime", Navigator.currentItem).map(l => l.text);
            compare(times, ["08:15", "10:30"]);
            const chips = findAll("dailyTableChip", Navigator.currentItem);
            compare(chips.length, 2);
            for (const chip of chips)
                compare(chip.text, "قادم");
        }

        function test_dailyTableButtonsByNameAndKeyboard() {
            open("/confessions/daily-table");
            const state = find("dailyTableState");
            tryVerify(() => state.status === ListStatus.Ready);
            const print = find("dailyTablePrint");
            const excel = find("dailyTableExcel");
            compare(TestHelper.accessibleOf(print).name, "طباعة");
            compare(TestHelper.accessibleOf(excel).name, "Excel");
            // Tab goes from the back button to the two buttons in reading order.
            const back = find("appBarBack", Navigator.currentItem.header);
            back.forceActiveFocus();
            keyClick(Qt.Key_Tab);
            verify(print.activeFocus);
            keyClick(Qt.Key_Tab);
            verify(excel.activeFocus);
            // Enter starts the export: with no confession today it says so.
            keyClick(Qt.Key_Return);
            tryVerify(() => MessageBar.text === "لا توجد اعترافات اليوم", 10000);
        }
    }
}
