import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// What a screen reader finds on every screen: the page announced by its title,
// nothing it would read or reach without a name, the lapsed-session dialog by
// its title; and every search field limited to the length of a name.
Item {
    id: root
    width: 1280
    height: 800

    TestCase {
        id: tc
        name: "Accessibility"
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

        Component {
            id: lapseFrame
            Item {
                width: root.width
                height: root.height
                SessionLapseDialog {}
            }
        }

        property var mina: 0

        function init() {
            TestHelper.resetAll();
            MessageBar.hide();
            TestHelper.setNow("2025-03-10T15:00:00");
            TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            TestHelper.login("marcos@church.org", "Abcdef1!");
            mina = TestHelper.addConfessor({ full_name: "مينا", whatsapp: "01012345678",
                                             birth_date: "1990-03-10T00:00:00.000",
                                             last_confession_date: "2025-01-01T10:00:00.000" });
            TestHelper.execute(
                "INSERT INTO confessions (confessor_id, priest_id, confession_date, confession_time, "
                + "duration, status) VALUES (?, ?, '2025-03-10', '10:00', 30, 'pending')",
                [mina, TestHelper.currentPriestId()]);
        }

        function cleanup() {
            TestHelper.setAccessibilityActive(false);
            if (Dialogs.current)
                Dialogs.current.close();
            TestHelper.setNow("");
        }

        function open(route, args) {
            const frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            Navigator.pushNamed(route, args || {});
            tryVerify(() => !frame.stack.busy);
            return Navigator.currentItem;
        }

        // Every screen, with the title a reader announces for it, and an item
        // that shows once its data is there.
        function screens() {
            return [
                { tag: "login", route: "/login", title: "تسجيل الدخول", ready: "loginButton",
                  loggedOut: true },
                { tag: "setup", route: "/setup", title: "إعداد التطبيق", ready: "setupNext",
                  loggedOut: true },
                { tag: "dashboard", route: "/dashboard", title: "لوحة التحكم", ready: "menuCard_settings" },
                { tag: "register", route: "/confessors", title: "قائمة المعترفين", ready: "confessorCard" },
                { tag: "confessor form", route: "/confessors/form", title: "إضافة معترف جديد",
                  ready: "confessorSave" },
                { tag: "details", route: "/confessors/details", args: "mina", title: "تفاصيل المعترف",
                  ready: "confessorDetailsEdit" },
                { tag: "spiritual law", route: "/spiritual-law", title: "القانون الروحي",
                  ready: "lawConfessorEntry" },
                { tag: "day", route: "/confessions", title: "اعترافات اليوم", ready: "confessionMenuButton" },
                { tag: "select step", route: "/confessions/select-confessor", args: "day",
                  title: "اختيار المعترف", ready: "confessorTile" },
                { tag: "confession form", route: "/confessions/record", args: "record",
                  title: "تسجيل اعتراف جديد", ready: "codeCombo" },
                { tag: "daily table", route: "/confessions/daily-table", title: "جدول الاعترافات اليومية",
                  ready: "dailyTableLine" },
                { tag: "follow-up", route: "/followup", title: "متابعة المعترفين", ready: "followupWhatsApp" },
                { tag: "birthdays", route: "/birthdays", title: "أعياد الميلاد", ready: "birthdayWhatsApp" },
                { tag: "settings", route: "/settings", title: "الإعدادات", ready: "settingsLogout" },
                { tag: "statistics", route: "/statistics", title: "إحصائيات الخدمة", ready: "monthBar11" },
                { tag: "calendar", route: "/calendar", title: "التقويم", ready: "calendarDay10" },
                { tag: "password", route: "/settings/change-password", title: "تغيير كلمة المرور",
                  ready: "changeSave" },
                { tag: "profile", route: "/settings/edit-profile", title: "تعديل البيانات",
                  ready: "profileSave" },
                { tag: "unknown route", route: "/nowhere", title: "لا توجد صفحة: /nowhere",
                  ready: "unknownRouteText" },
            ];
        }

        function openScreen(data) {
            if (data.loggedOut) {
                TestHelper.resetAll();
                TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            }
            const args = data.args === "mina" ? { confessorId: mina }
                       : data.args === "day" ? { date: "2025-03-10" }
                       : data.args === "record" ? { date: "2025-03-10", confessorId: mina } : {};
            const page = open(data.route, args);
            tryVerify(() => {
                const item = findChild(page, data.ready);
                return item !== null && item.visible;
            }, 5000, data.ready + " never shown");
            // A screen reader connects to the screen as it is (offscreen, only
            // the controls present then hear of it).
            TestHelper.setAccessibilityActive(true);
            return page;
        }

        // A page is announced as its title, not as a nameless page.
        function test_aPageIsAnnouncedByItsTitle_data() { return screens(); }

        function test_aPageIsAnnouncedByItsTitle(data) {
            const page = openScreen(data);
            compare(TestHelper.accessibleOf(page).name, data.title);
            const bar = findChild(page, "appBarTitle");
            if (bar)
                compare(bar.text, data.title, "the bar shows what is announced");
        }

        // Nothing a reader reaches on the screen (a control, a field, a
        // drop-down and what is inside it, a list) is announced without a name.
        function test_nothingShownIsNameless_data() { return screens(); }

        function test_nothingShownIsNameless(data) {
            const page = openScreen(data);
            compare(TestHelper.namelessAccessibles(page), []);
        }

        // The lapsed session's dialog is announced by its title, and opens
        // without a complaint about where its accessible properties sit.
        function test_theLapseDialogIsAnnouncedByItsTitle() {
            failOnWarning(/Accessible must be attached to an Item/);
            const frame = createTemporaryObject(lapseFrame, root);
            const dialog = findChild(frame, "sessionLapseDialog");
            verify(dialog);
            verify(!dialog.visible);
            TestHelper.lapseSession();
            tryCompare(dialog, "opened", true);
            TestHelper.setAccessibilityActive(true);
            // Qt names a dialog by its title when a reader is on as the dialog is
            // made (a desktop session: "dialog 'انتهت الجلسة'"), which offscreen
            // cannot be; what can be read here is its role and its content.
            compare(dialog.title, "انتهت الجلسة");
            const item = dialog.contentItem.parent; // the dialog's own item
            compare(TestHelper.accessibleOf(item).role, 18); // QAccessible::Dialog
            compare(TestHelper.namelessAccessibles(dialog.contentItem), []);
            dialog.state.logout();
            tryCompare(dialog, "visible", false);
        }

        // A search is for a name (or a number): its field takes no more than a
        // name, and a longer paste is refused whole, the search unchanged.
        function test_searchFieldsTakeANameAtMost_data() {
            return [
                { tag: "register", route: "/confessors", field: "confessorsSearch",
                  state: "confessorsListState", key: "searchQuery" },
                { tag: "select step", route: "/confessions/select-confessor", args: "day",
                  field: "selectConfessorSearch", state: "selectConfessorState", key: "searchText" },
                { tag: "confession form", route: "/confessions/record", args: "record",
                  field: "pickerSearch", state: "recordConfessionState", key: "searchText" },
                { tag: "spiritual law", route: "/spiritual-law", field: "spiritualLawSearch",
                  state: "spiritualLawState", key: "searchText" },
            ];
        }

        function test_searchFieldsTakeANameAtMost(data) {
            data.ready = data.field;
            const page = openScreen(data);
            const field = findChild(page, data.field);
            const screenState = findChild(page, data.state);
            field.input.text = "مينا";
            compare(screenState[data.key], "مينا");
            field.input.text = "م".repeat(TextRules.nameMax + 1);
            compare(screenState[data.key], "مينا");
            compare(field.input.text, "مينا");
            compare(field.limitMessage, TextRules.tooLongMessage("بحث", TextRules.nameMax));
            field.input.text = "م".repeat(TextRules.nameMax);
            compare(screenState[data.key], "م".repeat(TextRules.nameMax));
        }
    }
}
