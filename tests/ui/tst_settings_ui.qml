import QtQuick
import QtQuick.Controls
import QtTest
import Qelvora
import QelvoraTest

// The settings screen as the priest uses it, from the keyboard: the cards in
// the Tab order, Enter opening them, the logout question, the privacy points and
// the contact dialog; then the two account screens through their fields.
Item {
    id: root
    width: 1280
    height: 800

    TestCase {
        id: tc
        name: "SettingsScreens"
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

        function init() {
            TestHelper.resetAll();
            MessageBar.hide();
            TestHelper.addPriest("القس مرقس", "marcos@church.org", "Old#Pass1");
            TestHelper.login("marcos@church.org", "Old#Pass1");
        }

        function open(route) {
            const frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
            Navigator.pushNamed(route);
            tryVerify(() => !frame.stack.busy);
            return frame;
        }

        function find(name, from) {
            const item = findChild(from || Navigator.currentItem, name);
            verify(item, "no item named " + name);
            return item;
        }

        function typeInto(fieldName, text) {
            const field = find(fieldName);
            mouseClick(field.input);
            field.input.selectAll();
            keyClick(Qt.Key_Delete);
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i]);
            compare(field.text, text);
        }

        function test_cardsFromTheKeyboard() {
            open("/settings");
            compare(find("settingsPriestName").text, "القس مرقس");
            const order = ["settingsCard_editProfile", "settingsCard_changePassword",
                           "settingsCard_backup", "settingsCard_privacy", "settingsCard_about",
                           "settingsCard_restore", "settingsLogout"];
            const first = find(order[0]);
            first.forceActiveFocus();
            for (let i = 1; i < order.length; ++i) {
                keyClick(Qt.Key_Tab);
                verify(find(order[i]).activeFocus, "Tab does not reach " + order[i]);
            }
            // Back to the privacy card; Enter opens its dialog, Escape closes it.
            find("settingsCard_privacy").forceActiveFocus();
            keyClick(Qt.Key_Return);
            const privacy = find("settingsPrivacyDialog");
            tryVerify(() => privacy.opened);
            keyClick(Qt.Key_Escape);
            tryVerify(() => !privacy.visible);
            // Enter on the password card opens its screen on top.
            find("settingsCard_changePassword").forceActiveFocus();
            keyClick(Qt.Key_Enter);
            tryVerify(() => Navigator.depth === 2 && !Navigator.stack.busy);
            compare(Navigator.currentItem.objectName, "changePasswordScreen");
        }

        function test_privacyPoints() {
            open("/settings");
            find("settingsCard_privacy").activated();
            const dialog = find("settingsPrivacyDialog");
            tryVerify(() => dialog.opened);
            const expected = [
                ["حماية ملف البيانات", "ملف قاعدة البيانات محفوظ في مجلد المستخدم، ولا يستطيع غيره من مستخدمي الجهاز قراءته. احفظ النسخ الاحتياطية في مكان آمن."],
                ["لا يوجد اتصال بالإنترنت", "التطبيق يعمل محليًا بالكامل بدون رفع أي بيانات على الإنترنت."],
                ["قاعدة بيانات محلية آمنة", "البيانات يتم تخزينها داخل الجهاز بشكل آمن وغير مرئي للمستخدم العادي."],
                ["حسابات محمية", "كل كاهن يمتلك حسابًا مستقلًا لا يمكن الوصول لبياناته من حساب آخر."],
                ["حماية كلمات المرور", "كلمات المرور لا يتم حفظها كنص مباشر ويتم تأمينها داخل النظام."],
                ["خصوصية كاملة للاعترافات", "بيانات الاعترافات لا تظهر إلا للكاهن صاحبها بعد تسجيل دخوله."],
                ["أمان واستقرار النظام", "تم تصميم التطبيق ليحافظ على سرية البيانات واستقرار الخدمة."]
            ];
            for (let i = 0; i < expected.length; ++i) {
                const point = findChild(dialog.contentItem, "privacyPoint_" + i);
                verify(point, "no point " + i);
                compare(findChild(point, "privacyPointTitle").text, expected[i][0]);
                compare(findChild(point, "privacyPointText").text, expected[i][1]);
            }
            verify(!findChild(dialog.contentItem, "privacyPoint_7"));
            find("settingsPrivacyDone").activated();
            tryVerify(() => !find("settingsPrivacyDialog").visible);
        }

        function test_contactWithoutANumber() {
            open("/settings");
            find("settingsCard_about").activated();
            const dialog = find("settingsContactDialog");
            tryVerify(() => dialog.opened);
            compare(find("settingsDeveloperPhone").text, "لم يُضبط رقم هاتف للتواصل مع المطور");
            verify(!find("settingsCopyPhone").enabled);
            find("settingsContactClose").activated();
            tryVerify(() => !dialog.visible);
        }

        function test_versionTile() {
            open("/settings");
            compare(Qt.application.version, "1.0.0");
            compare(findChild(find("settingsInfo_version"), "settingsInfoValue").text, "v1.0.0");
        }

        function test_logoutQuestion_data() {
            return [
                { tag: "cancelled", button: "settingsLogoutNo", out: false },
                { tag: "escape", button: "", out: false },
                { tag: "confirmed", button: "settingsLogoutYes", out: true },
            ];
        }

        function test_logoutQuestion(data) {
            open("/dashboard");
            Navigator.pushNamed("/settings");
            tryVerify(() => !Navigator.stack.busy);
            const card = find("settingsLogout");
            card.forceActiveFocus();
            keyClick(Qt.Key_Return);
            const dialog = find("settingsLogoutDialog");
            tryVerify(() => dialog.opened);
            compare(find("settingsLogoutText").text, "هل أنت متأكد أنك تريد تسجيل الخروج من التطبيق؟");
            if (data.button === "")
                keyClick(Qt.Key_Escape);
            else
                find(data.button).activated();
            tryVerify(() => !dialog.visible);
            if (data.out) {
                tryVerify(() => Navigator.currentItem && Navigator.currentItem.objectName === "loginScreen", 10000);
                compare(Navigator.depth, 1);
                verify(!TestHelper.isLoggedIn());
            } else {
                wait(200);
                compare(Navigator.currentItem.objectName, "settingsScreen");
                verify(TestHelper.isLoggedIn());
            }
        }

        function test_changePasswordThenLogInWithIt() {
            open("/settings");
            find("settingsCard_changePassword").activated();
            tryVerify(() => Navigator.depth === 2 && !Navigator.stack.busy);
            typeInto("changeCurrent", "Old#Pass1");
            typeInto("changeNew", "short");
            typeInto("changeConfirm", "short");
            find("changeSave").activated();
            compare(find("changeNewError").text, "كلمة المرور قصيرة جداً (8 أحرف على الأقل)");
            typeInto("changeNew", "New#Pass2");
            typeInto("changeConfirm", "New#Pass2");
            keyClick(Qt.Key_Return); // Enter in the last field submits
            const done = find("changePasswordDone");
            tryVerify(() => done.opened, 10000);
            find("successDialogOk").activated();
            tryVerify(() => Navigator.depth === 1 && !Navigator.stack.busy);
            compare(Navigator.currentItem.objectName, "settingsScreen");
            TestHelper.login("marcos@church.org", "New#Pass2");
            verify(TestHelper.isLoggedIn());
        }

        function test_editProfileShowsTheNewName() {
            open("/settings");
            find("settingsCard_editProfile").activated();
            tryVerify(() => Navigator.depth === 2 && !Navigator.stack.busy);
            compare(find("profileEmail").text, "marcos@church.org");
            verify(find("profileEmail").input.readOnly);
            // Arabic cannot be typed by key here: the field takes the text as pasted.
            find("profileName").text = "  أبونا مرقس  ";
            find("profileSave").activated();
            const done = find("editProfileDone");
            tryVerify(() => done.opened, 10000);
            // The new name already shows: the dialog says it is done, and asks
            // for no logging out and in.
            compare(find("successDialogTitle", done.contentItem).text, "تم التحديث بنجاح");
            // Said once: the style's own title row above it stays out.
            verify(!done.header || !done.header.visible);
            const text = find("successDialogText", done.contentItem);
            compare(text.text, "");
            verify(!text.visible);
            keyClick(Qt.Key_Escape); // closed any way, the screen goes back
            tryVerify(() => Navigator.depth === 1 && !Navigator.stack.busy);
            compare(find("settingsPriestName").text, "أبونا مرقس");
            compare(TestHelper.query("SELECT full_name, email FROM priests")[0].full_name, "أبونا مرقس");
        }
    }
}
