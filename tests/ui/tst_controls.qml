import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Qelvora
import QelvoraTest

// The shared controls: the text field's focus colours, growth and accessible
// name, the busy button, the dialogs' answers, the navigator's results, and the
// theme that names every colour.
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
            id: passwordForm
            ColumnLayout {
                property alias secret: secret
                property alias plain: plain
                width: 500
                CustomTextField { id: secret; label: "كلمة المرور"; obscure: true; text: "Abcdef1!" }
                CustomTextField { id: plain; label: "البريد الإلكتروني" }
            }
        }

        Component {
            id: boundForm
            ColumnLayout {
                property alias field: field
                property alias source: source
                width: 500
                QtObject {
                    id: source
                    property string name: "مينا"
                }
                BoundField { id: field; target: source; key: "name"; label: "الاسم" }
            }
        }

        Component {
            id: limitedForm
            ColumnLayout {
                property alias line: line
                property alias lines: lines
                property alias source: source
                width: 500
                QtObject {
                    id: source
                    property string name: ""
                }
                BoundField { id: line; target: source; key: "name"; label: "الاسم *"; maxLength: 8 }
                CustomTextField { id: lines; label: "ملاحظات"; maxLines: 4; maxLength: 8 }
            }
        }

        Component {
            id: busyButton
            CustomButton { text: "حفظ"; loading: true; width: 300 }
        }

        Component {
            id: iconButton
            IconButton { iconName: "close"; accessibleName: "إغلاق" }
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

        // What a screen reader announces: the label, for a hidden password too (Qt
        // drops the name of anything marked as a password edit), while the field
        // still counts as a password text whenever its text is hidden. A hidden
        // text is never given out (its value, its characters one by one); a text
        // shown on screen is read as usual.
        function test_passwordFieldsAreAnnouncedWithTheirLabel() {
            const before = createTemporaryObject(passwordForm, root);
            TestHelper.setAccessibilityActive(true); // a screen reader connects
            try {
                const after = createTemporaryObject(passwordForm, root);
                for (const f of [before, after]) {
                    let a = TestHelper.accessibleOf(f.secret.input);
                    compare(a.name, "كلمة المرور");
                    verify(a.editable);
                    verify(a.passwordText);
                    compare(a.value, "");
                    compare(a.characters, "");
                    compare(a.characterCount, 0);
                    a = TestHelper.accessibleOf(f.plain.input);
                    compare(a.name, "البريد الإلكتروني");
                    verify(!a.passwordText);
                    f.plain.input.text = "marcos@church.org";
                    compare(TestHelper.accessibleOf(f.plain.input).value, "marcos@church.org");

                    // The eye shows the text, then hides it again.
                    f.secret.obscure = false;
                    a = TestHelper.accessibleOf(f.secret.input);
                    compare(a.name, "كلمة المرور");
                    verify(!a.passwordText);
                    compare(a.value, "Abcdef1!");
                    f.secret.obscure = true;
                    a = TestHelper.accessibleOf(f.secret.input);
                    compare(a.name, "كلمة المرور");
                    verify(a.editable);
                    verify(a.passwordText);
                    compare(a.value, "");
                    compare(a.characters, "");
                    // Typed while hidden: still nothing.
                    f.secret.input.forceActiveFocus();
                    keyClick("x");
                    compare(f.secret.input.text, "Abcdef1!x");
                    compare(TestHelper.accessibleOf(f.secret.input).value, "");
                    compare(TestHelper.accessibleOf(f.secret.input).characters, "");
                }
            } finally {
                TestHelper.setAccessibilityActive(false);
            }
        }

        function test_boundFieldFollowsItsSourceAfterTyping() {
            const f = createTemporaryObject(boundForm, root);
            compare(f.field.input.text, "مينا");
            mouseClick(f.field.input);
            keyClick(Qt.Key_End);
            keyClick("a");
            compare(f.source.name, "ميناa");
            // The source writes after the typing replaced the field's binding.
            f.source.name = "بولس";
            compare(f.field.input.text, "بولس");
            compare(f.field.text, "بولس");
            keyClick(Qt.Key_End);
            keyClick("b");
            compare(f.source.name, "بولسb");
        }

        // What reaches the state of a typed or pasted text: one clean line, or
        // nothing at all with a message when it is over the field's limit.
        function test_fieldsCleanAndLimitWhatIsPasted_data() {
            return [
                { tag: "newline pasted into a line", into: "line", typed: "أب\nجد",
                  kept: "أب جد", message: "" },
                { tag: "NUL inside a line", into: "line", typed: "مي\u0000نا", kept: "مينا",
                  message: "" },
                { tag: "lines keep their line breaks", into: "lines", typed: "أ\r\nب\u0000",
                  kept: "أ\nب", message: "" },
                { tag: "one over the limit", into: "line", typed: "123456789", kept: "قديم",
                  message: "«الاسم» لا يقبل أكثر من 8 حرف؛ اختصر النص" },
                { tag: "a long paste", into: "lines", typed: "x".repeat(20000),
                  kept: "قديم", message: "«ملاحظات» لا يقبل أكثر من 8 حرف؛ اختصر النص" },
                { tag: "exactly the limit", into: "line", typed: "12345678", kept: "12345678",
                  message: "" },
                // A direction override in a pasted name would turn around what is
                // drawn after it; a line drops it and the isolates, notes keep them.
                { tag: "override pasted into a name", into: "line", typed: "مينا\u202E 01",
                  kept: "مينا 01", message: "" },
                { tag: "isolates pasted into a name", into: "line", typed: "\u2067مينا\u2069",
                  kept: "مينا", message: "" },
                { tag: "notes keep an override", into: "lines", typed: "أ\u202Eب", kept: "أ\u202Eب",
                  message: "" },
            ];
        }

        function test_fieldsCleanAndLimitWhatIsPasted(data) {
            const f = createTemporaryObject(limitedForm, root);
            const field = f[data.into];
            field.input.text = "قديم";
            compare(field.text, "قديم");
            field.input.text = data.typed; // as a paste replaces the whole text
            compare(field.text, data.kept);
            compare(field.input.text, data.kept);
            if (data.into === "line")
                compare(f.source.name, data.kept);
            const note = findChild(field, "fieldLimitMessage");
            compare(note.visible, data.message !== "");
            compare(note.text, data.message);
            // The count against the limit shows when a text is refused or close to it.
            const counter = findChild(field, "fieldCounter");
            if (data.message !== "") {
                verify(counter.visible);
                compare(counter.text, "\u2066" + data.kept.length + " / 8\u2069");
            }
        }

        // A colour the theme names is written only in the theme, so that one change
        // reaches every screen.
        function test_screensTakeNamedColoursFromTheTheme() {
            const named = {};
            const colours = TestHelper.colourProperties(Theme);
            for (const key in colours)
                named[colours[key]] = key;
            verify(Object.keys(named).length > 20);
            const sources = TestHelper.moduleQmlSources();
            verify(sources["LoginScreen.qml"] !== undefined);
            const repeated = [];
            for (const file in sources) {
                if (file === "Theme.qml")
                    continue;
                for (const literal of sources[file].match(/"#[0-9A-Fa-f]{6}"/g) || []) {
                    const hex = literal.slice(1, -1).toLowerCase();
                    if (named[hex])
                        repeated.push(file + ": " + literal + " is Theme." + named[hex]);
                }
            }
            compare(repeated, []);
        }

        Component {
            id: shadowedShape
            Rectangle {
                property alias shadow: shadow
                property alias face: face
                width: 320
                height: 220
                color: "white"
                SoftShadow { id: shadow; anchors.fill: face; radius: face.radius }
                Rectangle { id: face; x: 50; y: 40; width: 220; height: 120; color: "white" }
            }
        }

        // The tail of the normal distribution past `d` (Abramowitz and Stegun
        // 7.1.26, good to 1.5e-7).
        function tail(d, sigma) {
            const x = d / (sigma * Math.SQRT2);
            const t = 1 / (1 + 0.3275911 * Math.abs(x));
            const y = 1 - (((((1.061405429 * t - 1.453152027) * t) + 1.421413741) * t
                            - 0.284496736) * t + 0.254829592) * t * Math.exp(-x * x);
            return 0.5 * (1 - (x >= 0 ? y : -y));
        }

        // Signed distance from (px, py) to a rounded rectangle.
        function distance(px, py, left, top, w, h, r) {
            const qx = Math.abs(px - left - w / 2) - w / 2 + r;
            const qy = Math.abs(py - top - h / 2) - h / 2 + r;
            return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - r;
        }

        // Every pixel around the shape is as dark as the shape blurred across its
        // edge and moved down: strength × (1 - Φ(d / σ)), d the pixel's distance
        // from the moved shape's edge.
        function test_shadowFollowsTheBlurredEdge_data() {
            return [
                { tag: "section card", radius: 18, offset: 3, blur: 12, strength: 0.08 },
                { tag: "square corners", radius: 0, offset: 2, blur: 8, strength: 0.2 },
                { tag: "no offset", radius: 16, offset: 0, blur: 20, strength: 0.1 },
                { tag: "round ends", radius: 60, offset: 6, blur: 4, strength: 0.3 },
                { tag: "darker than a card", radius: 24, offset: 4, blur: 28, strength: 0.6 },
            ];
        }

        function test_shadowFollowsTheBlurredEdge(data) {
            const shape = createTemporaryObject(shadowedShape, root);
            shape.face.radius = data.radius;
            shape.shadow.offset = data.offset;
            shape.shadow.blur = data.blur;
            shape.shadow.strength = data.strength;
            waitForRendering(shape);
            const image = grabImage(shape);
            const sigma = Math.max(0.5, (data.blur + 1) / 3.3333);
            const f = shape.face;
            let darker = 0, worst = 0, where = "";
            for (let y = 0; y < 220; ++y) {
                for (let x = 0; x < 320; ++x) {
                    // The face covers its own pixels, and its antialiased rim.
                    if (distance(x + 0.5, y + 0.5, f.x, f.y, f.width, f.height, data.radius) < 1)
                        continue;
                    const d = distance(x + 0.5, y + 0.5 - data.offset, f.x, f.y, f.width,
                                       f.height, data.radius);
                    const expected = data.strength * tail(d, sigma);
                    const seen = 1 - image.pixel(x, y).r;
                    if (Math.abs(seen - expected) > worst) {
                        worst = Math.abs(seen - expected);
                        where = x + "," + y + ": " + seen + " for " + expected;
                    }
                    if (seen > 0.02)
                        ++darker;
                }
            }
            verify(worst <= 2.5 / 255, "off by " + worst + " at " + where);
            verify(darker > 500, "the shadow is drawn at all");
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

        Component {
            id: whatsAppButton
            WhatsAppButton { accessibleName: "إرسال" }
        }
        Component {
            id: actionButton
            ActionButton { text: "حفظ" }
        }
        Component {
            id: settingsCard
            SettingsCard { title: "حول التطبيق" }
        }
        Component {
            id: qtSwitch
            Switch { text: "التناول" }
        }
        Component {
            id: qtCheckBox
            CheckBox { text: "شماس" }
        }
        Component {
            id: menuEntry
            MenuItem { text: "تعديل" }
        }
        Component {
            id: floatingButton
            ExtendedFloatingButton { text: "إضافة معترف" }
        }

        // A focused control answers Space, Return and Enter alike, once each:
        // the application's buttons and cards, and Qt's own switches, boxes and
        // menu entries.
        function test_focusedButtonsAnswerEveryPressKey_data() {
            // The application's own controls also take a screen reader's press once.
            return [
                { tag: "button", component: busyButton, reader: true },
                { tag: "icon", component: iconButton, reader: true },
                { tag: "whatsapp", component: whatsAppButton, reader: true },
                { tag: "action", component: actionButton, reader: true },
                { tag: "settings card", component: settingsCard, reader: true },
                { tag: "floating", component: floatingButton, reader: true },
                { tag: "switch", component: qtSwitch, signalName: "toggled" },
                { tag: "check box", component: qtCheckBox, signalName: "toggled" },
                { tag: "menu entry", component: menuEntry, signalName: "triggered" },
            ];
        }

        function test_focusedButtonsAnswerEveryPressKey(data) {
            const b = createTemporaryObject(data.component, root);
            if (b.loading !== undefined)
                b.loading = false;
            spy.target = b;
            spy.signalName = data.signalName || "activated";
            b.forceActiveFocus();
            verify(b.activeFocus);
            keyClick(Qt.Key_Space);
            compare(spy.count, 1);
            keyClick(Qt.Key_Return);
            compare(spy.count, 2);
            keyClick(Qt.Key_Enter);
            compare(spy.count, 3);
            if (b.checked !== undefined && data.signalName === "toggled")
                verify(b.checked, "three presses leave it on");
            spy.clear();
            if (data.reader) {
                TestHelper.setAccessibilityActive(true);
                try {
                    verify(TestHelper.pressAccessibly(b), "offers a press");
                    compare(spy.count, 1);
                } finally {
                    TestHelper.setAccessibilityActive(false);
                }
                spy.clear();
            }
            for (let i = 0; i < 3; ++i)
                keyClick(Qt.Key_Return); // and once more each from the keyboard
            compare(spy.count, 3);
            spy.clear();
            if (b.loading === undefined)
                return;
            b.loading = true; // a busy button takes no press from the keyboard either
            keyClick(Qt.Key_Return);
            compare(spy.count, 0);
        }

        Component {
            id: cardAroundControls
            AbstractButton {
                property alias inner: inner
                property alias field: field
                width: 400
                height: 200
                contentItem: Column {
                    IconButton { id: inner; iconName: "more_vert"; accessibleName: "عرض القائمة" }
                    TextField { id: field; width: 200 }
                }
            }
        }

        // Return presses only the focused control: not the card around a
        // button, and not the card around a text field, which keeps Return.
        function test_returnPressesOnlyTheFocusedControl() {
            const card = createTemporaryObject(cardAroundControls, root);
            const clicks = createTemporaryObject(signalSpy, root, { target: card, signalName: "clicked" });
            const accepted = createTemporaryObject(signalSpy, root,
                                                   { target: card.field, signalName: "accepted" });
            spy.target = card.inner;
            spy.signalName = "activated";
            card.inner.forceActiveFocus();
            keyClick(Qt.Key_Return);
            compare(spy.count, 1);
            compare(clicks.count, 0);
            card.field.forceActiveFocus();
            keyClick(Qt.Key_Return);
            compare(accepted.count, 1);
            compare(clicks.count, 0);
            compare(spy.count, 1);
        }
        Component { id: signalSpy; SignalSpy {} }

        Component {
            id: barFrame
            Item {
                width: root.width
                height: root.height
                MessageBarHost { objectName: "host" }
            }
        }

        // A failure stays long enough to read its reason: its own duration and
        // about 60 ms a character; other messages keep theirs.
        function test_messageBarStaysLongEnoughToRead_data() {
            const reason = "تعذر حفظ الاعتراف لأن الملف مقفل من برنامج آخر؛ أغلق البرنامج الآخر ثم حاول مرة أخرى، ولم يُحفظ شيء من التغييرات الأخيرة بعد. راجع";
            return [
                { tag: "long failure", text: reason, color: MessageBar.failureColor, given: 3000,
                  least: 3000 + reason.length * 50, most: 3000 + reason.length * 70 },
                { tag: "short failure", text: "خطأ", color: MessageBar.failureColor, given: 4000,
                  least: 4000 + 3 * 50, most: 4000 + 3 * 70 },
                { tag: "failure from a state", text: reason, color: "#F44336", given: 4000,
                  least: 4000 + reason.length * 50, most: 4000 + reason.length * 70 },
                { tag: "long success", text: reason, color: MessageBar.successColor, given: 4000,
                  least: 4000, most: 4000 },
                { tag: "warning", text: reason, color: MessageBar.warningColor, given: 3000,
                  least: 3000, most: 3000 },
            ];
        }

        function test_messageBarStaysLongEnoughToRead(data) {
            verify(data.text.length === 130 || data.text.length === 3);
            const frame = createTemporaryObject(barFrame, root);
            const timer = findChild(frame, "messageBarTimer");
            MessageBar.show(data.text, data.color, data.given);
            verify(MessageBar.durationMs >= data.least && MessageBar.durationMs <= data.most,
                   "stays " + MessageBar.durationMs + " ms");
            compare(timer.interval, MessageBar.durationMs);
            verify(timer.running);
            MessageBar.hide();
        }

        // A click on the bar or Escape closes it; a dialog open above keeps
        // Escape for itself.
        function test_messageBarClosesOnClickOrEscape() {
            const frame = createTemporaryObject(barFrame, root);
            const bar = findChild(frame, "host");
            MessageBar.show("خطأ: لم يُحفظ شيء", MessageBar.failureColor, 3000);
            tryVerify(() => bar.height > 20);
            mouseClick(bar);
            verify(!MessageBar.shown);

            MessageBar.show("خطأ: لم يُحفظ شيء", MessageBar.failureColor, 3000);
            keyClick(Qt.Key_Escape);
            verify(!MessageBar.shown);

            Dialogs.host = frame;
            let answer = "none";
            const d = Dialogs.confirm({ title: "تأكيد", message: "؟" }, function(yes) { answer = yes; });
            tryCompare(d, "opened", true);
            MessageBar.show("خطأ: لم يُحفظ شيء", MessageBar.failureColor, 3000);
            keyClick(Qt.Key_Escape);
            tryVerify(() => answer !== "none");
            compare(answer, false);
            verify(MessageBar.shown, "the dialog took Escape");
            keyClick(Qt.Key_Escape);
            verify(!MessageBar.shown);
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
            // From the keyboard: the focused button answers Return and Enter.
            for (const key of [Qt.Key_Return, Qt.Key_Enter]) {
                compare(answerOf(function(d) {
                    findChild(d.footer, "confirmDialogYes").forceActiveFocus();
                    keyClick(key);
                }), true);
                compare(answerOf(function(d) {
                    findChild(d.footer, "confirmDialogNo").forceActiveFocus();
                    keyClick(key);
                }), false);
            }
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

            closed = false;
            const again = Dialogs.info("تنبيه", "نص", function() { closed = true; });
            tryCompare(again, "opened", true);
            findChild(again.footer, "infoDialogOk").forceActiveFocus();
            keyClick(Qt.Key_Return);
            tryVerify(() => closed);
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
