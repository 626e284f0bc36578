import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// Screens opening screens by route name: the arguments reach the opened view,
// its result reaches the screen that opened it and no other, route names that
// have no screen (yet) show the "no such page" page under that exact name.
Item {
    id: root
    width: 1280
    height: 800

    TestCase {
        id: tc
        name: "Navigation"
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

        // A screen that opens others for their answer.
        Component {
            id: probePage
            ScreenPage {
                objectName: "probeScreen"
                screenState: ProbeScreenState { objectName: "probeState" }
            }
        }

        property var frame: null

        function init() {
            TestHelper.resetAll();
            MessageBar.hide();
            TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            TestHelper.login("marcos@church.org", "Abcdef1!");
            frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
        }

        function settle() {
            tryVerify(() => !frame.stack.busy);
        }

        // The probe as the first screen.
        function openProbe() {
            const probe = Navigator.push(probePage);
            settle();
            compare(Navigator.currentItem, probe);
            return probe;
        }

        function find(name, from) {
            const item = findChild(from || Navigator.currentItem, name);
            verify(item, "no item named " + name);
            return item;
        }

        function test_aSavedFormAnswersTrue() {
            const probe = openProbe();
            probe.screenState.openForAnswer("/confessors/form", {});
            settle();
            const form = Navigator.currentItem;
            compare(form.objectName, "confessorFormScreen");
            compare(find("appBarTitle", form).text, "إضافة معترف جديد");
            find("confessorFullName", form).text = "Abanoub";
            find("confessorAge", form).text = "30";
            find("confessorPhone1", form).text = "01012345678";
            find("confessorSave", form).activated();

            tryVerify(() => Navigator.currentItem === probe, 10000);
            compare(probe.screenState.answers, [true]);
            compare(TestHelper.query("SELECT count(*) AS n FROM confessors")[0].n, 1);
            compare(MessageBar.text, "تم إضافة المعترف بنجاح");
        }

        function test_aFormLeftWithoutSavingAnswersNothing_data() {
            return [
                { tag: "إلغاء", how: "cancel" },
                { tag: "back action", how: "back" },
            ];
        }

        function test_aFormLeftWithoutSavingAnswersNothing(data) {
            const probe = openProbe();
            probe.screenState.openForAnswer("/confessors/form", {});
            settle();
            const form = Navigator.currentItem;
            compare(form.objectName, "confessorFormScreen");
            if (data.how === "cancel")
                find("confessorCancel", form).activated();
            else
                verify(Navigator.pop());
            settle();
            compare(Navigator.currentItem, probe);
            compare(probe.screenState.answers.length, 1);
            compare(probe.screenState.answers[0], undefined);
        }

        function test_namesWithoutAScreenShowThemselves_data() {
            const rows = [
                { tag: "empty name", route: "" },
                { tag: "other letter case", route: "/Login" },
                { tag: "trailing slash", route: "/login/" },
                { tag: "a view's type name", route: "ConfessorsListScreen" },
            ];
            // Screens still to come, as long as there are any.
            const plain = AppRoutes.unbuiltRoutes(false);
            const withArguments = AppRoutes.unbuiltRoutes(true);
            if (plain.length > 0)
                rows.push({ tag: "not built yet: " + plain[0], route: plain[0] });
            if (withArguments.length > 0)
                rows.push({ tag: "not built yet: " + withArguments[0], route: withArguments[0] });
            return rows;
        }

        function test_namesWithoutAScreenShowThemselves(data) {
            const probe = openProbe();
            probe.screenState.openForAnswer(data.route, { confessorId: 3 });
            settle();
            compare(Navigator.depth, 2);
            compare(find("unknownRouteText").text, "لا توجد صفحة: " + data.route);
            compare(Navigator.currentItem.header, null);
            verify(Navigator.pop());
            settle();
            compare(probe.screenState.answers.length, 1);
        }

        function test_aRemovedScreenTakesNoAnswer() {
            // Not owned by the stack, so it outlives its removal.
            const probe = createTemporaryObject(probePage, root);
            Navigator.push(probe);
            settle();
            probe.screenState.openForAnswer("/nowhere", {});
            settle();
            const request = probe.screenState.lastRequest;
            verify(request > 0);

            // Everything goes, as when the session ends elsewhere.
            Navigator.pushNamedAndRemoveAll("/login");
            settle();
            compare(Navigator.depth, 1);
            compare(Navigator.currentItem.objectName, "loginScreen");

            // An answer that still arrives is dropped.
            probe.screenState.deliverResult(request, true);
            compare(probe.screenState.answers, []);
        }

        function test_theAnswerGoesOnlyToTheScreenThatAsked() {
            const lower = openProbe();
            lower.screenState.openForAnswer("/confessors/form", {});
            settle();
            // The form, in its turn, is below a page opened without a request.
            const form = Navigator.currentItem;
            Navigator.pushNamed("/nowhere");
            settle();
            verify(Navigator.pop(true));
            settle();
            compare(Navigator.currentItem, form);
            compare(lower.screenState.answers, []);
            find("confessorCancel", form).activated();
            settle();
            compare(lower.screenState.answers.length, 1);
        }

        // A dialog belongs to the screen it was opened over: when that screen
        // goes (here every screen is replaced, as a lapsed session's logout
        // does), the dialog closes without answering it, and nothing fails.
        function test_aDialogLeavesWithItsScreen_data() {
            return [
                { tag: "confirmation", open: (cb) => Dialogs.confirm({ title: "تأكيد الحذف", message: "؟" }, cb) },
                { tag: "information", open: (cb) => Dialogs.info("تنبيه", "نص", cb) },
                { tag: "date", open: (cb) => Dialogs.pickDate({}, cb) },
                { tag: "time", open: (cb) => Dialogs.pickTime({ initialHour: 9, initialMinute: 0 }, cb) },
            ];
        }

        function test_aDialogLeavesWithItsScreen(data) {
            failOnWarning(/TypeError/);
            const probe = openProbe();
            let answers = 0;
            const screenState = probe.screenState;
            const d = data.open(function() { answers += 1; screenState.deliverResult(0, true); });
            tryCompare(d, "opened", true);
            Navigator.pushNamedAndRemoveAll("/dashboard");
            settle();
            tryVerify(() => !Dialogs.current);
            tryVerify(() => !d || !d.visible);
            compare(answers, 0);

            // Over a screen that stays, the answer still arrives.
            const again = data.open(function() { answers += 1; });
            tryCompare(again, "opened", true);
            again.close();
            tryVerify(() => answers === 1);
        }
    }
}
