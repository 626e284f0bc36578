import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// The list's two spreadsheet actions from the keyboard alone: the export, then
// the import of that very file through the progress dialog, which neither Escape
// nor a click beside it closes.
Item {
    id: root
    width: 1280
    height: 800

    TestCase {
        id: tc
        name: "SpreadsheetScreens"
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

        readonly property string exported: "✅ تم تحميل الملف بنجاح: "

        function init() {
            TestHelper.resetAll();
            MessageBar.hide();
            TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            TestHelper.login("marcos@church.org", "Abcdef1!");
        }

        function openList() {
            const frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            Navigator.pushNamed("/confessors");
            tryVerify(() => !frame.stack.busy);
            const screenState = find("confessorsListState");
            tryVerify(() => screenState.status !== ListStatus.Loading
                      && !screenState.source.isReading);
            return frame;
        }

        function find(name, from) {
            const item = findChild(from || Navigator.currentItem, name);
            verify(item, "no item named " + name);
            return item;
        }

        // Moves the focus with Tab until `item` has it.
        function tabTo(item) {
            for (let i = 0; i < 40 && !item.activeFocus; ++i)
                keyClick(Qt.Key_Tab);
            verify(item.activeFocus, "Tab never reaches " + item.objectName);
        }

        function count() {
            return TestHelper.query("SELECT count(*) AS n FROM confessors")[0].n;
        }

        function test_exportThenImportFromTheKeyboard() {
            TestHelper.addConfessor({ full_name: "بولس", marital_status: "married", is_deacon: 1 });
            TestHelper.addConfessor({ full_name: "مينا", phone2: "" });
            openList();

            const download = find("confessorsDownloadExcel");
            compare(download.Accessible.name, "تحميل Excel");
            tabTo(download);
            keyClick(Qt.Key_Space);
            tryVerify(() => MessageBar.text.startsWith(exported), 10000);
            verify(Qt.colorEqual(MessageBar.color, "#4CAF50"));
            compare(MessageBar.durationMs, 3000);
            // The path, isolated left to right inside the Arabic bar.
            const shown = MessageBar.text.substring(exported.length);
            verify(shown.startsWith("\u2066") && shown.endsWith("\u2069"), shown);
            const path = shown.slice(1, -1);
            verify(path.startsWith("/") && path.endsWith(".xlsx"), path);

            TestHelper.chooseUploadFile(path);
            const upload = find("confessorsUploadExcel");
            compare(upload.Accessible.name, "رفع Excel");
            tabTo(upload);
            keyClick(Qt.Key_Space);
            const dialog = find("uploadProgressDialog");
            tryVerify(() => dialog.opened);
            compare(dialog.header.text, "جاري رفع البيانات");
            compare(dialog.width, 400);
            keyClick(Qt.Key_Escape);
            mouseClick(root, 10, 10);
            verify(dialog.visible);

            tryCompare(MessageBar, "text", "✅ تم إضافة 2 معترف", 10000);
            tryVerify(() => !dialog.visible);
            compare(count(), 4);
            compare(TestHelper.query("SELECT count(*) AS n FROM confessors WHERE marital_status = 'married' AND is_deacon = 1")[0].n, 2);
            compare(TestHelper.query("SELECT count(*) AS n FROM confessors WHERE phone2 = ''")[0].n, 3);
            tryCompare(find("confessorsList"), "count", 4);
        }

        // Once the rows are in, the dialog keeps showing the end ("100%" and its
        // line) until it has faded out, never its empty starting state.
        function test_theEndStaysShownWhileTheDialogCloses() {
            const path = TestHelper.writeWorkbook("two.xlsx", [["الاسم", "السن", "الهاتف"],
                                                               ["مينا", 30, "01012345678"],
                                                               ["بولس", 40, "01012345679"]]);
            openList();
            TestHelper.chooseUploadFile(path);
            const dialog = find("uploadProgressDialog");
            const percent = find("uploadProgressPercent", dialog.contentItem);
            const status = find("uploadProgressStatus", dialog.contentItem);
            const fill = find("uploadProgressFill", dialog.contentItem);
            const seen = [];
            const record = () => {
                if (dialog.visible)
                    seen.push({ percent: percent.text, status: status.text,
                                full: fill.width === fill.parent.width });
            };
            percent.textChanged.connect(record);
            status.textChanged.connect(record);
            fill.widthChanged.connect(record);

            find("confessorsListState").uploadExcel();
            tryCompare(MessageBar, "text", "✅ تم إضافة 2 معترف", 10000);
            tryVerify(() => !dialog.visible);
            percent.textChanged.disconnect(record);
            status.textChanged.disconnect(record);
            fill.widthChanged.disconnect(record);

            const done = s => s.percent === "100%" && s.status === "اكتمل الرفع!" && s.full;
            const end = seen.findIndex(done);
            verify(end >= 0, "the end was never shown: " + JSON.stringify(seen));
            verify(seen.slice(end).every(done), "after the end: " + JSON.stringify(seen.slice(end)));
        }

        function test_cancelledFileDialog() {
            openList();
            TestHelper.chooseUploadFile("");
            const upload = find("confessorsUploadExcel");
            tabTo(upload);
            keyClick(Qt.Key_Space);
            tryCompare(MessageBar, "text", "❌ لم يتم اختيار ملف");
            verify(Qt.colorEqual(MessageBar.color, "#F44336"));
            compare(count(), 0);
        }
    }
}
