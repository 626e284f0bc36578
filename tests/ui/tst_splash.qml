import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// The first screen: where a run goes after it, from what the secure store and
// the database hold, and that it never stays on the navigation stack.
Item {
    id: root
    width: 1024
    height: 700

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    StackView {
        id: stack
        anchors.fill: parent
    }

    TestCase {
        name: "SplashScreen"
        when: windowShown

        function init() {
            stack.clear(StackView.Immediate)
            TestHelper.resetAll()
            Navigator.stack = stack
        }

        function cleanup() {
            stack.clear(StackView.Immediate)
        }

        // Opens the "/" route as the window does, with a shorter wait if given.
        function openSplash(delayMs) {
            const route = AppRoutes.route("/")
            const properties = Object.assign({}, route.properties)
            if (delayMs !== undefined)
                properties.delayMs = delayMs
            const splash = Navigator.push(route.url, properties)
            verify(splash)
            compare(splash.objectName, "splashScreen")
            return splash
        }

        // Waits until `name`'s page is the only page on the stack.
        function verifyOnlyPageIs(name) {
            const route = AppRoutes.route(name)
            const url = route.url.toString()
            tryVerify(() => !stack.busy && stack.depth === 1
                      && TestHelper.sourceUrl(stack.currentItem) === url, 5000,
                      "expected the page of " + name + " alone on the stack, got "
                      + TestHelper.sourceUrl(stack.currentItem) + " of " + stack.depth)
            // A name without a screen yet shows the "no such page" page for it.
            if (route.properties.routeName !== undefined) {
                compare(stack.currentItem.routeName, name)
                compare(findChild(stack.currentItem, "unknownRouteText").text,
                        "لا توجد صفحة: " + name)
            }
        }

        function test_showsItsNameForTwoSecondsThenTheSetup() {
            const splash = openSplash() // the real two seconds
            compare(findChild(splash, "splashTitle").text, "تطبيق قلفورا")
            compare(findChild(splash, "splashSubtitle").text, "الكنيسة القبطية الأرثوذكسية")
            // Read off the interface thread while the logo fades in.
            tryCompare(findChild(splash, "splashLogo"), "status", Image.Ready)
            verify(findChild(splash, "splashSpinner").running)

            wait(1500)
            compare(stack.depth, 1)
            compare(stack.currentItem, splash)

            verifyOnlyPageIs("/setup")
            verify(!TestHelper.isLoggedIn())
        }

        // A folder where the file belongs: the splash says so, names the path,
        // and "إعادة المحاولة" from the keyboard tries the whole start again.
        function test_aFileThatCannotBeUsedIsNamedAndRetried() {
            TestHelper.putFolderAtDatabasePath(true)
            const splash = openSplash(20)
            const problem = findChild(splash, "splashProblem")
            tryCompare(problem, "visible", true, 5000)
            verify(!findChild(splash, "splashSpinner").visible)
            compare(findChild(splash, "splashProblemTitle").text, "تعذر فتح قاعدة البيانات")
            verify(findChild(splash, "splashProblemText").text.indexOf("مجلد") >= 0)
            compare(findChild(splash, "splashProblemPath").text,
                    "مسار الملف: \u2066" + TestHelper.databasePath() + "\u2069")
            verify(!findChild(splash, "splashProblemHint").visible)
            const retry = findChild(splash, "splashRetry")
            compare(retry.text, "إعادة المحاولة")
            compare(retry.Accessible.name, "إعادة المحاولة")
            tryVerify(() => retry.activeFocus)
            wait(100)
            compare(stack.depth, 1)
            compare(stack.currentItem, splash)

            TestHelper.putFolderAtDatabasePath(false)
            keyClick(Qt.Key_Space)
            verifyOnlyPageIs("/setup")
        }

        // With an account in the file, whatever is not a restorable session
        // leads to the login screen.
        function test_destination_data() {
            return [
                { tag: "nothing stored", stored: "", owner: "", priest: false,
                  route: "/login", storedAfter: null },
                { tag: "stored id without a row", stored: "42", owner: "yousef@church.org",
                  priest: false, route: "/login", storedAfter: null },
                { tag: "stored session of a priest", stored: "priest", owner: "yousef@church.org",
                  priest: true, route: "/dashboard", storedAfter: "priest" },
                { tag: "stored id of a priest without its owner", stored: "priest", owner: "",
                  priest: false, route: "/login", storedAfter: null },
                { tag: "stored id of another priest's address", stored: "priest",
                  owner: "other@church.org", priest: false, route: "/login", storedAfter: null },
                { tag: "stored id that is not a number", stored: "abc", owner: "yousef@church.org",
                  priest: false, route: "/login", storedAfter: null },
            ]
        }

        function test_destination(data) {
            const id = TestHelper.addPriest("القس يوسف", "yousef@church.org", "Strong1pass")
            const stored = data.stored === "priest" ? String(id) : data.stored
            if (stored !== "")
                TestHelper.storeCurrentPriestId(stored)
            if (data.owner !== "")
                TestHelper.storeSessionOwner(data.owner)

            openSplash(20)
            verifyOnlyPageIs(data.route)

            compare(TestHelper.isLoggedIn(), data.priest)
            compare(TestHelper.isSessionRunning(), data.priest)
            if (data.priest)
                compare(TestHelper.currentPriestId(), id)
            const expectedStored = data.storedAfter === "priest" ? String(id) : data.storedAfter
            const storedNow = TestHelper.storedCurrentPriestId()
            compare(storedNow === undefined ? null : storedNow, expectedStored)
        }
    }
}
