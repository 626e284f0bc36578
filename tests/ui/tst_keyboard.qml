import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// Every control a person activates, on every screen, focused and pressed with
// Return once, or pressed once by a screen reader: what it does happens exactly
// once (a screen opened or closed, a dialog or menu shown, a choice made or
// undone, a row written, a message shown, a link opened), never twice and never
// not at all.
Item {
    id: root
    width: 1280
    height: 800

    TestCase {
        id: tc
        name: "KeyboardActivation"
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

        // Screens shown on the stack (opened, replaced or closed) and shared
        // dialogs opened, since the frame was made.
        property int navigations: 0
        property int dialogs: 0

        Connections {
            target: Navigator.stack
            function onCurrentItemChanged() { tc.navigations += 1; }
        }
        Connections {
            target: Dialogs
            function onCurrentChanged() { if (Dialogs.current) tc.dialogs += 1; }
        }

        SignalSpy { id: spy }

        property var mina: 0

        function init() {
            TestHelper.resetAll();
            MessageBar.hide();
            spy.clear();
            spy.target = null;
            TestHelper.setNow("2025-03-10T15:00:00");
            TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            TestHelper.login("marcos@church.org", "Abcdef1!");
            mina = TestHelper.addConfessor({ full_name: "مينا", whatsapp: "01012345678",
                                             birth_date: "1990-03-10T00:00:00.000",
                                             last_confession_date: "2025-01-01T10:00:00.000" });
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

        function book(date, time) {
            TestHelper.execute(
                "INSERT INTO confessions (confessor_id, priest_id, confession_date, confession_time, "
                + "duration, status) VALUES (?, ?, ?, ?, 30, 'pending')",
                [mina, TestHelper.currentPriestId(), date, time]);
        }

        // Opens `route` on a fresh stack, on top of `below` when given, and waits
        // until `ready` (an object name) is on the screen.
        function open(route, args, below) {
            const frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            if (below)
                Navigator.pushNamed(below);
            Navigator.pushNamed(route, args || {});
            tryVerify(() => !frame.stack.busy);
            navigations = 0;
            dialogs = 0;
            return frame;
        }

        // The first item named `name` that is on the screen.
        function shown(name, from) {
            let item = null;
            tryVerify(() => {
                item = findChild(from || Navigator.currentItem, name);
                return item !== null && item.visible;
            }, 5000, name + " never shown");
            return item;
        }

        // The nearest item above `item` that has `member` (a card's signal).
        function above(item, member) {
            for (let up = item.parent; up; up = up.parent) {
                if (up[member] !== undefined)
                    return up;
            }
            fail("nothing above " + item.objectName + " has " + member);
        }

        function spyOn(target, signalName) {
            spy.clear();
            spy.target = target;
            spy.signalName = signalName;
            return () => spy.count;
        }

        function openPopup(name) {
            const popup = find(name);
            return () => popup.opened ? 1 : 0;
        }

        function rows(table) {
            return () => TestHelper.query("SELECT count(*) AS n FROM " + table)[0].n;
        }

        function state(name) { return find(name); }

        // Each case: the screen (`route`, `args`, `below`), `prepare()` run there,
        // the control's name (looked up in `within` when given), and what to
        // count: "navigation", "dialog", "message", "link", or a counter made by
        // `effect(control)` for the control's own effect.
        function test_returnActivatesOnce_data() {
            const cases = [];
            for (const card of ["confessors", "confessions", "followup", "settings", "birthdays",
                                "spiritualLaw", "statistics", "calendar"])
                cases.push({ tag: "dashboard card " + card, route: "/dashboard",
                             control: "menuCard_" + card, count: "navigation" });
            cases.push(
                { tag: "dashboard schedule card", route: "/dashboard", control: "scheduleCard",
                  count: "navigation" },
                { tag: "dashboard logout", route: "/dashboard", control: "dashboardLogout",
                  count: "dialog" },

                { tag: "register card", route: "/confessors", control: "confessorCard",
                  count: "navigation" },
                { tag: "register card menu", route: "/confessors", control: "confessorMenuButton",
                  effect: (c) => spyOn(above(c, "menuRequested"), "menuRequested") },
                { tag: "register menu edit", route: "/confessors", control: "confessorMenuEdit",
                  prepare: () => tc.openMenu("confessorMenuButton", "confessorMenu"),
                  within: "confessorMenu", count: "navigation" },
                { tag: "register menu delete", route: "/confessors", control: "confessorMenuDelete",
                  prepare: () => tc.openMenu("confessorMenuButton", "confessorMenu"),
                  within: "confessorMenu", count: "dialog" },
                { tag: "register add", route: "/confessors", control: "confessorsAddButton",
                  count: "navigation" },
                { tag: "register workbook", route: "/confessors", control: "confessorsDownloadExcel",
                  prepare: () => tc.shown("confessorCard"), count: "message" },
                { tag: "back", route: "/confessors", below: "/dashboard", control: "appBarBack",
                  count: "navigation" },

                { tag: "form birth date", route: "/confessors/form", control: "confessorBirthDateCard",
                  count: "dialog" },
                { tag: "form joined date", route: "/confessors/form", control: "confessorJoinedDate",
                  count: "dialog" },
                { tag: "form deacon box", route: "/confessors/form", control: "confessorIsDeacon",
                  effect: () => () => tc.state("confessorFormState").isDeacon ? 1 : 0 },
                { tag: "form cancel", route: "/confessors/form", below: "/confessors",
                  control: "confessorCancel", count: "navigation" },
                { tag: "form save", route: "/confessors/form", below: "/confessors",
                  control: "confessorSave",
                  prepare: () => {
                      const s = tc.state("confessorFormState");
                      s.fullName = "بطرس";
                      s.age = "30";
                      s.phone1 = "01099998888";
                  },
                  effect: () => tc.rows("confessors") },

                { tag: "details edit", route: "/confessors/details", args: "mina",
                  control: "confessorDetailsEdit", count: "navigation" },

                { tag: "law entry", route: "/spiritual-law", control: "lawConfessorEntry",
                  effect: () => () => tc.state("spiritualLawState").selectedId === tc.mina ? 1 : 0 },
                { tag: "law hour", route: "/spiritual-law", control: "hourChip_0",
                  prepare: () => tc.pickLawConfessor(),
                  effect: () => () => tc.state("spiritualLawState").chosenHours.length },
                { tag: "law switch", route: "/spiritual-law", control: "lawFast",
                  prepare: () => tc.pickLawConfessor(),
                  effect: () => () => tc.state("spiritualLawState").fastWedFri ? 1 : 0 },
                { tag: "law save", route: "/spiritual-law", control: "lawSave",
                  prepare: () => tc.pickLawConfessor(), effect: () => tc.rows("spiritual_laws") },
                { tag: "law send", route: "/spiritual-law", control: "lawSend",
                  prepare: () => tc.pickLawConfessor(), count: "link" },

                { tag: "day date", route: "/confessions", control: "confessionsDate",
                  booked: true, count: "dialog" },
                { tag: "day card menu", route: "/confessions", control: "confessionMenuButton",
                  booked: true,
                  effect: (c) => spyOn(above(c, "menuRequested"), "menuRequested") },
                { tag: "day menu edit", route: "/confessions", control: "confessionMenuEdit",
                  prepare: () => tc.openMenu("confessionMenuButton", "confessionMenu"),
                  within: "confessionMenu", booked: true, count: "navigation" },
                { tag: "day menu delete", route: "/confessions", control: "confessionMenuDelete",
                  prepare: () => tc.openMenu("confessionMenuButton", "confessionMenu"),
                  within: "confessionMenu", booked: true, count: "dialog" },
                { tag: "day add", route: "/confessions", control: "confessionsAddButton",
                  count: "navigation" },

                { tag: "step tile", route: "/confessions/select-confessor", args: "day",
                  control: "confessorTile",
                  effect: () => () => tc.state("selectConfessorState").chosenId === tc.mina ? 1 : 0 },
                { tag: "step continue", route: "/confessions/select-confessor", args: "day",
                  control: "selectConfessorContinue",
                  prepare: () => {
                      const s = tc.state("selectConfessorState");
                      tryCompare(s, "status", ListStatus.Ready);
                      s.pick(tc.mina);
                      tryVerify(() => s.hasResult && !s.checking);
                  },
                  count: "navigation" },

                { tag: "record picker row", route: "/confessions/record", args: "day",
                  control: "pickerTile",
                  effect: () => () => tc.state("recordConfessionState").confessorId === tc.mina ? 1 : 0 },
                { tag: "record time", route: "/confessions/record", args: "record",
                  control: "timeBox", count: "dialog" },
                { tag: "record quick note", route: "/confessions/record", args: "record",
                  control: "quickNote",
                  effect: () => () => tc.state("recordConfessionState").selectedQuickNotes.length },
                { tag: "record cancel", route: "/confessions/record", args: "record",
                  below: "/confessions", control: "recordCancel", count: "navigation" },
                { tag: "record save", route: "/confessions/record", args: "record",
                  below: "/confessions", control: "recordSave",
                  prepare: () => { tc.state("recordConfessionState").duration = "20"; },
                  effect: () => tc.rows("confessions") },

                { tag: "table print", route: "/confessions/daily-table", control: "dailyTablePrint",
                  booked: true, count: "message" },
                { tag: "table workbook", route: "/confessions/daily-table", control: "dailyTableExcel",
                  booked: true, count: "message" },

                { tag: "statistics bar", route: "/statistics", control: "monthBar11",
                  count: "navigation" },
                { tag: "statistics state bar", route: "/statistics", control: "stateBar11",
                  count: "navigation" },
                { tag: "statistics print", route: "/statistics", control: "statisticsPrint",
                  count: "message" },
                { tag: "calendar day", route: "/calendar", control: "calendarDay10",
                  count: "navigation" },
                { tag: "calendar next month", route: "/calendar", control: "calendarNext",
                  effect: () => { const s = tc.state("calendarState"), m = s.month;
                                  return () => s.month !== m ? 1 : 0; } },
                { tag: "calendar previous month", route: "/calendar", control: "calendarPrevious",
                  effect: () => { const s = tc.state("calendarState"), m = s.month;
                                  return () => s.month !== m ? 1 : 0; } },

                { tag: "follow-up tab", route: "/followup", control: "followupTab1",
                  effect: () => () => tc.state("followupState").filter === 1 ? 1 : 0 },
                { tag: "follow-up message", route: "/followup", control: "followupWhatsApp",
                  count: "link" },
                { tag: "birthday message", route: "/birthdays", control: "birthdayWhatsApp",
                  count: "link" },

                { tag: "settings profile", route: "/settings", control: "settingsCard_editProfile",
                  count: "navigation" },
                { tag: "settings password", route: "/settings", control: "settingsCard_changePassword",
                  count: "navigation" },
                { tag: "settings privacy", route: "/settings", control: "settingsCard_privacy",
                  effect: () => tc.openPopup("settingsPrivacyDialog") },
                { tag: "settings about", route: "/settings", control: "settingsCard_about",
                  effect: () => tc.openPopup("settingsContactDialog") },
                { tag: "settings logout", route: "/settings", control: "settingsLogout",
                  effect: () => tc.openPopup("settingsLogoutDialog") },
                { tag: "settings logout no", route: "/settings", control: "settingsLogoutNo",
                  prepare: () => tc.showPopup("settingsLogoutDialog"),
                  effect: () => { const p = tc.find("settingsLogoutDialog");
                                  return () => p.visible ? 0 : 1; } },
                { tag: "password eye", route: "/settings/change-password", control: "changeNewEye",
                  effect: () => () => tc.state("changePasswordState").newHidden ? 0 : 1 },
                { tag: "profile save", route: "/settings/edit-profile", control: "profileSave",
                  effect: () => tc.openPopup("editProfileDone") },

                { tag: "login eye", route: "/login", loggedOut: true, control: "loginPasswordEye",
                  effect: () => () => tc.state("loginState").passwordVisible ? 1 : 0 },
                { tag: "login new user", route: "/login", loggedOut: true, control: "loginNewUser",
                  count: "navigation" },
                { tag: "login", route: "/login", loggedOut: true, control: "loginButton",
                  prepare: () => {
                      const s = tc.state("loginState");
                      s.email = "marcos@church.org";
                      s.password = "Abcdef1!";
                  },
                  count: "navigation" },
                { tag: "setup to login", route: "/setup", loggedOut: true, control: "setupLoginButton",
                  count: "navigation" });
            return cases;
        }

        function openMenu(buttonName, menuName) {
            mouseClick(shown(buttonName));
            tryCompare(find(menuName), "opened", true);
        }

        function showPopup(name) {
            const popup = find(name);
            popup.open();
            tryCompare(popup, "opened", true);
        }

        function pickLawConfessor() {
            const s = state("spiritualLawState");
            tryCompare(s, "status", ListStatus.Ready);
            s.select(mina);
            tryVerify(() => s.hasSelection && !s.lawLoading);
        }

        function test_returnActivatesOnce(data) { activateOnce(data, false); }

        // A screen reader's press (the accessible press action) does the same,
        // once: on Qt's own switches, boxes and menu entries too.
        function test_aReaderPressActivatesOnce_data() { return test_returnActivatesOnce_data(); }
        function test_aReaderPressActivatesOnce(data) { activateOnce(data, true); }

        function activateOnce(data, byReader) {
            if (data.loggedOut) {
                TestHelper.resetAll();
                TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            }
            if (data.booked)
                book("2025-03-10", "10:00");
            const args = data.args === "mina" ? { confessorId: mina }
                       : data.args === "day" ? { date: "2025-03-10" }
                       : data.args === "record" ? { date: "2025-03-10", confessorId: mina } : {};
            open(data.route, args, data.below);
            if (data.prepare)
                data.prepare();
            const control = shown(data.control, data.within ? find(data.within) : undefined);
            const counters = {
                navigation: () => tc.navigations,
                dialog: () => tc.dialogs,
                message: () => MessageBar.serial,
                link: () => TestHelper.openedLinks().length,
            };
            const count = data.count ? counters[data.count] : data.effect(control);
            const before = count();
            const others = {};
            for (const key in counters)
                others[key] = counters[key]();

            if (byReader) {
                // A reader connects to the screen as it is.
                TestHelper.setAccessibilityActive(true);
                verify(TestHelper.pressAccessibly(control), data.control + " offers a reader no press");
            } else {
                control.forceActiveFocus();
                verify(control.activeFocus, data.control + " takes the keyboard");
                keyClick(Qt.Key_Return);
            }

            tryVerify(() => count() - before >= 1, 5000,
                      data.control + " did nothing; the bar says: " + MessageBar.text);
            // Whatever it started has finished: the stack, the screen, the dialogs.
            tryVerify(() => !Navigator.stack.busy);
            const screen = Navigator.currentItem.screenState;
            if (screen)
                tryVerify(() => !screen.busy);
            compare(count() - before, 1, data.control + " ran more than once");
            if (data.count !== "navigation" && data.count !== undefined)
                compare(tc.navigations, others.navigation, "no screen opened beside it");
        }
    }
}
