import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// The follow-up and birthdays screens from the keyboard alone: the tabs by their
// names, the cards they keep, and the exact links the WhatsApp buttons open
// (recorded by the test's handler; nothing starts).
Item {
    id: root
    width: 1280
    height: 800

    TestCase {
        id: tc
        name: "PastoralScreens"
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

        readonly property string reminderTail: "\n\nافتقدتك كثيرًا حبيبي الغالي\n\nأرجوك حاول تحجز الاعتراف في أقرب وقت\n\nأتمنى تكون بخير وفي سلام دائم\n\nصلِّ من أجلي ومن أجل الكنيسة\n\nالرب يبارك حياتك دائمًا\n"
        readonly property string greetingTail: "\n\nفي هذا اليوم المميز أتمنى لك سنة مباركة مليئة بالسلام والفرح والنجاح.\n\nليمنحك الله نعمة وحكمة وقوة في كل خطوات حياتك، ويحفظك في رعايته دائمًا.\n\nأصلي أن تكون هذه السنة سبب بركة وتعزية ونمو روحي لك.\n\n🎂 عيد ميلاد سعيد\n🙏 الرب يبارك حياتك ويحفظك دائمًا\n\nمحبتي وصلواتي\n"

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

        function open(route, stateName, loading) {
            const frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            Navigator.pushNamed(route);
            tryVerify(() => !frame.stack.busy);
            const screenState = find(stateName);
            tryVerify(() => screenState.status !== loading);
            return screenState;
        }

        function cards(listName) {
            const view = find(listName);
            view.forceLayout();
            const out = [];
            for (let i = 0; i < view.count; ++i) {
                view.positionViewAtIndex(i, ListView.Contain);
                view.forceLayout();
                out.push(view.itemAtIndex(i));
            }
            return out;
        }

        function names(listName) { return cards(listName).map(c => c.fullName); }

        // The link as WhatsApp expects it, built here by the browser's own rule.
        function link(number, message) {
            return "https://wa.me/" + number + "?text=" + encodeURIComponent(message);
        }

        function test_followupFromTheKeyboard() {
            TestHelper.addConfessor({ full_name: "أنطون", whatsapp: "010 1234-5678",
                                      last_confession_date: "2025-01-01T10:00:00.000" }); // 68 days
            TestHelper.addConfessor({ full_name: "بطرس", whatsapp: "+20 11 2222 3333",
                                      last_confession_date: "2025-01-25T15:00:00.000" }); // 44 days
            TestHelper.addConfessor({ full_name: "جرجس", whatsapp: "   ",
                                      last_confession_date: null });
            TestHelper.addConfessor({ full_name: "دانيال", whatsapp: "01000000000",
                                      last_confession_date: "2025-03-09T20:00:00.000" }); // 0 days
            const screenState = open("/followup", "followupState", ListStatus.Loading);
            compare(names("followupList"), ["أنطون", "بطرس", "جرجس", "دانيال"]);

            const labels = ["الكل", "لم يعترف بعد", "أكثر من 60 يوم", "أكثر من 40 يوم"];
            const kept = [["أنطون", "بطرس", "جرجس", "دانيال"], ["جرجس"], ["أنطون"], ["أنطون", "بطرس"]];
            verify(find("followupTab0").activeFocus, "the selected tab takes the keyboard");
            for (let i = 0; i < 4; ++i) {
                const tab = find("followupTab" + i);
                compare(TestHelper.accessibleOf(tab).name, labels[i]);
                verify(tab.activeFocus, "tab " + i + " in turn");
                keyClick(i % 2 ? Qt.Key_Space : Qt.Key_Return);
                compare(screenState.filter, i);
                compare(names("followupList"), kept[i]);
                if (i < 3)
                    keyClick(Qt.Key_Tab);
            }
            const since = cards("followupList").map(c => find("followupSince", c).text);
            compare(since, ["آخر اعتراف منذ 68 يوم", "آخر اعتراف منذ 44 يوم"]);

            // On to the first card's button, and send.
            keyClick(Qt.Key_Tab);
            const button = find("followupWhatsApp", cards("followupList")[0]);
            verify(button.activeFocus, "the card's WhatsApp button follows the tabs");
            compare(TestHelper.accessibleOf(button).name, "إرسال تذكير واتساب إلى أنطون");
            keyClick(Qt.Key_Return);
            compare(TestHelper.openedLinks(),
                    [link("201012345678", "ابني/ابنتي الغالي/ة أنطون" + reminderTail)]);

            // The second card, a "+20" number: the digits alone.
            keyClick(Qt.Key_Tab);
            keyClick(Qt.Key_Space);
            compare(TestHelper.openedLinks()[1],
                    link("201122223333", "ابني/ابنتي الغالي/ة بطرس" + reminderTail));
        }

        function test_followupWithoutANumberAndWhenOpeningFails() {
            TestHelper.addConfessor({ full_name: "جرجس", whatsapp: "  " });
            TestHelper.addConfessor({ full_name: "مينا", whatsapp: "01012345678" });
            open("/followup", "followupState", ListStatus.Loading);
            const buttons = cards("followupList").map(c => find("followupWhatsApp", c));
            buttons[0].forceActiveFocus();
            keyClick(Qt.Key_Return);
            tryCompare(MessageBar, "text", "لا يوجد رقم واتساب لهذا المعترف");
            compare(TestHelper.openedLinks(), []);

            TestHelper.refuseLinks(true);
            buttons[1].forceActiveFocus();
            keyClick(Qt.Key_Return);
            tryVerify(() => Dialogs.current && Dialogs.current.opened);
            compare(Dialogs.current.title, "تعذر فتح واتساب");
            compare(Dialogs.current.message, "برجاء التأكد من تثبيت تطبيق واتساب على الجهاز");
            keyClick(Qt.Key_Escape);
            tryVerify(() => !Dialogs.current);
        }

        function test_followupTabThatKeepsNobody() {
            TestHelper.addConfessor({ full_name: "مينا", last_confession_date: "2025-03-01T10:00:00.000" });
            const screenState = open("/followup", "followupState", ListStatus.Loading);
            screenState.filter = 2;
            verify(find("followupEmpty").visible);
            verify(find("followupTabs").visible);
            verify(!find("followupList").visible);
        }

        function test_birthdaysFromTheKeyboard() {
            TestHelper.addConfessor({ full_name: "يوسف", whatsapp: "010-1234 5678",
                                      phone1: "01099998888", birth_date: "1990-03-10T00:00:00.000" });
            TestHelper.addConfessor({ full_name: "بطرس", whatsapp: "+20 10 5555 6666",
                                      birth_date: "2001-03-10T00:00:00.000" });
            TestHelper.addConfessor({ full_name: "مرقس", birth_date: "1990-04-10T00:00:00.000" });
            open("/birthdays", "birthdaysState", ListStatus.Loading);
            compare(names("birthdaysList"), ["بطرس", "يوسف"]);
            const second = cards("birthdaysList")[1];
            compare(find("birthdayDate", second).text, "10/3");
            compare(find("birthdayPhone", second).text, "01099998888");

            const first = find("birthdayWhatsApp", cards("birthdaysList")[0]);
            tryVerify(() => first.activeFocus, 2000, "the first greeting takes the keyboard");
            compare(TestHelper.accessibleOf(first).name, "إرسال تهنئة واتساب إلى بطرس");
            keyClick(Qt.Key_Return);
            keyClick(Qt.Key_Tab);
            verify(find("birthdayWhatsApp", cards("birthdaysList")[1]).activeFocus);
            keyClick(Qt.Key_Space);
            compare(TestHelper.openedLinks(), [
                link("201055556666", "🎉 كل سنة وأنت طيب يا بطرس" + greetingTail),
                link("201012345678", "🎉 كل سنة وأنت طيب يا يوسف" + greetingTail)]);
        }

        function test_birthdaysEmptyView() {
            TestHelper.addConfessor({ full_name: "مرقس", birth_date: "1990-04-10T00:00:00.000" });
            open("/birthdays", "birthdaysState", ListStatus.Loading);
            verify(find("birthdaysEmpty").visible);
            verify(!find("birthdaysList").visible);
        }
    }
}
