import QtQuick
import Qelvora
import QelvoraTest

// The screenshot scenarios. Each one prepares its data, reaches a screen, waits
// for it to settle and saves a picture. Names sort in the order they run.
QtObject {
    id: driver

    function find(item, name) {
        if (!item)
            return null;
        if (item.objectName === name)
            return item;
        const kids = item.children || [];
        for (let i = 0; i < kids.length; ++i) {
            const found = find(kids[i], name);
            if (found)
                return found;
        }
        if (item.contentItem && item.contentItem !== item) {
            const found = find(item.contentItem, name);
            if (found)
                return found;
        }
        return null;
    }
    function screen() { return Navigator.currentItem; }
    function field(name, text) { find(screen(), name).text = text; }
    function click(name) { find(screen(), name).activated(); }
    function state(name) { return find(screen(), name); }

    readonly property var scenarios: [
        { name: "01-splash", delay: 1400, run: function() {} },
        { name: "02-setup-step1", delay: 1600, run: function() {} },
        { name: "03-setup-step1-error", delay: 400, run: function() { click("setupNext"); } },
        { name: "04-setup-step2", delay: 900, run: function() {
            field("setupFullName", "القس يوحنا إسحق");
            field("setupEmail", "father.youhanna@example.com");
            field("setupPhone", "01012345678");
            field("setupWhatsapp", "01012345678");
            click("setupNext");
        } },
        { name: "05-setup-step3", delay: 900, run: function() {
            field("setupChurch", "كنيسة السيدة العذراء بالزيتون");
            click("setupNext");
        } },
        { name: "06-setup-step3-mismatch", delay: 500, run: function() {
            field("setupPassword", "Secret#2025");
            field("setupConfirmation", "secret#2025");
            click("setupNext");
        } },
        { name: "07-login", delay: 1200, run: function() {
            MessageBar.hide();
            Navigator.pushNamedAndRemoveAll("/login");
        } },
        { name: "08-login-error", delay: 600, run: function() {
            field("loginEmail", "father.youhanna@example.com");
            field("loginPassword", "short");
            click("loginButton");
        } },
        { name: "09-date-picker", delay: 700, run: function() {
            MessageBar.hide();
            Dialogs.pickDate({ firstDate: { year: 1950, month: 1, day: 1 },
                               initialDate: { year: 1990, month: 3, day: 7 },
                               lastDate: { year: 2026, month: 12, day: 15 } }, function() {});
        } },
        { name: "10-time-picker", delay: 700, run: function() {
            Dialogs.current.close();
            Dialogs.pickTime({ initialHour: 16, initialMinute: 30 }, function() {});
        } },
        { name: "11-confirm-dialog", delay: 700, run: function() {
            Dialogs.current.close();
            Dialogs.confirm({ title: "تسجيل الخروج", message: "هل أنت متأكد من رغبتك في تسجيل الخروج؟",
                              yesText: "تسجيل الخروج", noText: "إلغاء" }, function() {});
        } },
        { name: "12-unknown-route", delay: 900, run: function() {
            Dialogs.current.close();
            Navigator.pushNamedAndRemoveAll("/nowhere");
        } }
    ]

    property int index: -1
    property Timer timer: Timer {
        onTriggered: {
            const s = driver.scenarios[driver.index];
            if (Shooter.filter === "" || s.name.indexOf(Shooter.filter) >= 0)
                Shooter.grab(s.name);
            driver.next();
        }
    }

    function next() {
        index += 1;
        if (index >= scenarios.length) {
            Shooter.finish();
            return;
        }
        scenarios[index].run();
        timer.interval = scenarios[index].delay;
        timer.start();
    }

    Component.onCompleted: next()
}
