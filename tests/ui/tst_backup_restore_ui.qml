import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// The backup and the restore as the priest goes through them from the keyboard;
// the system's file dialogs are answered by the test.
Item {
    id: root
    width: 1280
    height: 800

    TestCase {
        id: tc
        name: "BackupRestore"
        when: windowShown

        Component {
            id: appFrame
            Item {
                property alias stack: stack
                property alias flow: flow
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
                BackupRestoreFlow { id: flow }
            }
        }

        property int priestId: 0
        property var frame: null

        function init() {
            TestHelper.resetAll();
            MessageBar.hide();
            priestId = TestHelper.addPriest("القس مرقس", "marcos@church.org", "Abcdef1!");
            TestHelper.login("marcos@church.org", "Abcdef1!");
            TestHelper.addConfessor({ full_name: "Mina" });
            frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            Navigator.pushNamed("/confessors");
            tryVerify(() => !frame.stack.busy);
        }

        function cleanup() {
            TestHelper.answerNextFileDialog(null);
            const save = findChild(frame.flow, "backupSaveDialog");
            if (save && save.visible)
                save.close();
            if (Dialogs.current)
                Dialogs.current.close();
        }

        function find(name, from) {
            const item = findChild(from, name);
            verify(item, "no item named " + name);
            return item;
        }

        function names() {
            return TestHelper.query("SELECT full_name FROM confessors ORDER BY id")
                .map(r => r.full_name);
        }

        // Tab until `item` has the focus, then press it with `key`.
        function pressByKeyboard(item, key) {
            for (let i = 0; i < 8 && !item.activeFocus; ++i)
                keyClick(Qt.Key_Tab);
            verify(item.activeFocus, "not reached with Tab: " + item.objectName);
            keyClick(key);
        }

        function backupTo(path) {
            const done = find("backupDoneDialog", frame.flow);
            TestHelper.answerNextFileDialog(path);
            frame.flow.startBackup();
            tryVerify(() => done.opened);
            return done;
        }

        function test_backupIsSavedAndSaidSo() {
            const path = TestHelper.scratchFolder() + "/copy.db";
            const done = backupTo(path);
            verify(TestHelper.fileExists(path));
            compare(find("backupDonePath", done).Accessible.name, path);
            // Drawn as one left-to-right unit: its leading "/" on the left.
            compare(find("backupDonePath", done).text, "\u2066" + path + "\u2069");
            // A click beside it does not close it.
            mouseClick(root, 5, 5);
            wait(50);
            verify(done.opened);
            verify(find("backupDoneOk", done).activeFocus);
            keyClick(Qt.Key_Return);
            tryVerify(() => !done.visible);

            // "إنهاء" closes it too.
            backupTo(path);
            pressByKeyboard(find("backupDoneFinish", done), Qt.Key_Space);
            tryVerify(() => !done.visible);
        }

        function popupOf(item) {
            let popup = item;
            while (popup.parent && popup.parent !== Overlay.overlay)
                popup = popup.parent;
            return popup;
        }

        function everyItem(item, visit) {
            visit(item);
            for (let i = 0; i < item.children.length; ++i)
                everyItem(item.children[i], visit);
        }

        // Qt's own save dialog (no desktop chooser here), from the keyboard: a typed
        // name or whole path is saved there, ".db" added when missing.
        function test_typedNameInQtsOwnSaveDialog_data() {
            return [
                { tag: "an Arabic name without .db, Return", typed: "نسختي", key: Qt.Key_Return,
                  inScratch: true, saved: "نسختي.db" },
                { tag: "a whole path elsewhere, Enter", typed: "@/مسار كامل.db", key: Qt.Key_Enter,
                  inScratch: true, saved: "@/مسار كامل.db" },
                // In the folder the dialog opened in: Qt's dialog enables its button
                // for a folder chosen afterwards only once the name is confirmed.
                { tag: "spaces and signs, the save button", typed: "نسخة 100% #1", key: 0,
                  inScratch: false, saved: "نسخة 100% #1.db" },
            ];
        }

        function test_typedNameInQtsOwnSaveDialog(data) {
            const folder = TestHelper.scratchFolder();
            const elsewhere = TestHelper.databasePath().replace(/\/qelvora\.db$/, "");
            const saveDialog = find("backupSaveDialog", frame.flow);
            frame.flow.startBackup();
            tryVerify(() => frame.flow.nameField !== null && frame.flow.nameField.activeFocus);
            const field = frame.flow.nameField;
            // The suggested name is offered, selected, so that typing replaces it.
            compare(field.selectedText, field.text);
            verify(field.text.startsWith("confession_backup_"), field.text);
            const popup = popupOf(field);
            let texts = [];
            let box = null;
            everyItem(popup, item => {
                if (item.text !== undefined)
                    texts.push(String(item.text));
                if (!box && typeof item.standardButton === "function")
                    box = item;
            });
            verify(box);
            const save = box.standardButton(Dialog.Open);
            compare(save.text, "حفظ");
            verify(texts.indexOf("اسم الملف") >= 0, texts.join(" | "));
            verify(texts.indexOf("نوع الملف") >= 0, texts.join(" | "));
            verify(texts.indexOf("File name") < 0);

            if (data.inScratch) {
                saveDialog.currentFolder = "file://" + folder;
                field.forceActiveFocus();
            }
            const shown = decodeURIComponent(String(saveDialog.currentFolder).replace("file://", ""));
            field.text = data.typed.replace("@", elsewhere);
            field.textEdited(); // as typing does: the dialog's save button follows it
            const done = find("backupDoneDialog", frame.flow);
            if (data.key)
                keyClick(data.key);
            else
                mouseClick(save);
            tryVerify(() => done.opened);
            verify(!saveDialog.visible);
            const expected = data.saved.startsWith("@") ? data.saved.replace("@", elsewhere)
                                                        : shown + "/" + data.saved;
            verify(TestHelper.fileExists(expected), expected);
            compare(find("backupDonePath", done).Accessible.name, expected);
            keyClick(Qt.Key_Escape);
            tryVerify(() => !done.visible);
        }

        function test_cancelledSaveDialogDoesNothing() {
            const folder = TestHelper.scratchFolder();
            TestHelper.answerNextFileDialog("");
            frame.flow.startBackup();
            wait(200);
            verify(!find("backupDoneDialog", frame.flow).visible);
            compare(Dialogs.current, null);
            verify(!MessageBar.visible);
            verify(!TestHelper.fileExists(folder + "/copy.db"));
        }

        function test_failedBackupShowsTheError() {
            // A folder stands where the file would go.
            const folder = TestHelper.scratchFolder() + "/taken.db";
            verify(TestHelper.makeFolder(folder));
            TestHelper.answerNextFileDialog(folder);
            frame.flow.startBackup();
            tryVerify(() => Dialogs.current && Dialogs.current.objectName === "infoDialog");
            const dialog = Dialogs.current;
            compare(dialog.title, "خطأ");
            verify(dialog.message.startsWith("حدث خطأ أثناء إنشاء النسخة الاحتياطية\n\n"),
                   dialog.message);
            verify(dialog.message.length > "حدث خطأ أثناء إنشاء النسخة الاحتياطية\n\n".length);
            keyClick(Qt.Key_Escape);
            tryVerify(() => Dialogs.current === null);
            verify(!find("backupDoneDialog", frame.flow).visible);
        }

        function test_restoreBringsBackTheEarlierRegister() {
            const path = TestHelper.scratchFolder() + "/earlier.db";
            backupTo(path);
            keyClick(Qt.Key_Escape);
            TestHelper.addConfessor({ full_name: "Later" });
            compare(names(), ["Mina", "Later"]);

            TestHelper.answerNextFileDialog(path);
            frame.flow.startRestore();
            tryVerify(() => Dialogs.current && Dialogs.current.objectName === "confirmDialog");
            const confirm = Dialogs.current;
            verify(confirm.message.indexOf("عدد الكهنة: 1") >= 0, confirm.message);
            verify(confirm.message.indexOf("عدد المعترفين: 1") >= 0, confirm.message);
            verify(confirm.message.indexOf("عدد الاعترافات: 0") >= 0, confirm.message);
            pressByKeyboard(find("confirmDialogYes", confirm), Qt.Key_Space);

            tryVerify(() => Dialogs.current && Dialogs.current.objectName === "infoDialog"
                      && Dialogs.current.title === "تمت استعادة النسخة الاحتياطية", 10000);
            // The copy of the former data is named by its path, one left-to-right
            // unit on its own line.
            const saved = /البيانات السابقة محفوظة في:\n\u2066(\/[^\u2069\n]*\.db)\u2069/
                    .exec(Dialogs.current.message);
            verify(saved, Dialogs.current.message);
            verify(TestHelper.fileExists(saved[1]), saved[1]);
            compare(names(), ["Mina"]);
            verify(TestHelper.isLoggedIn());
            keyClick(Qt.Key_Escape);
            tryVerify(() => Dialogs.current === null);
            compare(Navigator.currentItem.objectName, "confessorsListScreen");
        }

        function test_declinedRestoreChangesNothing() {
            const path = TestHelper.scratchFolder() + "/earlier.db";
            backupTo(path);
            keyClick(Qt.Key_Escape);
            TestHelper.addConfessor({ full_name: "Later" });
            TestHelper.answerNextFileDialog(path);
            frame.flow.startRestore();
            tryVerify(() => Dialogs.current && Dialogs.current.objectName === "confirmDialog");
            keyClick(Qt.Key_Escape);
            tryVerify(() => Dialogs.current === null);
            wait(100);
            compare(names(), ["Mina", "Later"]);
        }

        function test_restoreRefusesAFileThatIsNoBackup() {
            const path = TestHelper.scratchFolder() + "/notes.db";
            TestHelper.writeFile(path, "name,phone\nMina,0100\n");
            TestHelper.answerNextFileDialog(path);
            frame.flow.startRestore();
            tryVerify(() => Dialogs.current && Dialogs.current.objectName === "infoDialog");
            compare(Dialogs.current.title, "تعذرت الاستعادة");
            verify(Dialogs.current.message.indexOf("ليس قاعدة بيانات") >= 0);
            keyClick(Qt.Key_Escape);
            tryVerify(() => Dialogs.current === null);
            compare(names(), ["Mina"]);
        }

        // The priest logged in now has no account in the restored file: the
        // session ends and only the login screen is left.
        function test_restoreWithoutThePriestEndsTheSession() {
            const path = TestHelper.scratchFolder() + "/before.db";
            backupTo(path);
            keyClick(Qt.Key_Escape);
            TestHelper.addPriest("القس بولس", "boulos@church.org", "Abcdef1!");
            TestHelper.login("boulos@church.org", "Abcdef1!");

            TestHelper.answerNextFileDialog(path);
            frame.flow.startRestore();
            tryVerify(() => Dialogs.current && Dialogs.current.objectName === "confirmDialog");
            pressByKeyboard(find("confirmDialogYes", Dialogs.current), Qt.Key_Space);

            tryVerify(() => frame.stack.depth === 1
                      && Navigator.currentItem.objectName === "loginScreen", 10000);
            verify(!TestHelper.isLoggedIn());
            tryVerify(() => Dialogs.current && Dialogs.current.objectName === "infoDialog");
            verify(Dialogs.current.message.indexOf("سجّل الدخول من جديد") >= 0);
        }
    }
}
