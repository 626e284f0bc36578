import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Qelvora

// The shared controls: the text field's focus colours and growth, the busy
// button, the dialogs' answers, the date picker's limits, the navigator's results.
Item {
    id: root
    width: 800
    height: 700

    TestCase {
        id: tc
        name: "SharedControls"
        when: windowShown

        Component {
            id: form
            ColumnLayout {
                property alias first: first
                property alias notes: notes
                property alias secret: secret
                width: 500
                CustomTextField { id: first; label: "الاسم"; prefixIcon: "person"; hint: "اكتب" }
                CustomTextField { id: notes; label: "ملاحظات"; prefixIcon: "notes"; maxLines: 4 }
                CustomTextField { id: secret; label: "كلمة المرور"; obscure: true; maxLines: 4 }
                Button { id: other; text: "زر" }
            }
        }

        Component {
            id: busyButton
            CustomButton { text: "حفظ"; loading: true; width: 300 }
        }

        Component {
            id: frame
            Item {
                property alias stack: stack
                width: root.width
                height: root.height
                StackView { id: stack; anchors.fill: parent }
            }
        }

        Component {
            id: plainPage
            Page { objectName: "plainPage"; property int n }
        }

        SignalSpy { id: spy }

        function init() { spy.clear(); }

        function test_textFieldColoursFollowTheFocus() {
            const f = createTemporaryObject(form, root);
            const label = findChild(f.first, "fieldLabel");
            const box = findChild(f.first, "fieldBox");
            const icon = findChild(f.first, "fieldIcon");
            verify(Qt.colorEqual(label.color, "#616161"));
            verify(Qt.colorEqual(box.color, "#FAFAFA"));
            verify(Qt.colorEqual(icon.color, "#BDBDBD"));
            compare(box.border.width, 1);

            mouseClick(f.first.input);
            verify(f.first.focused);
            verify(Qt.colorEqual(label.color, "#1E88E5"));
            verify(Qt.colorEqual(box.color, "#E3F2FD"));
            verify(Qt.colorEqual(icon.color, "#1E88E5"));
            compare(box.border.width, 2);

            mouseClick(f.notes.input);
            verify(!f.first.focused);
            verify(Qt.colorEqual(label.color, "#616161"));
            verify(Qt.colorEqual(box.color, "#FAFAFA"));
        }

        function test_textFieldReportsEveryChange() {
            const f = createTemporaryObject(form, root);
            spy.target = f.first;
            spy.signalName = "changed";
            mouseClick(f.first.input);
            keyClick("a");
            keyClick("b");
            compare(spy.count, 2);
            compare(spy.signalArguments[1][0], "ab");
            compare(f.first.input.Accessible.name, "الاسم");
        }

        function test_multiLineFieldGrowsToFourLinesObscuredStaysOne() {
            const f = createTemporaryObject(form, root);
            const oneLine = f.notes.input.height;
            f.notes.text = "1\n2";
            tryVerify(() => f.notes.input.height > oneLine * 1.5);
            f.notes.text = "1\n2\n3\n4\n5\n6\n7";
            tryVerify(() => f.notes.input.height < oneLine * 4.5 && f.notes.input.height > oneLine * 3.5);
            f.secret.text = "1\n2\n3";
            compare(f.secret.input.echoMode, TextInput.Password);
            verify(f.secret.input.height < oneLine * 1.5);
        }

        function test_busyButtonShowsOnlyTheIndicatorAndIgnoresPresses() {
            const b = createTemporaryObject(busyButton, root);
            spy.target = b;
            spy.signalName = "activated";
            verify(!findChild(b, "customButtonLabel").visible);
            verify(findChild(b, "customButtonSpinner").visible);
            mouseClick(b);
            b.Accessible.pressAction();
            compare(spy.count, 0);
            verify(b.height >= 50);

            b.loading = false;
            mouseClick(b);
            compare(spy.count, 1);
            verify(findChild(b, "customButtonLabel").visible);
        }

        function answerOf(closeAction) {
            const host = createTemporaryObject(frame, root);
            Dialogs.host = host;
            let answer = "none";
            const d = Dialogs.confirm({ title: "تأكيد الحذف", message: "؟", yesText: "حذف نهائي" },
                                      function(yes) { answer = yes; });
            tryCompare(d, "opened", true);
            closeAction(d);
            tryVerify(() => answer !== "none");
            return answer;
        }

        function test_confirmationAnswersNoUnlessYesIsPressed() {
            compare(answerOf(function(d) { mouseClick(findChild(d.footer, "confirmDialogYes")); }), true);
            compare(answerOf(function(d) { mouseClick(findChild(d.footer, "confirmDialogNo")); }), false);
            compare(answerOf(function(d) { keyClick(Qt.Key_Escape); }), false);
            compare(answerOf(function(d) { mouseClick(root, 5, 5); }), false);
        }

        function test_infoDialogHasOneOkButton() {
            const host = createTemporaryObject(frame, root);
            Dialogs.host = host;
            let closed = false;
            const d = Dialogs.info("تنبيه", "نص", function() { closed = true; });
            tryCompare(d, "opened", true);
            compare(findChild(d.footer, "infoDialogOk").text, "حسنًا");
            mouseClick(findChild(d.footer, "infoDialogOk"));
            tryVerify(() => closed);
        }

        function test_datePickerKeepsToItsLimits() {
            const host = createTemporaryObject(frame, root);
            Dialogs.host = host;
            let picked = "none";
            const d = Dialogs.pickDate({ firstDate: { year: 2026, month: 11, day: 20 },
                                         initialDate: { year: 2026, month: 12, day: 10 },
                                         lastDate: { year: 2026, month: 12, day: 15 } },
                                       function(date) { picked = date; });
            tryCompare(d, "opened", true);
            const grid = findChild(d.contentItem, "datePickerGrid");
            // After the latest date: not taken.
            mouseClick(findChild(grid, "day_12_20"));
            compare(d.selected.day, 10);
            mouseClick(findChild(grid, "day_12_14"));
            compare(d.selected.day, 14);
            // No month after the latest, a month before the earliest only down to it.
            verify(!findChild(d.contentItem, "datePickerNext").enabled);
            mouseClick(findChild(d.contentItem, "datePickerPrevious"));
            compare(d.shownMonth, 11);
            verify(!findChild(d.contentItem, "datePickerPrevious").enabled);
            mouseClick(findChild(grid, "day_11_19"));
            compare(d.selected.day, 14);
            mouseClick(findChild(d.footer, "datePickerOk"));
            tryVerify(() => picked !== "none");
            compare(picked.year, 2026);
            compare(picked.month, 12);
            compare(picked.day, 14);

            picked = "none";
            const again = Dialogs.pickDate({ firstDate: { year: 1950, month: 1, day: 1 },
                                             initialDate: { year: 2000, month: 1, day: 1 },
                                             lastDate: { year: 2026, month: 12, day: 15 } },
                                           function(date) { picked = date; });
            tryCompare(again, "opened", true);
            mouseClick(findChild(again.footer, "datePickerCancel"));
            tryVerify(() => picked !== "none");
            compare(picked, null);
        }

        function test_navigatorHandsTheResultToThePusher() {
            const host = createTemporaryObject(frame, root);
            Navigator.stack = host.stack;
            Navigator.push(plainPage, { n: 1 });
            let result = "none";
            Navigator.push(plainPage, { n: 2 }, function(r) { result = r; });
            compare(Navigator.depth, 2);
            verify(Navigator.pop(true));
            compare(result, true);
            compare(Navigator.depth, 1);
            verify(!Navigator.pop(false)); // the first screen stays

            // Closed without a result (the back action): the pusher gets undefined.
            result = "none";
            Navigator.push(plainPage, { n: 3 }, function(r) { result = r; });
            Navigator.pop();
            compare(result, undefined);

            // Everything removed: no way back.
            Navigator.push(plainPage, { n: 4 });
            Navigator.pushAndRemoveAll(plainPage, { n: 5 });
            compare(Navigator.depth, 1);
            compare(Navigator.currentItem.n, 5);
        }
    }
}
