import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// What the priest typed is shown as he typed it: markup in a stored name is
// neither drawn (bold, a line break) nor followed (an image address fetched by an
// application that works offline).
Item {
    id: root
    width: 1280
    height: 800

    TestCase {
        id: tc
        name: "PlainUserText"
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
            id: metrics
            TextMetrics { }
        }

        // An address nobody answers: the test network records it and goes nowhere.
        readonly property string image: '<img src="http://127.0.0.1:9/seen.png">'

        function init() {
            TestHelper.resetAll();
            MessageBar.hide();
            TestHelper.clearRequestedUrls();
        }

        function cleanup() {
            if (Dialogs.current)
                Dialogs.current.close();
        }

        function openFrame() {
            const frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            return frame;
        }

        // Every text item under `item` whose text holds `needle`.
        function textsShowing(item, needle, found) {
            found = found || [];
            if (!item)
                return found;
            if (item.textFormat !== undefined && typeof item.text === "string"
                    && item.text.indexOf(needle) >= 0)
                found.push(item);
            const kids = item.children;
            for (let i = 0; kids && i < kids.length; ++i)
                textsShowing(kids[i], needle, found);
            return found;
        }

        // Each of them plain, and drawn as wide as its text written out.
        function verifyDrawnAsWritten(items, needle) {
            verify(items.length > 0, "nothing shows " + needle);
            for (const item of items) {
                compare(item.textFormat, Text.PlainText,
                        (item.objectName || String(item)) + " reads markup in " + item.text);
                if (item.elide === Text.ElideNone && item.wrapMode === Text.NoWrap) {
                    const m = createTemporaryObject(metrics, root, { font: item.font, text: item.text });
                    fuzzyCompare(item.contentWidth, m.advanceWidth, 3);
                }
            }
        }

        function verifyNothingFetched() {
            wait(300); // an image request leaves from a loader thread
            compare(TestHelper.requestedUrls(), []);
        }

        function test_confessorNamesAreShownAsWritten_data() {
            return [
                { tag: "image", name: image + "مينا" },
                { tag: "bold", name: "<b>مينا</b> بولس" },
                { tag: "entity", name: "مينا &amp; بولس" },
                { tag: "line break", name: "مينا<br>بولس" },
            ];
        }

        function test_confessorNamesAreShownAsWritten(data) {
            TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            TestHelper.login("marcos@church.org", "Abcdef1!");
            const id = TestHelper.addConfessor({ full_name: data.name });
            const frame = openFrame();
            Navigator.pushNamed("/confessors");
            tryVerify(() => {
                const name = findChild(Navigator.currentItem, "confessorName");
                return name && name.visible && name.text === data.name;
            });
            verifyDrawnAsWritten(textsShowing(frame, data.name), data.name);

            // The question before deleting, and the message after it.
            Navigator.currentItem.confirmDelete(id, data.name);
            tryVerify(() => Dialogs.current && Dialogs.current.opened);
            const d = Dialogs.current;
            verifyDrawnAsWritten(textsShowing(d.contentItem, data.name), data.name);
            mouseClick(findChild(d.footer, "confirmDialogYes"));
            tryVerify(() => MessageBar.text.indexOf(data.name) >= 0);
            verifyDrawnAsWritten(textsShowing(findChild(frame, "messageBar"), data.name), data.name);
            verifyNothingFetched();
        }

        function test_thePriestIsGreetedByHisNameAsWritten() {
            const name = image + "<b>القس</b> مرقس";
            TestHelper.addPriest(name, "marcos@church.org", "Abcdef1!");
            TestHelper.login("marcos@church.org", "Abcdef1!");
            const frame = openFrame();
            Navigator.pushNamed("/dashboard");
            tryVerify(() => findChild(Navigator.currentItem, "dashboardBody").visible, 5000);
            compare(findChild(Navigator.currentItem, "dashboardPriestName").text, name);
            verifyDrawnAsWritten(textsShowing(frame, name), name);
            verifyNothingFetched();
        }
    }
}
