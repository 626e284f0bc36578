import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// The confessors list and the confessor form as the priest uses them: the views
// of the list, the cards, searching, deleting through the dialog, and the form's
// fields that the view keeps in step with the state.
Item {
    id: root
    width: 1280
    height: 800

    TestCase {
        id: tc
        name: "ConfessorScreens"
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
            TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            TestHelper.login("marcos@church.org", "Abcdef1!");
        }

        function cleanup() {
            if (Dialogs.current)
                Dialogs.current.close();
        }

        function openList() {
            const frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            Navigator.pushNamed("/confessors");
            tryVerify(() => !frame.stack.busy);
            const screenState = find("confessorsListState");
            tryVerify(() => screenState.status !== ListStatus.Loading
                      && !screenState.source.isReading);
            return frame;
        }

        function find(name, from) {
            const item = findChild(from || Navigator.currentItem, name);
            verify(item, "no item named " + name);
            return item;
        }

        function list() { return find("confessorsList"); }

        // The card items shown, by the confessor's name.
        function cardNamed(fullName) {
            const view = list();
            view.forceLayout(); // the view lays its cards out before the next frame
            for (let i = 0; i < view.count; ++i) {
                view.positionViewAtIndex(i, ListView.Contain);
                view.forceLayout();
                const item = view.itemAtIndex(i);
                if (item && item.fullName === fullName)
                    return item;
            }
            return null;
        }

        function shownNames() {
            const view = list();
            view.forceLayout();
            const names = [];
            for (let i = 0; i < view.count; ++i) {
                view.positionViewAtIndex(i, ListView.Contain);
                view.forceLayout();
                names.push(view.itemAtIndex(i).fullName);
            }
            return names;
        }

        function settle() {
            const screenState = find("confessorsListState");
            tryVerify(() => screenState.status !== ListStatus.Loading
                      && !screenState.source.isReading);
            wait(20);
        }

        function typeSearch(text) {
            const field = find("confessorsSearch");
            mouseClick(field.input);
            keyClick(Qt.Key_End);
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i]);
        }

        function openMenuOf(fullName) {
            const card = cardNamed(fullName);
            verify(card, "no card of " + fullName);
            mouseClick(find("confessorMenuButton", card));
            const menu = find("confessorMenu");
            tryCompare(menu, "opened", true);
            return menu;
        }

        function test_emptyRegisterAndEmptySearch() {
            openList();
            const empty = find("confessorsEmpty");
            verify(empty.visible);
            compare(find("confessorsEmptyTitle").text, "لا توجد معترفين");
            compare(find("confessorsEmptyHint").text, "ابدأ بإضافة معترف جديد");
            verify(!list().visible);
            verify(!find("confessorsLoading").visible);
            verify(!find("confessorsError").visible);

            TestHelper.addConfessor({ full_name: "Mina" });
            settle();
            verify(list().visible);
            verify(!empty.visible);
            typeSearch("zz");
            settle();
            verify(empty.visible);
            compare(find("confessorsEmptyTitle").text, "لا توجد معترفين");
        }

        function test_cardsShowTheDeaconChipAndTheStatusLabel() {
            TestHelper.addConfessor({ full_name: "أنطونيوس", is_deacon: 1, marital_status: "widowed",
                                      age: 35, phone1: "01234567890" });
            TestHelper.addConfessor({ full_name: "بولس", marital_status: "married" });
            openList();
            compare(list().count, 2);

            const deacon = cardNamed("أنطونيوس");
            verify(find("deaconChip", deacon).visible);
            compare(find("deaconChip", deacon).Accessible.name, "شماس");
            compare(find("maritalChip", deacon).text, "أرمل");
            compare(find("confessorAge", deacon).text, "35 سنة");
            compare(find("confessorPhone", deacon).text, "01234567890");
            compare(find("confessorInitial", deacon).text, "أ");

            const other = cardNamed("بولس");
            verify(!find("deaconChip", other).visible);
            compare(find("maritalChip", other).text, "متزوج");
        }

        function test_deleteDialog_data() {
            return [
                { tag: "yes", answer: "yes", deleted: true },
                { tag: "no", answer: "no", deleted: false },
                { tag: "dismissed", answer: "escape", deleted: false },
            ];
        }

        function test_deleteDialog(data) {
            const id = TestHelper.addConfessor({ full_name: "Boutros" });
            TestHelper.addConfessor({ full_name: "Mina" });
            openList();
            openMenuOf("Boutros");
            mouseClick(find("confessorMenuDelete", find("confessorMenu")));
            tryVerify(() => Dialogs.current && Dialogs.current.opened);
            const d = Dialogs.current;
            compare(d.title, "تأكيد الحذف");
            compare(d.message, "هل أنت متأكد من حذف \u2068Boutros\u2069؟\nسيتم حذف جميع البيانات المرتبطة به.");
            const yes = findChild(d.footer, "confirmDialogYes");
            const no = findChild(d.footer, "confirmDialogNo");
            compare(yes.text, "حذف نهائي");
            verify(Qt.colorEqual(yes.contentItem.color, "#F44336"));
            compare(no.text, "إلغاء");

            if (data.answer === "yes")
                mouseClick(yes);
            else if (data.answer === "no")
                mouseClick(no);
            else
                keyClick(Qt.Key_Escape);
            tryVerify(() => !Dialogs.current);

            if (data.deleted) {
                tryCompare(MessageBar, "text", "✅ تم حذف \u2068Boutros\u2069 بنجاح");
                verify(Qt.colorEqual(MessageBar.color, "#4CAF50"));
                compare(MessageBar.durationMs, 4000);
                settle();
                compare(shownNames(), ["Mina"]);
                compare(TestHelper.query("SELECT count(*) AS n FROM confessors WHERE id = ?", [id])[0].n, 0);
            } else {
                wait(200);
                verify(!MessageBar.shown);
                compare(shownNames(), ["Boutros", "Mina"]);
                compare(TestHelper.query("SELECT count(*) AS n FROM confessors WHERE id = ?", [id])[0].n, 1);
            }
        }

        function test_searchFollowsEveryKeystroke() {
            TestHelper.addConfessor({ full_name: "Mina Youssef" });
            TestHelper.addConfessor({ full_name: "Marina" });
            TestHelper.addConfessor({ full_name: "Boutros Mina" });
            openList();
            const screenState = find("confessorsListState");
            compare(shownNames(), ["Boutros Mina", "Marina", "Mina Youssef"]);

            typeSearch("m");
            compare(screenState.searchQuery, "m");
            settle();
            compare(shownNames(), ["Boutros Mina", "Marina", "Mina Youssef"]);
            typeSearch("in");
            compare(screenState.searchQuery, "min");
            settle();
            compare(shownNames(), ["Boutros Mina", "Mina Youssef"]);

            // Deleting from the search result: the same search no longer shows it.
            openMenuOf("Boutros Mina");
            mouseClick(find("confessorMenuDelete", find("confessorMenu")));
            tryVerify(() => Dialogs.current && Dialogs.current.opened);
            mouseClick(findChild(Dialogs.current.footer, "confirmDialogYes"));
            tryCompare(MessageBar, "text", "✅ تم حذف \u2068Boutros Mina\u2069 بنجاح");
            settle();
            compare(shownNames(), ["Mina Youssef"]);

            // Back to the whole register, and to a search typed before.
            const field = find("confessorsSearch");
            field.text = "";
            settle();
            compare(shownNames(), ["Marina", "Mina Youssef"]);
            field.text = "m";
            settle();
            compare(shownNames(), ["Marina", "Mina Youssef"]);
        }

        // Scrolls the form so that `item` is on screen (clicks land where it shows).
        function reveal(form, item) {
            const flick = find("confessorFormScroller", form).contentItem;
            const at = item.mapToItem(flick.contentItem, 0, 0);
            flick.contentY = Math.max(0, Math.min(at.y - 120, flick.contentHeight - flick.height));
            wait(20);
            return item;
        }

        function openForm(frame) {
            mouseClick(find("confessorsAddButton"));
            tryVerify(() => Navigator.currentItem.objectName === "confessorFormScreen");
            tryVerify(() => !frame.stack.busy);
            return Navigator.currentItem;
        }

        function test_wifeNameBoxForMarriedOnly() {
            const frame = openList();
            const form = openForm(frame);
            const box = find("confessorWifeBox", form);
            const combo = find("confessorMaritalStatus", form);
            compare(combo.displayText, "أعزب");
            compare(combo.count, 4);
            verify(!box.visible);

            mouseClick(reveal(form, combo));
            tryCompare(combo.popup, "opened", true);
            const married = combo.popup.contentItem.itemAtIndex(1);
            compare(married.text, "متزوج");
            mouseClick(married);
            compare(find("confessorFormState", form).maritalStatus, "married");
            tryVerify(() => box.visible);
            tryCompare(box, "opacity", 1);
            find("confessorWifeName", form).text = "سارة";

            mouseClick(combo);
            tryCompare(combo.popup, "opened", true);
            mouseClick(combo.popup.contentItem.itemAtIndex(2));
            compare(combo.displayText, "مطلق");
            tryCompare(box, "visible", false);
            compare(find("confessorWifeName", form).text, "سارة");
            compare(find("confessorFormState", form).wifeName, "سارة");
        }

        function test_formFieldsTheStateSetsItself() {
            TestHelper.setNow("2025-06-01T12:00:00.000");
            const frame = openList();
            const form = openForm(frame);
            const children = find("confessorChildren", form);
            compare(children.text, "0");
            mouseClick(reveal(form, children).input);
            keyClick(Qt.Key_End);
            keyClick(Qt.Key_Backspace);
            keyClick("3");
            compare(children.text, "3");
            keyClick("x");
            compare(children.text, "0");

            const age = find("confessorAge", form);
            age.text = "70";
            mouseClick(reveal(form, find("confessorBirthDateCard", form)));
            tryVerify(() => Dialogs.current && Dialogs.current.opened);
            const d = Dialogs.current;
            compare(d.initialDate.year, 2000);
            compare(d.lastDate.year, 2025);
            compare(d.lastDate.month, 6);
            compare(d.lastDate.day, 1);
            d.selected = { year: 1990, month: 3, day: 7 };
            mouseClick(findChild(d.footer, "datePickerOk"));
            tryVerify(() => !Dialogs.current);
            compare(age.text, "35");
            compare(find("confessorBirthDateText", form).text, "1990-03-07");
        }

        function test_addThroughTheFormShowsTheNewCard() {
            TestHelper.addConfessor({ full_name: "Mina" });
            const frame = openList();
            const form = openForm(frame);
            compare(find("appBarTitle", form).text, "إضافة معترف جديد");
            compare(find("confessorSave", form).text, "حفظ");
            find("confessorFullName", form).text = "  Abanoub  ";
            find("confessorAge", form).text = " 30 ";
            find("confessorPhone1", form).text = "01012345678";
            mouseClick(reveal(form, find("confessorIsDeacon", form)));
            mouseClick(reveal(form, find("confessorSave", form)));
            tryVerify(() => Navigator.currentItem.objectName === "confessorsListScreen", 10000);
            compare(MessageBar.text, "تم إضافة المعترف بنجاح");
            settle();
            compare(shownNames(), ["Abanoub", "Mina"]);
            verify(find("deaconChip", cardNamed("Abanoub")).visible);
            const rows = TestHelper.query("SELECT age, is_deacon, wife_name, city FROM confessors WHERE full_name = ?",
                                          ["Abanoub"]);
            compare(rows.length, 1);
            compare(rows[0].age, 30);
            compare(rows[0].is_deacon, 1);
            compare(rows[0].wife_name, "");
            compare(rows[0].city, undefined);
        }

        function test_cancelLeavesTheListAsItWas() {
            const frame = openList();
            const screenState = find("confessorsListState");
            const form = openForm(frame);
            find("confessorFullName", form).text = "Abanoub";
            mouseClick(reveal(form, find("confessorCancel", form)));
            tryVerify(() => Navigator.currentItem.objectName === "confessorsListScreen");
            verify(!screenState.source.isReading);
            compare(TestHelper.query("SELECT count(*) AS n FROM confessors")[0].n, 0);
        }

        function test_editFromTheMenu() {
            const id = TestHelper.addConfessor({ full_name: "Mina", marital_status: "married",
                                                 wife_name: "Sara", number_of_children: 2,
                                                 last_confession_date: "2025-02-01T17:30:00.000" });
            const frame = openList();
            openMenuOf("Mina");
            mouseClick(find("confessorMenuEdit", find("confessorMenu")));
            tryVerify(() => Navigator.currentItem.objectName === "confessorFormScreen");
            tryVerify(() => !frame.stack.busy);
            const form = Navigator.currentItem;
            compare(find("appBarTitle", form).text, "تعديل المعترف");
            compare(find("confessorSave", form).text, "تحديث");
            compare(find("confessorFullName", form).text, "Mina");
            compare(find("confessorChildren", form).text, "2");
            compare(find("confessorMaritalStatus", form).displayText, "متزوج");
            verify(find("confessorWifeBox", form).visible);
            compare(find("confessorWifeName", form).text, "Sara");

            find("confessorFullName", form).text = "Mina Girgis";
            mouseClick(reveal(form, find("confessorSave", form)));
            tryVerify(() => Navigator.currentItem.objectName === "confessorsListScreen", 10000);
            compare(MessageBar.text, "تم تحديث بيانات المعترف بنجاح");
            settle();
            compare(shownNames(), ["Mina Girgis"]);
            const row = TestHelper.query("SELECT id, last_confession_date FROM confessors")[0];
            compare(row.id, id);
            compare(row.last_confession_date, "2025-02-01T17:30:00.000");
        }
    }
}
