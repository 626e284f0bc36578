import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// The spiritual-law screen as the priest uses it: from the dashboard's card,
// and the whole way from the search to a stored law with the keyboard alone,
// every control announced by its label.
Item {
    id: root
    width: 1280
    height: 900

    TestCase {
        id: tc
        name: "SpiritualLawUi"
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
            TestHelper.setAccessibilityActive(true);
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

        function openLaw() {
            const frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            Navigator.pushNamed("/spiritual-law");
            tryVerify(() => !frame.stack.busy);
            const screenState = find("spiritualLawState");
            tryVerify(() => screenState.status === ListStatus.Ready);
            return screenState;
        }

        function nameOf(item) { return TestHelper.accessibleOf(item).name; }

        function tab(times, backwards) {
            for (let i = 0; i < times; ++i)
                keyClick(Qt.Key_Tab, backwards ? Qt.ShiftModifier : Qt.NoModifier);
        }

        function test_theKeyboardAlone() {
            const mina = TestHelper.addConfessor({ full_name: "Mina", phone1: "01011111111",
                                                   whatsapp: " 01012345678" });
            TestHelper.addConfessor({ full_name: "Boutros" });
            const screenState = openLaw();
            verify(find("spiritualLawNoSelection").visible);
            verify(!find("spiritualLawForm").visible);

            // The search has the keyboard when the screen opens.
            const search = find("spiritualLawSearch");
            tryVerify(() => search.focused);
            compare(nameOf(search.input), "بحث");
            for (const c of "MI")
                keyClick(c);
            const list = find("spiritualLawConfessors");
            tryCompare(list, "count", 1);
            list.forceLayout();

            tab(1);
            const entry = find("lawConfessorEntry", list.itemAtIndex(0));
            verify(entry.activeFocus, "the entry follows the search");
            compare(nameOf(entry), "Mina");
            keyClick(Qt.Key_Return);
            tryVerify(() => screenState.hasSelection && !screenState.lawLoading);
            compare(screenState.selectedId, mina);
            verify(find("spiritualLawForm").visible);
            compare(find("spiritualLawCardName").text, "Mina");
            compare(find("spiritualLawCardPhone").text, "📞 \u206801011111111\u2069");

            // The first hour has the keyboard; "النوم" then "باكر" are chosen.
            const first = find("hourChip_0");
            verify(first.activeFocus, "Enter on an entry leads to the hours");
            compare(nameOf(first), "باكر");
            tab(5);
            verify(find("hourChip_5").activeFocus);
            compare(nameOf(find("hourChip_5")), "النوم");
            keyClick(Qt.Key_Space);
            tab(5, true);
            verify(first.activeFocus);
            keyClick(Qt.Key_Space);
            compare(screenState.chosenHours, ["النوم", "باكر"]);
            verify(find("hourChip_0").chosen && find("hourChip_5").chosen);
            keyClick(Qt.Key_Space); // and off again, and on: now last
            keyClick(Qt.Key_Return);
            compare(screenState.chosenHours, ["النوم", "باكر"]);

            tab(7); // past the other five hours
            const psalms = find("lawPsalms");
            verify(psalms.focused, "the counts follow the hours");
            compare(nameOf(psalms.input), "عدد المزامير");
            keyClick("1");
            keyClick("2");
            tab(1);
            const jesus = find("lawJesusPrayer");
            verify(jesus.focused);
            compare(nameOf(jesus.input), "عدد صلاة يسوع");
            for (const c of "abc")
                keyClick(c);
            for (const [name, label] of [["lawOldTestament", "العهد القديم"],
                                         ["lawNewTestament", "العهد الجديد"],
                                         ["lawSpiritualBook", "كتاب روحي"]]) {
                tab(1);
                verify(find(name).focused, name);
                compare(nameOf(find(name).input), label);
            }
            keyClick("B");

            tab(1);
            const fast = find("lawFast");
            verify(fast.activeFocus);
            compare(nameOf(fast), "صوم الأربعاء والجمعة");
            keyClick(Qt.Key_Space);
            tab(1);
            compare(nameOf(find("lawCommunion")), "التناول");
            verify(find("lawCommunion").activeFocus);
            tab(1);
            const meeting = find("lawMeeting");
            compare(nameOf(meeting), "الاجتماع الأسبوعي");
            keyClick(Qt.Key_Return);
            verify(meeting.checked);

            tab(1);
            const other = find("lawOtherActivities");
            verify(other.focused);
            compare(nameOf(find("fieldInput", other)), "أنشطة أخرى");
            keyClick("x");
            keyClick(Qt.Key_Return); // a line break inside the field
            keyClick("y");

            tab(1);
            const save = find("lawSave");
            verify(save.activeFocus, "save follows the fields");
            compare(nameOf(save), "حفظ القانون");
            keyClick(Qt.Key_Return);
            tryVerify(() => !screenState.busy);
            tryCompare(MessageBar, "text", "تم حفظ القانون الروحي بنجاح");

            const rows = TestHelper.query("SELECT * FROM spiritual_laws");
            compare(rows.length, 1);
            const law = rows[0];
            compare(law.confessor_id, mina);
            compare(law.agpeya_prayers, "النوم,باكر");
            compare(law.psalms_count, 12);
            compare(law.jesus_prayer, 0);
            compare(law.spiritual_books, "B");
            compare(law.fast_wed_fri, 1);
            compare(law.communion, 0);
            compare(law.weekly_meeting, 1);
            compare(law.other_activities, "x\ny");
            compare(law.created_at, "2025-03-10T15:00:00.000");

            tab(1);
            const send = find("lawSend");
            compare(nameOf(send), "إرسال واتساب");
            verify(send.activeFocus, "send comes last");
            keyClick(Qt.Key_Space);
            const links = TestHelper.openedLinks();
            compare(links.length, 1);
            verify(links[0].startsWith("https://wa.me/201012345678?text="), links[0]);
            verify(links[0].indexOf("%F0%9F%93%9C%20%D8%B9%D8%AF%D8%AF") > 0, "the psalms heading"); // 📜 عدد

            // A link the system cannot open: the dialog, closed by Escape.
            TestHelper.refuseLinks(true);
            keyClick(Qt.Key_Return);
            tryVerify(() => Dialogs.current && Dialogs.current.opened);
            compare(Dialogs.current.title, "تعذر فتح واتساب");
            compare(Dialogs.current.message, "برجاء التأكد من تثبيت تطبيق واتساب على الجهاز");
            keyClick(Qt.Key_Escape);
            tryVerify(() => !Dialogs.current);
            compare(TestHelper.openedLinks().length, 1);
        }

        // A law that cannot be read: the form is emptied and closed, neither
        // button answers, and nothing is written; picking again reads it.
        function test_aFailedLoadClosesTheForm() {
            const mina = TestHelper.addConfessor({ full_name: "Mina" });
            const boutros = TestHelper.addConfessor({ full_name: "Boutros" });
            const screenState = openLaw();
            const list = find("spiritualLawConfessors");
            tryCompare(list, "count", 2);
            screenState.select(mina);
            tryVerify(() => screenState.lawReady);
            screenState.psalms = "12";
            screenState.setHourChosen("باكر", true);
            const schema = TestHelper.query(
                "SELECT sql FROM sqlite_master WHERE name = 'spiritual_laws'")[0].sql;
            TestHelper.execute("DROP TABLE spiritual_laws");

            screenState.select(boutros);
            tryCompare(MessageBar, "text", "خطأ: no such table: spiritual_laws");
            compare(screenState.selectedId, boutros);
            verify(!screenState.lawReady);
            compare(find("lawPsalms").text, "");
            verify(!find("hourChip_0").chosen);
            const save = find("lawSave");
            const send = find("lawSend");
            verify(!save.enabled);
            verify(!send.enabled);
            verify(!find("spiritualLawFormCard").enabled);
            TestHelper.execute(schema);
            // A save or a send would start at the click: busy, or a link.
            mouseClick(save);
            mouseClick(send);
            verify(!screenState.busy);
            compare(TestHelper.query("SELECT count(*) AS n FROM spiritual_laws")[0].n, 0);
            compare(TestHelper.openedLinks().length, 0);

            screenState.select(boutros);
            tryVerify(() => screenState.lawReady);
            verify(save.enabled && send.enabled);
            verify(find("spiritualLawFormCard").enabled);
        }

        function test_theDashboardCardOpensTheScreen() {
            TestHelper.addConfessor({ full_name: "Mina" });
            const frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            Navigator.pushNamed("/dashboard");
            tryVerify(() => !frame.stack.busy);
            const card = find("menuCard_spiritualLaw");
            card.forceActiveFocus();
            keyClick(Qt.Key_Space);
            tryVerify(() => Navigator.depth === 2 && !frame.stack.busy);
            compare(Navigator.currentItem.objectName, "spiritualLawScreen");
            tryCompare(find("spiritualLawConfessors"), "count", 1);
        }
    }
}
