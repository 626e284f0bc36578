import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// The setup wizard and the login screen as the priest uses them: typing, pressing
// the buttons, reading the message bar and where the navigation lands.
Item {
    id: root
    width: 1280
    height: 800

    TestCase {
        id: tc
        name: "AccountScreens"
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

        SignalSpy { id: messages; signalName: "message" }

        function init() {
            TestHelper.resetAll();
            MessageBar.hide();
            messages.clear();
        }

        function open(route) {
            const frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            Navigator.pushNamed(route);
            tryVerify(() => !frame.stack.busy);
            wait(400); // the wizard's pages settle into place
            return frame;
        }

        function find(name) {
            const item = findChild(Navigator.currentItem, name);
            verify(item, "no item named " + name);
            return item;
        }

        function typeInto(fieldName, text) {
            const field = find(fieldName);
            mouseClick(field.input);
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i]);
            compare(field.text, text);
        }

        function press(buttonName) {
            const button = find(buttonName);
            mouseClick(button);
        }

        function waitForPage(step) {
            const screenState = find("setupState");
            tryCompare(screenState, "step", step);
            wait(400); // the page slides in 300 ms
        }

        function fillWizard(name) {
            typeInto("setupFullName", name);
            typeInto("setupEmail", "marcos@church.org");
            typeInto("setupPhone", "01012345678");
            typeInto("setupWhatsapp", "01112345678");
            press("setupNext");
            waitForPage(1);
            typeInto("setupChurch", "St Mark");
            press("setupNext");
            waitForPage(2);
            typeInto("setupPassword", "Abcdef1!");
            typeInto("setupConfirmation", "Abcdef1!");
        }

        function test_emptyFirstPageShowsOnlyTheName() {
            open("/setup");
            messages.target = find("setupState");
            press("setupNext");
            compare(messages.count, 1);
            compare(MessageBar.text, "الاسم مطلوب");
            verify(Qt.colorEqual(MessageBar.color, "#F44336"));
            // Asked for 3 s; a failure stays longer by its length, to be read.
            compare(messages.signalArguments[0][2], 3000);
            compare(MessageBar.durationMs, 3000 + MessageBar.text.length * MessageBar.failureMsPerCharacter);
            compare(find("setupState").step, 0);
        }

        function test_progressFollowsTheSteps() {
            open("/setup");
            const track = find("setupProgressTrack");
            const fill = find("setupProgressFill");
            tryVerify(() => Math.abs(fill.width / track.width - 1 / 3) < 0.01);
            typeInto("setupFullName", "Marcos");
            typeInto("setupEmail", "marcos@church.org");
            typeInto("setupPhone", "01012345678");
            typeInto("setupWhatsapp", "0");
            press("setupNext");
            waitForPage(1);
            tryVerify(() => Math.abs(fill.width / track.width - 2 / 3) < 0.01);
            typeInto("setupChurch", "St Mark");
            press("setupNext");
            waitForPage(2);
            tryVerify(() => Math.abs(fill.width / track.width - 1) < 0.01);
            compare(find("setupNext").text, "إنهاء");
            verify(find("setupPrevious").visible);
            // The typed values are still there after going back.
            press("setupPrevious");
            waitForPage(1);
            compare(find("setupChurch").text, "St Mark");
        }

        function test_registrationLandsOnTheDashboardWithNoWayBack() {
            open("/setup");
            fillWizard("Marcos");
            press("setupNext");
            tryVerify(() => Navigator.currentItem && Navigator.currentItem.objectName === "dashboardScreen", 10000);
            compare(Navigator.depth, 1);
            verify(!Navigator.pop());
            compare(MessageBar.text, "✅ تم التسجيل بنجاح!");
            verify(TestHelper.isLoggedIn());
        }

        // Typed spaces and invisible characters are no name: the first page
        // stops there, before anything reaches the file.
        function test_aNameOfSpacesOrInvisibleCharactersIsNoName_data() {
            return [
                { tag: "spaces", name: "   " },
                { tag: "zero-width spaces", name: "\u200B\u200B\u200B" },
            ];
        }

        function test_aNameOfSpacesOrInvisibleCharactersIsNoName(data) {
            open("/setup");
            messages.target = find("setupState");
            find("setupFullName").input.text = data.name; // pasted: no keys for these
            typeInto("setupEmail", "marcos@church.org");
            typeInto("setupPhone", "01012345678");
            typeInto("setupWhatsapp", "01112345678");
            press("setupNext");
            compare(messages.count, 1);
            compare(MessageBar.text, "الاسم مطلوب");
            compare(find("setupState").step, 0);
            verify(!TestHelper.databaseExists()
                   || TestHelper.query("SELECT count(*) AS n FROM priests")[0].n === 0);
        }

        function test_theWizardLeadsToLoginAndLoginToANewWizard() {
            open("/setup");
            mouseClick(find("setupLoginButton"));
            tryVerify(() => Navigator.currentItem && Navigator.currentItem.objectName === "loginScreen");
            compare(Navigator.depth, 1);
            tryVerify(() => !Navigator.stack.busy);

            press("loginNewUser");
            tryVerify(() => Navigator.currentItem && Navigator.currentItem.objectName === "firstSetupScreen");
            compare(Navigator.depth, 2);
            tryVerify(() => !Navigator.stack.busy);
            verify(findChild(Navigator.currentItem, "appBarBack").visible);
            // From this wizard the login route replaces it: two login screens.
            mouseClick(find("setupLoginButton"));
            tryVerify(() => Navigator.currentItem && Navigator.currentItem.objectName === "loginScreen");
            compare(Navigator.depth, 2);
        }

        function test_loginFailuresAndSuccess() {
            TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            open("/login");
            messages.target = find("loginState");

            typeInto("loginEmail", "nobody@church.org");
            typeInto("loginPassword", "Abcdef1!");
            press("loginButton");
            tryCompare(MessageBar, "text", "Exception: البريد الإلكتروني غير موجود");
            compare(messages.signalArguments[0][2], 3000);
            compare(MessageBar.durationMs, 3000 + MessageBar.text.length * MessageBar.failureMsPerCharacter);
            tryCompare(find("loginButton"), "loading", false);

            find("loginEmail").text = "marcos@church.org";
            find("loginPassword").text = "Abcdef1?";
            press("loginButton");
            tryCompare(MessageBar, "text", "Exception: كلمة المرور غير صحيحة");
            tryCompare(find("loginButton"), "loading", false);
            compare(TestHelper.storedCurrentPriestId(), undefined);

            find("loginPassword").text = "Abcdef1!";
            press("loginButton");
            tryVerify(() => Navigator.currentItem && Navigator.currentItem.objectName === "dashboardScreen", 10000);
            compare(Navigator.depth, 1);
            compare(MessageBar.text, "✅ تم تسجيل الدخول بنجاح!");
            compare(MessageBar.durationMs, 4000);
        }

        function test_aSecondPressWhileBusyDoesNothing() {
            TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            open("/login");
            const screenState = find("loginState");
            messages.target = screenState;
            find("loginEmail").text = "marcos@church.org";
            find("loginPassword").text = "Abcdef1?";
            // The answer cannot arrive before the second press.
            TestHelper.holdDatabaseWorker(500);
            press("loginButton");
            verify(find("loginButton").loading);
            verify(!find("loginButton").enabled);
            press("loginButton");
            tryCompare(screenState, "busy", false);
            wait(100);
            compare(messages.count, 1);
        }

        function test_enterDoesNotLogIn() {
            TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            open("/login");
            messages.target = find("loginState");
            typeInto("loginEmail", "marcos@church.org");
            keyClick(Qt.Key_Return);
            typeInto("loginPassword", "Abcdef1!");
            keyClick(Qt.Key_Return);
            keyClick(Qt.Key_Enter);
            wait(300);
            compare(messages.count, 0);
            compare(Navigator.currentItem.objectName, "loginScreen");
            verify(!TestHelper.isLoggedIn());
        }

        function test_passwordEyeShowsAndHides() {
            open("/login");
            const field = find("loginPassword");
            typeInto("loginPassword", "Abcdef1!");
            compare(field.input.echoMode, TextInput.Password);
            mouseClick(find("loginPasswordEye"));
            compare(field.input.echoMode, TextInput.Normal);
            compare(field.text, "Abcdef1!");
            mouseClick(find("loginPasswordEye"));
            compare(field.input.echoMode, TextInput.Password);
        }
    }
}
