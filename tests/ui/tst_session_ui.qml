import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// The end of a session while the priest works: the question over the open
// screen, what stays on the screens below it, and the two ways on.
Item {
    id: root
    width: 1280
    height: 800

    TestCase {
        id: tc
        name: "SessionLapse"
        when: windowShown

        Component {
            id: appFrame
            Item {
                property alias stack: stack
                property alias lapse: lapse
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
                SessionLapseDialog { id: lapse }
            }
        }

        property int priestId: 0

        function init() {
            TestHelper.resetAll();
            MessageBar.hide();
            priestId = TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            TestHelper.login("marcos@church.org", "Abcdef1!");
            TestHelper.addConfessor({ full_name: "Mina" });
        }

        function find(name, from) {
            const item = findChild(from || Navigator.currentItem, name);
            verify(item, "no item named " + name);
            return item;
        }

        // The register, then the form on top of it with a name and a phone typed
        // in, key by key.
        function openHalfTypedForm() {
            const frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            Navigator.pushNamed("/confessors");
            tryVerify(() => !frame.stack.busy);
            const listState = find("confessorsListState");
            tryVerify(() => listState.status !== ListStatus.Loading
                      && !listState.source.isReading);
            const listPage = Navigator.currentItem;
            compare(find("confessorsList", listPage).count, 1);

            mouseClick(find("confessorsAddButton"));
            tryVerify(() => Navigator.currentItem.objectName === "confessorFormScreen");
            tryVerify(() => !frame.stack.busy);
            const form = Navigator.currentItem;
            mouseClick(find("confessorFullName", form).input);
            keyClick("A"); keyClick("b"); keyClick("a");
            mouseClick(find("confessorPhone1", form).input);
            for (const digit of "01012345678")
                keyClick(digit);
            return { frame: frame, listPage: listPage, form: form };
        }

        function typeText(text) {
            for (const c of text)
                keyClick(c);
        }

        function test_theFormGoesOnAfterThePassword() {
            // Accessible properties set on the popup itself are refused by Qt.
            failOnWarning(/Accessible must be attached to an Item/);
            const app = openHalfTypedForm();
            const dialog = app.frame.lapse;
            verify(!dialog.opened);

            TestHelper.lapseSession();
            tryVerify(() => dialog.opened);
            compare(find("sessionLapseTitle", dialog).text, "انتهت الجلسة");
            // The priest's name, isolated inside the sentence.
            verify(find("sessionLapseText", dialog).text.indexOf("بـ \u2068القس مرقس\u2069 ") >= 0);
            compare(find("sessionLapseContinue", dialog).text, "متابعة");
            compare(find("sessionLapseLogout", dialog).text, "تسجيل الخروج");
            // A reader announces the dialog by its title: Qt names the dialog's
            // item by it (tst_accessibility reads the item's role).
            compare(dialog.title, "انتهت الجلسة");
            compare(TestHelper.accessibleOf(find("sessionLapsePassword", dialog).input).name,
                    "كلمة المرور");
            // The keyboard is in the password already.
            tryVerify(() => find("sessionLapsePassword", dialog).focused);
            // The stored session is gone while nobody is logged in.
            tryVerify(() => TestHelper.storedCurrentPriestId() === undefined);

            // The screens below neither closed nor emptied.
            compare(Navigator.currentItem, app.form);
            compare(find("confessorFullName", app.form).text, "Aba");
            compare(find("confessorPhone1", app.form).text, "01012345678");
            wait(1200);
            compare(find("confessorsList", app.listPage).count, 1);
            verify(!find("confessorsEmpty", app.listPage).visible);

            // A wrong password, then the right one, from the keyboard alone.
            typeText("Wrong1pass!");
            keyClick(Qt.Key_Return);
            tryCompare(find("sessionLapseError", dialog), "text",
                       "Exception: كلمة المرور غير صحيحة");
            verify(dialog.opened);
            find("sessionLapsePassword", dialog).text = "";
            find("sessionLapsePassword", dialog).forceInputFocus();
            typeText("Abcdef1!");
            keyClick(Qt.Key_Return);
            tryVerify(() => !dialog.visible);
            verify(!TestHelper.isSessionLapsed());
            verify(TestHelper.isSessionRunning());
            tryVerify(() => TestHelper.storedCurrentPriestId() === String(priestId));

            // The form as it was; finishing it saves under the same priest.
            compare(Navigator.currentItem, app.form);
            compare(find("confessorFullName", app.form).text, "Aba");
            find("confessorFullName", app.form).text = "Abanoub";
            find("confessorAge", app.form).text = "30";
            const save = find("confessorSave", app.form);
            const flick = find("confessorFormScroller", app.form).contentItem;
            flick.contentY = Math.max(0, flick.contentHeight - flick.height);
            wait(20);
            mouseClick(save);
            tryVerify(() => Navigator.currentItem === app.listPage, 10000);
            compare(MessageBar.text, "تم إضافة المعترف بنجاح");
            const rows = TestHelper.query(
                "SELECT priest_id, phone1 FROM confessors WHERE full_name = ?", ["Abanoub"]);
            compare(rows.length, 1);
            compare(rows[0].priest_id, priestId);
            compare(rows[0].phone1, "01012345678");
        }

        function test_logoutFromTheQuestionLeavesOnlyTheLogin() {
            const app = openHalfTypedForm();
            const dialog = app.frame.lapse;
            TestHelper.lapseSession();
            tryVerify(() => dialog.opened);
            // Tab from the password reaches the buttons; Space presses.
            const logout = find("sessionLapseLogout", dialog);
            for (let i = 0; i < 6 && !logout.activeFocus; ++i)
                keyClick(Qt.Key_Tab);
            verify(logout.activeFocus, "the logout button is not reached with Tab");
            keyClick(Qt.Key_Space);
            tryVerify(() => !dialog.visible);
            tryVerify(() => app.frame.stack.depth === 1
                      && Navigator.currentItem.objectName === "loginScreen", 5000);
            verify(!TestHelper.isLoggedIn());
            verify(!TestHelper.isSessionLapsed());
            compare(TestHelper.storedCurrentPriestId(), undefined);
        }
    }
}
