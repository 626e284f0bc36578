import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// The dashboard as the priest sees it: the figures of his register, kept live
// while it stays open, the cards that lead on, and logout.
Item {
    id: root
    width: 1280
    height: 800

    TestCase {
        id: tc
        name: "DashboardScreen"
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
                    anchors.fill: parent
                }
            }
        }

        property var frame: null

        function init() {
            TestHelper.resetAll();
            TestHelper.setNow("2025-03-07T10:00:00");
            TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            TestHelper.login("marcos@church.org", "Abcdef1!");
        }

        function cleanup() {
            if (Dialogs.current)
                Dialogs.current.close();
            TestHelper.setNow("");
        }

        function find(name) {
            const item = findChild(Navigator.currentItem, name);
            verify(item, "no item named " + name);
            return item;
        }

        // The dashboard alone on the stack (or above `below`), showing figures.
        function openDashboard(below) {
            frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            if (below)
                Navigator.pushNamed(below);
            Navigator.pushNamed("/dashboard");
            tryVerify(() => !frame.stack.busy);
            compare(Navigator.currentItem.objectName, "dashboardScreen");
            tryVerify(() => find("dashboardBody").visible, 5000);
            return Navigator.currentItem;
        }

        // Scrolls the body so that `item` is in the window.
        function reveal(item) {
            const flick = find("dashboardBody").contentItem;
            const inView = item.mapToItem(flick, 0, 0).y;
            flick.contentY = Math.max(0, Math.min(flick.contentY + inView - 16,
                                                  flick.contentHeight - flick.height));
            wait(50);
            const top = item.mapToItem(flick, 0, 0).y;
            verify(top >= 0 && top + item.height <= flick.height, "not in view: " + top);
        }

        function insertBooking(name, time) {
            const priest = TestHelper.currentPriestId();
            TestHelper.execute(
                "INSERT INTO confessors (priest_id, full_name, age, phone1, whatsapp, address, "
                + "marital_status, occupation, joined_date) VALUES (?, ?, 30, '0100', '0100', "
                + "'شبرا', 'single', 'مهندس', '2020-01-01T00:00:00.000')", [priest, name]);
            const confessor = TestHelper.query("SELECT max(id) AS id FROM confessors")[0].id;
            TestHelper.execute(
                "INSERT INTO confessions (confessor_id, priest_id, confession_date, "
                + "confession_time, status) VALUES (?, ?, '2025-03-07', ?, 'pending')",
                [confessor, priest, time]);
        }

        function test_emptyRegisterShowsZeros() {
            openDashboard();
            for (const name of ["statConfessors", "statConfessions", "statPending", "statMissed",
                                "overviewDifficult", "overviewNoConfession", "overviewFollowup"])
                tryCompare(find(name), "text", "0");
            compare(find("scheduleChip").text, "0 اعتراف");
            compare(find("dashboardPriestName").text, "القس مرقس");
            compare(find("dashboardChurch").text, "كنيسة مارمرقس");
            compare(find("dashboardDate").text, "2025-3-7");
            compare(find("dashboardLogo").status, Image.Ready);
            compare(find("dashboardPicture").status, Image.Ready);
            verify(!find("dashboardLoading").visible);
            verify(!find("dashboardError").visible);
        }

        // The picture's corners are rounded off into the page; its edges between
        // the corners show the picture itself.
        function test_pictureCornersAreRounded() {
            openDashboard();
            const picture = find("dashboardPicture");
            tryCompare(picture, "status", Image.Ready);
            waitForRendering(picture);
            // The whole window: an item's own grab is not placed reliably by
            // the software renderer the tests run on.
            const shown = grabImage(root);
            const origin = picture.mapToItem(root, 0, 0);
            const w = picture.width, h = picture.height;
            function near(x, y) {
                const a = shown.pixel(origin.x + x, origin.y + y), b = Theme.pageBackground;
                return Math.abs(a.r - b.r) < 0.02 && Math.abs(a.g - b.g) < 0.02
                    && Math.abs(a.b - b.b) < 0.02;
            }
            for (const [x, y] of [[1, 1], [w - 2, 1], [1, h - 2], [w - 2, h - 2]])
                verify(near(x, y), "corner not rounded at " + x + "," + y);
            for (const [x, y] of [[w / 2, 1], [1, h / 2], [w / 2, h - 2], [w - 2, h / 2],
                                  [8, 8], [w - 9, h - 9]])
                verify(!near(x, y), "picture covered at " + x + "," + y);
        }

        function test_aBookingWrittenBehindTheScreenAppears() {
            openDashboard();
            tryCompare(find("scheduleChip"), "text", "0 اعتراف");
            insertBooking("مينا", "09:00");
            // Within about a second, without leaving the screen.
            tryCompare(find("scheduleChip"), "text", "1 اعتراف", 2500);
            compare(find("statConfessors").text, "1");
            compare(find("statConfessions").text, "1");
            compare(find("statPending").text, "1");
            compare(find("overviewNoConfession").text, "1");
        }

        function test_menuCardsInOrderWithTheirSubtitles() {
            const page = openDashboard();
            const titles = ["المعترفين", "الاعترافات", "الافتقاد", "الإعدادات", "أعياد الميلاد",
                            "القانون الروحي"];
            const cards = ["confessors", "confessions", "followup", "settings", "birthdays",
                           "spiritualLaw"];
            let previous = null;
            for (let i = 0; i < cards.length; ++i) {
                const card = find("menuCard_" + cards[i]);
                compare(card.text, titles[i]);
                compare(find("menuSubtitle_" + cards[i]).text, "إدارة " + titles[i]);
                // Right to left: each card is left of the one before it, or on a lower row.
                if (previous) {
                    const a = previous.mapToItem(page, 0, 0), b = card.mapToItem(page, 0, 0);
                    verify(b.y > a.y || (b.y === a.y && b.x < a.x), "card " + i + " out of order");
                }
                previous = card;
            }
        }

        // After the six, the two that show the year: the same style, a subtitle
        // that says they show.
        function test_theYearsCardsFollowTheSix() {
            const page = openDashboard();
            let previous = find("menuCard_spiritualLaw");
            for (const entry of [{ card: "statistics", title: "الإحصائيات" },
                                 { card: "calendar", title: "التقويم" }]) {
                const card = find("menuCard_" + entry.card);
                compare(card.text, entry.title);
                compare(find("menuSubtitle_" + entry.card).text, "عرض " + entry.title);
                compare(card.width, previous.width);
                compare(card.height, previous.height);
                const a = previous.mapToItem(page, 0, 0), b = card.mapToItem(page, 0, 0);
                verify(b.y > a.y || (b.y === a.y && b.x < a.x), entry.card + " out of order");
                previous = card;
            }
        }

        // The dashboard watches the figures: they run while it exists, and stop with it.
        function test_figuresRunWhileTheDashboardExists() {
            openDashboard();
            const stats = find("dashboardState").figures;
            verify(stats.isWatched);
            compare(stats.status, Provider.Data);
            Navigator.pushReplacementNamed("/setup");
            tryVerify(() => !frame.stack.busy);
            tryVerify(() => !stats.isWatched);
        }

        function test_cardsOpenTheirScreens_data() {
            return [
                { tag: "schedule", item: "scheduleCard", route: "/confessions/daily-table" },
                { tag: "confessors", item: "menuCard_confessors", route: "/confessors" },
                { tag: "confessions", item: "menuCard_confessions", route: "/confessions" },
                { tag: "follow-up", item: "menuCard_followup", route: "/followup" },
                { tag: "settings", item: "menuCard_settings", route: "/settings" },
                { tag: "birthdays", item: "menuCard_birthdays", route: "/birthdays" },
                { tag: "spiritual law", item: "menuCard_spiritualLaw", route: "/spiritual-law" },
                { tag: "statistics", item: "menuCard_statistics", route: "/statistics" },
                { tag: "calendar", item: "menuCard_calendar", route: "/calendar" },
            ];
        }

        function test_cardsOpenTheirScreens(data) {
            const dashboard = openDashboard();
            const destination = AppRoutes.route(data.route);
            const card = find(data.item);
            reveal(card);
            mouseClick(card);
            tryVerify(() => Navigator.depth === 2 && !Navigator.stack.busy);
            compare(TestHelper.sourceUrl(Navigator.currentItem), String(destination.url));
            // A screen still to come: the "no such page" page under the route's name.
            if (destination.properties.routeName !== undefined)
                compare(findChild(Navigator.currentItem, "unknownRouteText").text,
                        "لا توجد صفحة: " + data.route);
            // Pushed on top: back returns to the dashboard.
            verify(Navigator.pop());
            tryVerify(() => !Navigator.stack.busy);
            compare(Navigator.currentItem, dashboard);
        }

        function test_logoutAnsweredNoChangesNothing_data() {
            return [
                { tag: "إلغاء", how: "button" },
                { tag: "dismissed", how: "escape" },
            ];
        }

        function test_logoutAnsweredNoChangesNothing(data) {
            const dashboard = openDashboard("/setup");
            mouseClick(find("dashboardLogout"));
            tryVerify(() => Dialogs.current && Dialogs.current.opened);
            const dialog = Dialogs.current;
            compare(dialog.title, "تسجيل الخروج");
            compare(dialog.message, "هل أنت متأكد من رغبتك في تسجيل الخروج؟");
            const no = findChild(dialog, "confirmDialogNo");
            compare(no.text, "إلغاء");
            compare(findChild(dialog, "confirmDialogYes").text, "تسجيل الخروج");
            if (data.how === "button")
                mouseClick(no);
            else
                keyClick(Qt.Key_Escape);
            tryVerify(() => Dialogs.current === null);
            wait(300);
            verify(TestHelper.isLoggedIn());
            verify(TestHelper.isSessionRunning());
            compare(Navigator.depth, 2);
            compare(Navigator.currentItem, dashboard);
            verify(find("dashboardBody").visible);
        }

        function test_afterLogoutTheLoginScreenIsTheOnlyRoute() {
            openDashboard("/setup");
            compare(Navigator.depth, 2);
            mouseClick(find("dashboardLogout"));
            tryVerify(() => Dialogs.current && Dialogs.current.opened);
            mouseClick(findChild(Dialogs.current, "confirmDialogYes"));
            tryVerify(() => Navigator.currentItem && Navigator.currentItem.objectName === "loginScreen"
                      && !Navigator.stack.busy, 10000);
            compare(Navigator.depth, 1);
            verify(!Navigator.pop());
            verify(!TestHelper.isLoggedIn());
            compare(TestHelper.storedCurrentPriestId(), undefined);
        }

        // A failed pass: the error where the figures are, the last figures kept
        // (faded), the menu usable; the next good pass clears it by itself.
        function test_aFailedPassShowsItsErrorInPlaceOfTheFiguresOnly() {
            openDashboard();
            insertBooking("مينا", "09:00");
            tryCompare(find("statConfessors"), "text", "1", 2500);
            TestHelper.execute("ALTER TABLE confessions RENAME TO confessions_elsewhere");
            const error = find("dashboardError");
            tryCompare(error, "visible", true, 3000);
            compare(error.text, "خطأ: no such table: confessions");
            verify(find("dashboardBody").visible);
            verify(find("dashboardCounts").visible);
            verify(find("dashboardCounts").opacity < 1);
            compare(find("statConfessors").text, "1");
            const logout = find("dashboardLogout");
            verify(logout.visible && logout.enabled);

            // The menu still leads on.
            const card = find("menuCard_confessors");
            reveal(card);
            mouseClick(card);
            tryVerify(() => Navigator.depth === 2 && !Navigator.stack.busy);
            verify(Navigator.pop());
            tryVerify(() => !Navigator.stack.busy);

            TestHelper.execute("ALTER TABLE confessions_elsewhere RENAME TO confessions");
            tryCompare(error, "visible", false, 3000);
            compare(find("dashboardCounts").opacity, 1);
        }
    }
}
