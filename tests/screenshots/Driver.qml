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
    // A non-visual object of the screen (a screen state, a menu), by name.
    function resource(name) {
        if (screen().screenState && screen().screenState.objectName === name)
            return screen().screenState;
        const holders = [screen(), screen().contentItem];
        for (let h = 0; h < holders.length; ++h)
            for (let i = 0; i < holders[h].resources.length; ++i)
                if (holders[h].resources[i].objectName === name)
                    return holders[h].resources[i];
        return null;
    }
    function resize(w, h) {
        const window = Navigator.stack.Window.window;
        window.width = w;
        window.height = h;
    }
    // A priest with a small register, a few of its confessions today.
    function seedDashboard() {
        TestHelper.setNow("");
        TestHelper.addPriest("القس يوحنا إسحق", "father.youhanna@example.com", "Secret#2025");
        TestHelper.login("father.youhanna@example.com", "Secret#2025");
        const priest = TestHelper.currentPriestId();
        const today = new Date();
        const two = (n) => (n < 10 ? "0" : "") + n;
        const day = today.getFullYear() + "-" + two(today.getMonth() + 1) + "-" + two(today.getDate());
        const names = ["مينا عادل", "مرقس سمير", "يوسف نبيل", "بطرس فايز", "بولس رأفت", "أنطونيوس جرجس", "كيرلس مجدي"];
        const last = [null, "2024-01-10T10:00:00.000", null, day + "T09:00:00.000", "2023-11-02T10:00:00.000", null, day + "T08:00:00.000"];
        for (let i = 0; i < names.length; ++i) {
            TestHelper.execute(
                "INSERT INTO confessors (priest_id, full_name, age, phone1, whatsapp, address, "
                + "marital_status, occupation, joined_date, last_confession_date) "
                + "VALUES (?, ?, 30, '01012345678', '01012345678', 'شبرا', 'single', 'مهندس', "
                + "'2020-01-01T00:00:00.000', ?)", [priest, names[i], last[i]]);
        }
        const ids = TestHelper.query("SELECT id FROM confessors ORDER BY id").map(r => r.id);
        const rows = [[0, day, "10:30", "pending", null], [1, day, "09:15", "completed", "difficult"],
                      [2, day, "11:00", "pending", null], [3, day, "09:00", "completed", "good"],
                      [6, day, "08:00", "completed", "medium"], [4, "2024-01-10", "10:00", "missed", "difficult"],
                      [5, "2024-02-01", "10:00", "missed", null]];
        for (const r of rows)
            TestHelper.execute(
                "INSERT INTO confessions (confessor_id, priest_id, confession_date, confession_time, "
                + "status, spiritual_state) VALUES (?, ?, ?, ?, ?, ?)",
                [ids[r[0]], priest, r[1], r[2], r[3], r[4]]);
    }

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
        } },
        { name: "13-dashboard", delay: 2500, run: function() {
            driver.seedDashboard();
            Navigator.pushNamedAndRemoveAll("/dashboard");
        } },
        { name: "14-dashboard-1024x700", delay: 1200, run: function() { driver.resize(1024, 700); } },
        { name: "15-dashboard-1024x700-bottom", delay: 600, run: function() {
            const flick = find(screen(), "dashboardBody").contentItem;
            flick.contentY = flick.contentHeight - flick.height;
        } },
        { name: "16-dashboard-1920x1080", delay: 1200, run: function() { driver.resize(1920, 1080); } },
        { name: "17-dashboard-logout", delay: 700, run: function() {
            driver.resize(1280, 800);
            find(screen(), "dashboardLogout").activated();
        } },
        { name: "18-dashboard-error", delay: 1800, run: function() {
            Dialogs.current.close();
            TestHelper.execute("ALTER TABLE confessions RENAME TO confessions_elsewhere");
        } },
        { name: "19-login-after-dashboard", delay: 1200, run: function() {
            // The next scenarios start from an empty register, nobody logged in.
            TestHelper.resetAll();
            Navigator.pushNamedAndRemoveAll("/login");
        } },
        { name: "20-confessors-empty", delay: 1200, run: function() {
            TestHelper.addPriest("القس يوحنا إسحق", "father.youhanna@example.com", "Secret#2025");
            TestHelper.login("father.youhanna@example.com", "Secret#2025");
            Navigator.pushNamedAndRemoveAll("/confessors");
        } },
        { name: "21-confessors-list", delay: 1200, run: function() {
            const people = [
                { full_name: "مينا يوسف عبد المسيح", age: 34, phone1: "01012345678", marital_status: "married", wife_name: "مريم" },
                { full_name: "أنطونيوس جرجس", age: 27, phone1: "01198765432", is_deacon: 1 },
                { full_name: "بطرس حنا", age: 71, phone1: "01233344455", marital_status: "widowed" },
                { full_name: "عبد المسيح بولس إبراهيم جرجس ميخائيل عبد الملاك القمص تادرس السرياني الأنبا بيشوي", age: 45, phone1: "01544433322", marital_status: "divorced", is_deacon: 1 },
                { full_name: "كيرلس عادل", age: 19, phone1: "01066677788", is_deacon: 1 },
                { full_name: "ماركو سمير", age: 23, phone1: "01099988877", marital_status: "خاطب" },
                { full_name: "يوحنا فايز", age: 52, phone1: "0223456789", marital_status: "married" },
                { full_name: "فادي نبيل", age: 38, phone1: "01277788899", marital_status: "married", is_deacon: 1 },
                { full_name: "شنودة رمسيس", age: 64, phone1: "01155566677", marital_status: "widowed" },
                { full_name: "ابانوب مجدي", age: 30, phone1: "01011122233" },
                { full_name: "رامي وديع", age: 41, phone1: "01288899900", marital_status: "divorced" },
                { full_name: "جورج ماهر", age: 8, phone1: "01000011122" }
            ];
            for (let i = 0; i < people.length; ++i)
                TestHelper.addConfessor(people[i]);
        } },
        { name: "22-confessors-search", delay: 900, run: function() {
            field("confessorsSearch", "جرجس");
        } },
        { name: "23-confessors-search-empty", delay: 900, run: function() {
            field("confessorsSearch", "لا أحد");
        } },
        { name: "24-confessor-menu", delay: 700, run: function() {
            field("confessorsSearch", "");
            const card = find(screen(), "confessorCard");
            find(card, "confessorMenuButton").activated();
        } },
        { name: "25-confessor-delete-dialog", delay: 700, run: function() {
            resource("confessorMenu").close();
            const first = resource("confessorsListState").confessorAt(0);
            screen().confirmDelete(first.id, first.fullName);
        } },
        { name: "26-confessor-form-add", delay: 1000, run: function() {
            Dialogs.current.close();
            MessageBar.hide();
            resource("confessorsListState").addConfessor();
        } },
        { name: "26b-confessor-form-status-choices", delay: 700, run: function() {
            find(screen(), "confessorMaritalStatus").popup.open();
        } },
        { name: "27-confessor-form-married", delay: 900, run: function() {
            find(screen(), "confessorMaritalStatus").popup.close();
            field("confessorFullName", "مينا يوسف");
            field("confessorAge", "34");
            resource("confessorFormState").maritalStatus = "married";
            field("confessorWifeName", "مريم");
            field("confessorChildren", "2");
            find(screen(), "confessorFormScroller").contentItem.contentY = 560;
        } },
        { name: "28-confessor-form-bottom", delay: 700, run: function() {
            resource("confessorFormState").isDeacon = true;
            field("confessorNotes", "يحتاج متابعة أسبوعية\nويرغب في خدمة مدارس الأحد");
            const flick = find(screen(), "confessorFormScroller").contentItem;
            flick.contentY = flick.contentHeight - flick.height;
        } },
        { name: "29-confessor-form-error", delay: 600, run: function() {
            field("confessorPhone1", "0101");
            click("confessorSave");
        } },
        { name: "30-confessor-form-edit", delay: 1000, run: function() {
            Navigator.pop();
            MessageBar.hide();
            resource("confessorsListState").editConfessor(3);
        } },
        { name: "31-confessor-form-too-long", delay: 600, run: function() {
            const input = find(screen(), "confessorFullName");
            input.forceInputFocus();
            input.input.text = "م".repeat(150);
        } },
        { name: "41-day-list", delay: 1500, run: function() {
            Navigator.pop();
            MessageBar.hide();
            const priest = TestHelper.currentPriestId();
            const ids = TestHelper.query("SELECT id FROM confessors WHERE priest_id = ? ORDER BY id", [priest]).map(r => r.id);
            const today = new Date();
            const two = (n) => (n < 10 ? "0" : "") + n;
            const day = today.getFullYear() + "-" + two(today.getMonth() + 1) + "-" + two(today.getDate());
            const rows = [[0, "08:00", "completed", "good", 30], [1, "08:30", "pending", null, null],
                          [2, "09:15", "missed", "difficult", 20], [3, "10:00", "pending", "medium", 45],
                          [4, "11:00", "completed", null, 15], [5, "12:30", "pending", null, 15]];
            for (const r of rows)
                TestHelper.execute(
                    "INSERT INTO confessions (confessor_id, priest_id, confession_date, confession_time, "
                    + "duration, status, spiritual_state) VALUES (?, ?, ?, ?, ?, ?, ?)",
                    [ids[r[0]], priest, day, r[1], r[4], r[2], r[3]]);
            TestHelper.execute("INSERT INTO confessions (confessor_id, priest_id, confession_date, "
                               + "confession_time, status) VALUES (?, ?, '2024-01-10', '10:00', 'pending')",
                               [ids[6], priest]);
            Navigator.pushNamed("/confessions");
        } },
        { name: "42-day-menu", delay: 700, run: function() {
            find(find(screen(), "confessionsList"), "confessionMenuButton").activated();
        } },
        { name: "43-day-delete-dialog", delay: 700, run: function() {
            resource("confessionMenu").close();
            screen().confirmDelete(0);
        } },
        { name: "44-day-date-picker", delay: 700, run: function() {
            Dialogs.current.close();
            screen().pickDate();
        } },
        { name: "45-day-empty", delay: 1000, run: function() {
            Dialogs.current.close();
            resource("dayConfessionsState").setSelectedDate(2025, 1, 1);
        } },
        { name: "46-select-step", delay: 1200, run: function() {
            resource("dayConfessionsState").addConfession();
        } },
        { name: "47-select-step-pending", delay: 1000, run: function() {
            const priest = TestHelper.currentPriestId();
            const id = TestHelper.query("SELECT id FROM confessors WHERE priest_id = ? ORDER BY id", [priest])[6].id;
            resource("selectConfessorState").pick(id);
        } },
        { name: "48-select-step-search", delay: 900, run: function() {
            field("selectConfessorSearch", "010");
            const priest = TestHelper.currentPriestId();
            const id = TestHelper.query("SELECT id FROM confessors WHERE priest_id = ? ORDER BY id", [priest])[9].id;
            resource("selectConfessorState").pick(id);
        } },
        { name: "49-record-confession-new", delay: 1200, run: function() {
            Navigator.pop();
            MessageBar.hide();
            const two = (n) => (n < 10 ? "0" : "") + n;
            const ago = (days) => {
                const d = new Date();
                d.setDate(d.getDate() - days);
                return d.getFullYear() + "-" + two(d.getMonth() + 1) + "-" + two(d.getDate());
            };
            const priest = TestHelper.currentPriestId();
            const ids = TestHelper.query("SELECT id FROM confessors WHERE priest_id = ? ORDER BY id", [priest]).map(r => r.id);
            // The first has a completed confession 65 days ago and two missed ones;
            // the second is booked today at 10:00 for half an hour.
            const rows = [[ids[0], ago(65), "completed"], [ids[0], ago(100), "missed"],
                          [ids[0], ago(130), "missed"], [ids[1], ago(0), "pending"]];
            for (const r of rows)
                TestHelper.execute("INSERT INTO confessions (confessor_id, priest_id, confession_date, "
                                   + "confession_time, duration, status) VALUES (?, ?, ?, '10:00', 30, ?)",
                                   [r[0], priest, r[1], r[2]]);
            Navigator.pushNamed("/confessions/record", { date: ago(0), confessorId: ids[2] });
            driver.shotIds = ids;
        } },
        { name: "50-record-confession-picked", delay: 1200, run: function() {
            resource("recordConfessionState").pickConfessor(driver.shotIds[0]);
        } },
        { name: "51-record-confession-conflict", delay: 1000, run: function() {
            resource("recordConfessionState").setTime(10, 15);
            field("durationField", "20");
        } },
        { name: "52-record-confession-bottom", delay: 900, run: function() {
            const st = resource("recordConfessionState");
            st.toggleQuickNote(st.quickNotes[0]);
            st.toggleQuickNote(st.quickNotes[3]);
            field("adviceField", "المواظبة على صلاة باكر والقراءة في إنجيل يوحنا");
            const flick = find(screen(), "recordConfessionScroller").contentItem;
            flick.contentY = flick.contentHeight - flick.height;
        } },
        { name: "53-record-confession-dialog", delay: 900, run: function() {
            resource("recordConfessionState").pickConfessor(driver.shotIds[1]);
            resource("recordConfessionState").saveConfession();
        } },
        { name: "54-confessor-details", delay: 1200, run: function() {
            const mina = TestHelper.query("SELECT id FROM confessors WHERE full_name = ?", ["مينا يوسف عبد المسيح"])[0].id;
            TestHelper.execute("UPDATE confessors SET city = 'القاهرة', workplace = 'شركة المقاولون العرب', "
                               + "last_confession_date = '2025-02-10T18:30:00.000' WHERE id = ?", [mina]);
            const rows = [["2025-02-10", "18:30", "completed"], ["2025-01-05", "09:05", "missed"],
                          ["2024-12-01", "10:00", "pending"], ["2024-10-20", "11:15", "postponed"],
                          ["2024-08-02", "08:00", "completed"], ["2024-06-11", "17:45", "completed"]];
            for (const r of rows)
                TestHelper.execute("INSERT INTO confessions (confessor_id, priest_id, confession_date, "
                                   + "confession_time, status) VALUES (?, ?, ?, ?, ?)",
                                   [mina, TestHelper.currentPriestId(), r[0], r[1], r[2]]);
            MessageBar.hide();
            Navigator.pushNamedAndRemoveAll("/confessors");
            Navigator.pushNamed("/confessors/details", { confessorId: mina });
        } },
        { name: "55-confessor-details-history", delay: 700, run: function() {
            const list = find(screen(), "confessorDetailsList");
            list.positionViewAtEnd();
        } },
        { name: "56-confessor-details-missing", delay: 1000, run: function() {
            Navigator.pop();
            Navigator.pushNamed("/confessors/details", { confessorId: 999999 });
        } },
        { name: "57-daily-table", delay: 2000, run: function() {
            Navigator.pop();
            Navigator.pushNamed("/confessions/daily-table");
        } },
        { name: "57b-daily-table-print-empty-day", delay: 2500, run: function() {
            MessageBar.hide();
            TestHelper.execute("DELETE FROM confessions");
            driver.later(1500, function() { click("dailyTablePrint"); });
        } },
        { name: "58-session-lapsed", delay: 900, run: function() {
            TestHelper.lapseSession();
        } },
        { name: "59-session-lapsed-wrong-password", delay: 700, run: function() {
            // The dialog is made by a loader of the window's content.
            const host = Navigator.stack.Window.window.contentItem;
            for (let i = 0; i < host.children.length; ++i) {
                const loader = host.children[i];
                if (loader.objectName === "sessionLapseLoader" && loader.item) {
                    loader.item.state.password = "Wrong#2025";
                    loader.item.state.continueSession();
                }
            }
        } },
        { name: "60-splash-file-unusable", delay: 2600, run: function() {
            MessageBar.hide();
            TestHelper.resetAll();
            TestHelper.putFolderAtDatabasePath(true);
            driver.resize(1280, 800);
            Navigator.pushNamedAndRemoveAll("/");
        } },
        { name: "61-followup", delay: 1500, run: function() {
            TestHelper.resetAll();
            TestHelper.setNow("2025-03-10T15:00:00");
            TestHelper.addPriest("القس يوحنا إسحق", "father.youhanna@example.com", "Secret#2025");
            TestHelper.login("father.youhanna@example.com", "Secret#2025");
            const people = [
                { full_name: "مينا يوسف عبد المسيح", last_confession_date: "2024-12-01T10:00:00.000", birth_date: "1990-03-10T00:00:00.000", phone1: "01012345678" },
                { full_name: "أنطونيوس جرجس", last_confession_date: "2025-01-20T18:00:00.000" },
                { full_name: "بطرس حنا", last_confession_date: null, birth_date: "1954-03-10T00:00:00.000", phone1: "01233344455" },
                { full_name: "كيرلس عادل", last_confession_date: "2025-03-02T09:00:00.000" },
                { full_name: "ماركو سمير", last_confession_date: "2025-01-05T11:00:00.000", birth_date: "2004-03-10T00:00:00.000", phone1: "01099988877" },
                { full_name: "يوحنا فايز", last_confession_date: null }
            ];
            for (let i = 0; i < people.length; ++i)
                TestHelper.addConfessor(people[i]);
            Navigator.pushNamedAndRemoveAll("/dashboard");
            Navigator.pushNamed("/followup");
        } },
        { name: "62-followup-over-40", delay: 900, run: function() {
            state("followupTab3").clicked();
        } },
        { name: "63-birthdays", delay: 1500, run: function() {
            Navigator.pop();
            Navigator.pushNamed("/birthdays");
        } },
        { name: "64-birthdays-empty", delay: 1500, run: function() {
            Navigator.pop();
            TestHelper.setNow("2025-03-11T15:00:00");
            Navigator.pushNamed("/birthdays");
        } },
        { name: "69-upload-progress-reading", delay: 1800, run: function() {
            MessageBar.hide();
            TestHelper.resetAll();
            TestHelper.addPriest("القس يوحنا إسحق", "father.youhanna@example.com", "Secret#2025");
            TestHelper.login("father.youhanna@example.com", "Secret#2025");
            TestHelper.addConfessor({ full_name: "مينا يوسف عبد المسيح" });
            const rows = [["الاسم الكامل", "السن", "الهاتف 1"]];
            const names = ["بطرس فايز", "بولس رأفت", "", "أنطونيوس جرجس", "كيرلس مجدي", "مرقس سمير"];
            for (let i = 0; i < names.length; ++i)
                rows.push([names[i], 30 + i, "0101234567" + i]);
            TestHelper.chooseUploadFile(TestHelper.writeWorkbook("register.xlsx", rows));
            Navigator.pushNamedAndRemoveAll("/confessors");
            // Once the list has read: the rows wait for the held database.
            driver.later(700, function() {
                TestHelper.holdDatabaseWorker(3500);
                resource("confessorsListState").uploadExcel();
            });
        } },
        { name: "70-upload-progress-done", delay: 3300, run: function() {} },
        { name: "71-upload-summary", delay: 1800, run: function() {} },
        { name: "72-export-done", delay: 1500, run: function() {
            MessageBar.hide();
            resource("confessorsListState").downloadExcel();
        } },
        // A name holding a direction control stays inside its place in the bar.
        { name: "73-deleted-name-with-direction-control", delay: 1200, run: function() {
            MessageBar.hide();
            const name = "\u202Dمينا يوسف";
            const id = TestHelper.addConfessor({ full_name: name });
            resource("confessorsListState").deleteConfessor(id, name);
        } },
        { name: "79-backup-done", delay: 1600, run: function() {
            TestHelper.putFolderAtDatabasePath(false);
            TestHelper.resetAll();
            driver.seedDashboard();
            Navigator.pushNamedAndRemoveAll("/settings");
            driver.backupPath = TestHelper.scratchFolder() + "/confession_backup_2025_3_7_9_5.db";
            TestHelper.answerNextFileDialog(driver.backupPath);
            driver.find(screen(), "settingsBackupFlow").startBackup();
        } },
        { name: "80-backup-error", delay: 900, run: function() {
            driver.find(screen(), "settingsBackupFlow").backupDoneDialog.close();
            // A folder stands where the file would go.
            TestHelper.answerNextFileDialog(TestHelper.scratchFolder());
            driver.find(screen(), "settingsBackupFlow").startBackup();
        } },
        { name: "81-restore-confirm", delay: 900, run: function() {
            // The refusal's dialog, when it has come (a slow machine may not be there yet).
            if (Dialogs.current)
                Dialogs.current.close();
            TestHelper.answerNextFileDialog(driver.backupPath);
            driver.find(screen(), "settingsBackupFlow").startRestore();
        } },
        { name: "82-restore-refused", delay: 900, run: function() {
            Dialogs.current.close();
            const notes = TestHelper.scratchFolder() + "/notes.db";
            TestHelper.writeFile(notes, "name,phone\nمينا,0100\n");
            TestHelper.answerNextFileDialog(notes);
            driver.find(screen(), "settingsBackupFlow").startRestore();
        } },
        { name: "65-spiritual-law-none-chosen", delay: 1500, run: function() {
            TestHelper.putFolderAtDatabasePath(false);
            TestHelper.resetAll();
            TestHelper.addPriest("القس يوحنا إسحق", "father.youhanna@example.com", "Secret#2025");
            TestHelper.login("father.youhanna@example.com", "Secret#2025");
            const people = [
                { full_name: "مينا يوسف عبد المسيح", phone1: "01012345678", whatsapp: "010 1234-5678",
                  marital_status: "married", wife_name: "مريم", birth_date: "1990-03-05T00:00:00.000" },
                { full_name: "أنطونيوس جرجس", phone1: "01198765432" },
                { full_name: "بطرس حنا", phone1: "01233344455" },
                { full_name: "عبد المسيح بولس إبراهيم جرجس ميخائيل عبد الملاك القمص تادرس", phone1: "01544433322" },
                { full_name: "كيرلس عادل", phone1: "01066677788" },
                { full_name: "Mina Adel", phone1: "01099988877" }
            ];
            for (let i = 0; i < people.length; ++i)
                TestHelper.addConfessor(people[i]);
            const mina = TestHelper.query("SELECT id FROM confessors WHERE phone1 = '01012345678'")[0].id;
            TestHelper.execute(
                "INSERT INTO spiritual_laws (confessor_id, priest_id, agpeya_prayers, psalms_count, "
                + "jesus_prayer, old_testament, new_testament, spiritual_books, fast_wed_fri, communion, "
                + "weekly_meeting, other_activities, notes) VALUES (?, ?, 'النوم,باكر,الغروب', 3, 100, "
                + "'سفر التكوين 1-3', 'إنجيل يوحنا 1', 'بستان الرهبان', 1, 1, 0, 'زيارة مريض\nخدمة مدارس الأحد', '')",
                [mina, TestHelper.currentPriestId()]);
            driver.resize(1280, 800);
            Navigator.pushNamedAndRemoveAll("/dashboard");
            Navigator.pushNamed("/spiritual-law");
        } },
        { name: "66-spiritual-law-form", delay: 1200, run: function() {
            const mina = TestHelper.query("SELECT id FROM confessors WHERE phone1 = '01012345678'")[0].id;
            resource("spiritualLawState").select(mina);
        } },
        { name: "67-spiritual-law-search", delay: 900, run: function() {
            field("spiritualLawSearch", "mina");
        } },
        { name: "68-spiritual-law-save-failed", delay: 900, run: function() {
            field("spiritualLawSearch", "");
            TestHelper.execute("ALTER TABLE spiritual_laws RENAME TO laws_elsewhere");
            resource("spiritualLawState").saveLaw();
        } },
        { name: "68b-spiritual-law-load-failed", delay: 900, run: function() {
            const boutros = TestHelper.query("SELECT id FROM confessors WHERE phone1 = '01233344455'")[0].id;
            resource("spiritualLawState").select(boutros);
        } },
        { name: "90-statistics", delay: 2500, run: function() {
            // The spiritual law's staged failure is not this screen's.
            MessageBar.hide();
            driver.seedYear();
            driver.resize(1280, 900);
            Navigator.pushNamedAndRemoveAll("/dashboard");
            Navigator.pushNamed("/statistics");
        } },
        { name: "91-statistics-drifting", delay: 900, run: function() {
            const flick = find(screen(), "statisticsBody").contentItem;
            flick.contentY = flick.contentHeight - flick.height;
        } },
        { name: "92-statistics-bar-focus", delay: 900, run: function() {
            const flick = find(screen(), "statisticsBody").contentItem;
            flick.contentY = 0;
            find(screen(), "monthBar10").forceActiveFocus(Qt.TabFocusReason);
        } },
        { name: "93-calendar", delay: 1800, run: function() {
            Navigator.pushNamed("/calendar");
        } },
        { name: "94-calendar-day-focus", delay: 900, run: function() {
            find(screen(), "calendarDay12").forceActiveFocus(Qt.TabFocusReason);
        } },
        { name: "95-calendar-next-month", delay: 1200, run: function() {
            resource("calendarState").nextMonth();
        } },
        { name: "96-calendar-1024x700", delay: 1200, run: function() {
            resource("calendarState").previousMonth();
            driver.resize(1024, 700);
        } },
        { name: "97-day-list-on-a-date", delay: 1500, run: function() {
            resource("calendarState").openDay("2026-12-12");
        } },
        { name: "98-dashboard-menu-eight", delay: 2000, run: function() {
            driver.resize(1280, 900);
            Navigator.pushNamedAndRemoveAll("/dashboard");
            driver.later(1200, function() {
                const flick = find(screen(), "dashboardBody").contentItem;
                flick.contentY = flick.contentHeight - flick.height;
            });
        } }
    ]

    // A year of a priest's confessions up to 14 December 2026, and three
    // confessors past their usual rhythm.
    function seedYear() {
        TestHelper.setNow("2026-12-14T10:00:00");
        const priest = TestHelper.currentPriestId();
        const names = ["مينا عادل", "مرقس سمير", "يوسف نبيل", "بطرس فايز", "بولس رأفت",
                       "أنطونيوس جرجس", "كيرلس مجدي", "مارك سامي", "أبانوب عماد", "جرجس ناجي"];
        const ids = [];
        for (const name of names) {
            TestHelper.execute(
                "INSERT INTO confessors (priest_id, full_name, age, phone1, whatsapp, address, "
                + "marital_status, occupation, joined_date) VALUES (?, ?, 30, '01012345678', "
                + "'01012345678', 'شبرا', 'single', 'مهندس', '2020-01-01T00:00:00.000')",
                [priest, name]);
            ids.push(TestHelper.query("SELECT max(id) AS id FROM confessors")[0].id);
        }
        const two = (n) => (n < 10 ? "0" : "") + n;
        const perMonth = [18, 22, 27, 31, 24, 19, 15, 21, 29, 34, 38, 20];
        const states = ["good", "medium", "difficult", "good", null];
        for (let m = 0; m < 12; ++m) {
            for (let k = 0; k < perMonth[m]; ++k) {
                const day = m === 11 ? 1 + (k * 5) % 27 : 1 + (k * 7) % 28;
                const future = m === 11 && day > 14;
                const status = future ? "pending"
                             : k % 10 === 7 ? "missed" : k % 10 === 8 ? "pending"
                             : k % 10 === 9 && m % 3 === 0 ? "postponed" : "completed";
                TestHelper.execute(
                    "INSERT INTO confessions (confessor_id, priest_id, confession_date, confession_time, "
                    + "status, spiritual_state) VALUES (?, ?, ?, ?, ?, ?)",
                    [ids[2 + k % 8], priest, "2026-" + two(m + 1) + "-" + two(day),
                     two(8 + k % 10) + ":00", status, status === "completed" ? states[k % 5] : null]);
            }
        }
        // Regular once, now late: every 21 days until 49 days ago, every 14
        // until 60 days ago.
        const drift = [[0, ["2026-10-26", "2026-10-05", "2026-09-14", "2026-08-24"]],
                       [1, ["2026-10-15", "2026-10-01", "2026-09-17"]]];
        for (const [who, dates] of drift)
            for (const date of dates)
                TestHelper.execute(
                    "INSERT INTO confessions (confessor_id, priest_id, confession_date, confession_time, "
                    + "status) VALUES (?, ?, ?, '10:00', 'completed')", [ids[who], priest, date]);
    }
    property string backupPath

    // Runs `work` once after `ms` milliseconds.
    function later(ms, work) {
        const timer = Qt.createQmlObject("import QtQuick; Timer { }", driver);
        timer.interval = ms;
        timer.triggered.connect(function() { work(); timer.destroy(); });
        timer.start();
    }
    property var shotIds: []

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
