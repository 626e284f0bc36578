// The backup and restore flows without a window: what the state reports for each
// outcome of the dialogs, and what the rest of the application sees after a restore.
#include "models/confessor.h"
#include "models/priest.h"
#include "providers/providers.h"
#include "screens/settings/backup_restore_state.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "confessor_fixture.h"
#include "test_context.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

using namespace TestSupport;

namespace {
// Names come in the order the provider holds them, not sorted here, so a caller that compares the
// list also checks the register's order.
QStringList namesIn(const Provider *p)
{
    QStringList names;
    for (const Confessor &c : p->valueAs<QList<Confessor>>())
        names.append(c.fullName);
    return names;
}

// Runs the event loop until the provider is past Loading and no reading is under way. Both are
// asked because a provider can keep its earlier data, and so its status, while it reads again.
// False after 15 seconds, so callers wrap it in QVERIFY.
bool settled(const Provider *p)
{
    return QTest::qWaitFor([p] { return p->status() != Provider::Loading && !p->isReading(); },
                           15000);
}

// Hidden and system entries are included because QDir::Files alone skips them, and a leftover copy
// with a dot name would go unnoticed. Folders are left out, so "folder.db" made by backupOutcomes
// never appears here.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}
} // namespace

class TestBackupRestore : public QObject {
    Q_OBJECT

    DatabaseService &db = TestSupport::database();
    // Held by pointer so that init can make a new folder for each test and cleanup can drop it at
    // a chosen moment, after the logout.
    std::unique_ptr<TempAppData> m_appData;
    // The logged-in priest of the running test, the first one added to its database. The restore
    // cases build their registers around this id.
    qint64 m_priest = 0;

    // Only the e-mail varies between the priests made here, which lets a restore case meet the
    // same id with another e-mail.
    qint64 addPriest(const QString &email)
    {
        return await(db.insertPriest(samplePriestRecord(email)));
    }

    // QVERIFY returns from this helper alone: when the priest is not found the test is marked as
    // failed, but the caller still runs its next line.
    void logIn(qint64 id)
    {
        const auto priest = await(db.getPriestById(id));
        QVERIFY(priest);
        TestSupport::auth().setCurrentPriest(*priest);
    }

private slots:
    void initTestCase()
    {
        // A fixed zone keeps local times, and the names built from them, the same on every
        // machine.
        setTimeZone("Africa/Cairo");
        DatabaseService::setPlatformFallbackEnabled(false);
        // The switch comes before the clearing, so that what is emptied is the tests' own store.
        useOwnSecureStore();
        clearSecureStore();
    }

    void init()
    {
        // The folder has to exist before addPriest, whose insert is the first use of the database
        // in this test.
        m_appData = std::make_unique<TempAppData>();
        m_priest = addPriest("abouna@example.com");
        await(db.insertConfessor(sampleConfessor(m_priest, "مينا")));
        logIn(m_priest);
    }

    void cleanup()
    {
        auto &auth = TestSupport::auth();
        // A restore may already have ended the session, so logout is called only when a priest is
        // logged in or his session has lapsed. Its result is dropped, as cleanup has nothing to
        // check.
        if (auth.currentPriest() || auth.isSessionLapsed())
            failureOf(auth.logout());
        m_appData.reset();
        // theDialogOffersTheNameOfNow pins the clock and does not put it back itself; without this
        // line the later tests would run at its time.
        TestSupport::clock().reset();
    }

    void cleanupTestCase() { clearSecureStore(); }

    void theDialogOffersTheNameOfNow()
    {
        // 09:05 on 7 March becomes "2025_3_7_9_5": month, day, hour and minute are written without
        // leading zeros.
        TestSupport::clock().setNow(DateTime::parse("2025-03-07T09:05:00"));
        BackupRestoreState state(nullptr, TestSupport::collaborators());
        QCOMPARE(state.suggestedName(), "confession_backup_2025_3_7_9_5.db");
    }

    // What each answer of the save dialog leads to.
    void backupOutcomes_data()
    {
        // A name inside the test's folder; empty stands for a dialog closed without a choice.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("failed");
        QTest::newRow("cancelled") << "" << false << false;
        QTest::newRow("a new file") << "new.db" << true << false;
        // The test makes a folder of this very name, so no file can be written there and the
        // backup must fail.
        QTest::newRow("a folder's name") << "folder.db" << false << true;
    }

    void backupOutcomes()
    {
        QFETCH(QString, answer);
        QFETCH(bool, written);
        QFETCH(bool, failed);
        QTemporaryDir out;
        // Made for every row, though only the last one aims at it.
        QVERIFY(QDir(out.path()).mkdir("folder.db"));
        const QStringList before = filesIn(out.path());
        BackupRestoreState state(nullptr, TestSupport::collaborators());
        // The spies are connected before backupTo, since a signal sent earlier than its spy is not
        // counted.
        QSignalSpy done(&state, &BackupRestoreState::backupSucceeded);
        QSignalSpy error(&state, &BackupRestoreState::backupFailed);
        QSignalSpy bars(&state, &ScreenState::message);
        LogCapture log;

        // The empty answer is turned into an empty QUrl by hand: filePath("") would give the
        // folder itself, which is a choice and not a cancellation.
        state.backupTo(answer.isEmpty() ? QUrl() : QUrl::fromLocalFile(out.filePath(answer)));
        // One turn of the event loop lets queued work begin. Asked straight away, busy() could be
        // false because nothing had started yet.
        QTest::qWait(0);
        QVERIFY(QTest::qWaitFor([&] { return !state.busy(); }, 15000));
        // A little more time for a late or second signal, so that the exact counts below would
        // catch it.
        QTest::qWait(50);

        QCOMPARE(done.count(), written ? 1 : 0);
        QCOMPARE(error.count(), failed ? 1 : 0);
        // The outcome is told by the two backup signals alone; a message as well would tell the
        // user twice.
        QCOMPARE(bars.count(), 0);
        if (written) {
            QCOMPARE(done.at(0).at(0).toString(), QDir::toNativeSeparators(out.filePath(answer)));
            QVERIFY(QFileInfo(out.filePath(answer)).isFile());
        } else {
            // Neither a cancelled nor a failed backup leaves a file behind, not even a partial or
            // hidden one.
            QCOMPARE(filesIn(out.path()), before);
        }
        const QStringList errorLines = log.linesStartingWith("❌ Backup Error: ");
        if (failed) {
            QVERIFY(!error.at(0).at(0).toString().isEmpty());
            // Exactly one line is logged, with the same text the signal carries. A cancellation
            // logs none, since it is no error.
            QCOMPARE(errorLines, QStringList{"❌ Backup Error: " + error.at(0).at(0).toString()});
        } else {
            QCOMPARE(errorLines, QStringList());
        }
    }

    // What the save dialog can hand back, and where the backup goes. Qt's own
    // dialog answers a typed name with "<folder>/<typed>" read as a URL without a
    // scheme (dialogAnswer below); the view also passes the folder shown and the
    // text of the name field. The portal's chooser answers a file URL.
    void backupGoesWhereTheDialogSays_data()
    {
        QTest::addColumn<QString>("answer"); // how the dialog answers: suggested,
                                             // typed, typedUrlOnly, portal, web
        QTest::addColumn<QString>("name");   // the name chosen or typed; "@" is the
                                             // other folder
        QTest::addColumn<QString>("savedAs"); // relative to the folder; "@": the other
                                              // folder; empty: refused
        QTest::newRow("the suggested name") << "suggested" << "confession_backup_2025_3_7_9_5.db"
                                            << "confession_backup_2025_3_7_9_5.db";
        QTest::newRow("a typed Arabic name") << "typed" << "نسختي.db" << "نسختي.db";
        // The field still says "نسختي" although the dialog has added ".db" to its URL, so the
        // suffix must also be added when the path is built from the field.
        QTest::newRow("a typed Arabic name without .db") << "typed" << "نسختي" << "نسختي.db";
        // The suffix is recognised in any case: the result is "COPY.DB" and not "COPY.DB.db".
        QTest::newRow("a typed name in capitals") << "typed" << "COPY.DB" << "COPY.DB";
        QTest::newRow("a typed whole path") << "typed" << "@/نسخة كاملة.db" << "@/نسخة كاملة.db";
        QTest::newRow("a typed whole path without .db") << "typed" << "@/نسخة" << "@/نسخة.db";
        // Read as a URL, this name ends at "#", where a fragment begins. Only the name field still
        // has the whole text.
        QTest::newRow("spaces, percent and hash signs")
            << "typed" << "نسخة 100% #1 ?.db" << "نسخة 100% #1 ?.db";
        // As a URL "%41" means "A" and "%20" a space, which would give "aAb c.db". The typed
        // characters must win.
        QTest::newRow("what looks like an escape") << "typed" << "a%41b%20c.db" << "a%41b%20c.db";
        QTest::newRow("spaces around a typed name") << "typed" << "  نسختي.db " << "نسختي.db";
        QTest::newRow("a name in a folder below") << "typed" << "sub/نسختي.db" << "sub/نسختي.db";
        // Without the name field, the URL alone.
        QTest::newRow("URL only: a typed Arabic name") << "typedUrlOnly" << "نسختي.db"
                                                       << "نسختي.db";
        // A typed path that starts with "/" leaves "//" in the joined URL, at the point where the
        // folder ends and the typed path begins.
        QTest::newRow("URL only: a typed whole path") << "typedUrlOnly" << "@/كامل.db"
                                                      << "@/كامل.db";
        // The percent sign is followed by a space, so it cannot be an escape and stays as typed.
        QTest::newRow("URL only: spaces and a percent sign")
            << "typedUrlOnly" << "نسخة 100% .db" << "نسخة 100% .db";
        QTest::newRow("the portal's file") << "portal" << "اختيار.db" << "اختيار.db";
        QTest::newRow("the portal's file without .db") << "portal" << "اختيار" << "اختيار.db";
        QTest::newRow("not a file of this computer") << "web" << "x.db" << "";
    }

    void backupGoesWhereTheDialogSays()
    {
        QFETCH(QString, answer);
        QFETCH(QString, name);
        QFETCH(QString, savedAs);
        QTemporaryDir out;
        QTemporaryDir other;
        // A folder whose own name has spaces and a percent sign.
        const QString folder = QDir(out.path()).filePath("My Backups %41");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(QDir(folder).filePath("sub")));
        // The rows are written before the temporary folders exist, so "@" holds the place of the
        // other folder's path until here.
        const QString typed = QString(name).replace("@", other.path());
        const QUrl folderUrl = QUrl::fromLocalFile(folder);
        // Qt 6.4's own dialog: the folder's path and the typed text joined, read as a
        // URL, with the default suffix added to its path when that has none.
        auto dialogAnswer = [&] {
            // folderUrl.path() is already decoded, so parsing it again can decode it twice, and
            // "%41" in the folder's name may come back as "A". The folder is handed to savePathOf
            // separately for this reason.
            QUrl url(folderUrl.path() + "/" + typed);
            // Only the path is looked at. For "نسخة 100% #1 ?.db" it stops before "#", has no
            // suffix there and gets a ".db" of its own, so the URL names another file than the one
            // typed.
            if (QFileInfo(url.path()).suffix().isEmpty())
                url.setPath(url.path() + ".db");
            return url;
        };
        QUrl file;
        QString field;
        if (answer == "suggested") {
            // As the view offers it: the folder's URL and the name, encoded.
            file = QUrl(folderUrl.toString(QUrl::FullyEncoded) + "/" +
                        QString::fromLatin1(QUrl::toPercentEncoding(name)));
        } else if (answer == "typed") {
            file = dialogAnswer();
            // The text as typed, never parsed as a URL. In the other cases the field stays empty
            // and the URL has to be enough.
            field = typed;
        } else if (answer == "typedUrlOnly") {
            file = dialogAnswer();
        } else if (answer == "portal") {
            // fromLocalFile encodes the percent sign of the folder's name, so unlike the dialog's
            // answer this URL gives back the exact path.
            file = QUrl::fromLocalFile(QDir(folder).filePath(name));
        } else {
            file = QUrl("https://example.com/" + name);
        }
        const QString expected =
            savedAs.isEmpty()
                ? QString()
                : (savedAs.startsWith("@") ? QString(savedAs).replace("@", other.path())
                                           : QDir(folder).filePath(savedAs));

        // The path rule is checked alone first, so a wrong path shows as a difference of two
        // strings and not as a missing file further down. An empty result means the choice is
        // refused.
        QCOMPARE(BackupRestoreState::savePathOf(file, folderUrl, field), expected);

        BackupRestoreState state(nullptr, TestSupport::collaborators());
        QSignalSpy done(&state, &BackupRestoreState::backupSucceeded);
        QSignalSpy error(&state, &BackupRestoreState::backupFailed);
        state.backupTo(file, folderUrl, field);
        // Waiting for either signal ends the test at once when the wrong one comes, with its
        // message at hand, and not after 15 seconds.
        QVERIFY(QTest::qWaitFor([&] { return !done.isEmpty() || !error.isEmpty(); }, 15000));
        if (expected.isEmpty()) {
            QCOMPARE(error.at(0).at(0).toString(),
                     QStringLiteral("Exception: المسار المختار ليس ملفًا على هذا الجهاز"));
            return;
        }
        // value(0) gives an empty value when there was no error, where at(0) on an empty list
        // would be out of range.
        QVERIFY2(error.isEmpty(), qPrintable(error.value(0).value(0).toString()));
        QCOMPARE(done.at(0).at(0).toString(), QDir::toNativeSeparators(expected));
        QVERIFY(QFileInfo(expected).isFile());
        // The file is opened as a database and must hold the confessor from init; that it exists
        // would not prove a usable backup.
        QCOMPARE(openDirect(expected)->scalar("SELECT count(*) FROM confessors").toLongLong(), 1);
    }

    void aRefusedFileIsSaidAndNothingWaits()
    {
        QTemporaryDir out;
        // The name ends in ".db" on purpose: the content must lead to the refusal, not the suffix.
        const QString chosen = out.filePath("notes.db");
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("just some text");
        f.close();
        BackupRestoreState state(nullptr, TestSupport::collaborators());
        QSignalSpy refused(&state, &BackupRestoreState::restoreRefused);

        state.checkRestore(QUrl::fromLocalFile(chosen));

        // wait() counts only signals sent after it begins, so the answer has to come from the
        // event loop and not from within checkRestore.
        QVERIFY(refused.wait(15000));
        QVERIFY(refused.at(0).at(0).toString().contains("ليس قاعدة بيانات"));
        QVERIFY(!state.restorePending());
        state.confirmRestore(); // nothing to restore
        // Asked without a wait in between, so a restore begun by the call above would still be
        // seen.
        QVERIFY(!state.busy());
    }

    // What the priest reads when the chosen backup is of a later version, or
    // holds rows whose priest or confessor is missing; the data stays as it was.
    void refusedBackupsAreSaid_data()
    {
        QTest::addColumn<QStringList>("spoil"); // statements run on the backup
        QTest::addColumn<QString>("reason");
        QTest::newRow("a later version")
            << QStringList{QStringLiteral("PRAGMA user_version = %1")
                               .arg(DatabaseService::kSchemaVersion + 1)}
            << "لا يمكن استعادة الملف المختار، فهو نسخة احتياطية من إصدار أحدث من هذا التطبيق";
        // Foreign keys are switched off first, on the same connection. With them enforced, the
        // delete would be refused or would take the confessors along, and no row would be left
        // without its priest.
        QTest::newRow("confessors without their priest")
            << QStringList{"PRAGMA foreign_keys = OFF", "DELETE FROM priests"}
            << "الملف المختار تالف أو ناقص، فلا يمكن استعادته";
    }

    void refusedBackupsAreSaid()
    {
        QFETCH(QStringList, spoil);
        QFETCH(QString, reason);
        QTemporaryDir out;
        const QString backup = out.filePath("spoiled.db");
        await(db.createBackup(backup));
        {
            // The inner block drops the handle before the state opens the file, so the check reads
            // the finished changes.
            auto file = openDirect(backup);
            for (const QString &sql : spoil)
                file->execute(sql);
        }
        // Now the live register differs from the backup, so a restore that went ahead despite the
        // refusal would change the bytes compared below.
        await(db.insertConfessor(sampleConfessor(m_priest, "لاحق")));
        const QString live = m_appData->databasePath();
        QFile liveFile(live);
        QVERIFY(liveFile.open(QIODevice::ReadOnly));
        const QByteArray before = liveFile.readAll();
        liveFile.close();
        const QStringList filesBefore = filesIn(m_appData->folderPath());

        BackupRestoreState state(nullptr, TestSupport::collaborators());
        QSignalSpy refused(&state, &BackupRestoreState::restoreRefused);
        QSignalSpy checked(&state, &BackupRestoreState::restoreChecked);
        state.checkRestore(QUrl::fromLocalFile(backup));
        QVERIFY(refused.wait(15000));

        QCOMPARE(refused.at(0).at(0).toString(), reason);
        QVERIFY(checked.isEmpty());
        QVERIFY(!state.restorePending());
        QVERIFY(liveFile.open(QIODevice::ReadOnly));
        QCOMPARE(liveFile.readAll(), before);
        // The names in the data folder are compared too: a refused file must leave no private copy
        // beside the database.
        QCOMPARE(filesIn(m_appData->folderPath()), filesBefore);
    }

    // After a restore the providers read the restored register; the session goes
    // on only for a priest of the same id and e-mail in it.
    void restoreThroughTheState_data()
    {
        QTest::addColumn<QString>("backupOf");
        QTest::addColumn<bool>("sessionGoesOn");
        QTest::newRow("the same priest") << "same" << true;
        QTest::newRow("the same id with another e-mail") << "otherEmail" << false;
        QTest::newRow("no priest of that id") << "otherId" << false;
    }

    void restoreThroughTheState()
    {
        QFETCH(QString, backupOf);
        QFETCH(bool, sessionGoesOn);
        QTemporaryDir out;
        const QString backup = out.filePath("earlier.db");
        if (backupOf == "same") {
            await(db.createBackup(backup));
        } else {
            // A register of another file, made in a folder of its own.
            QTemporaryDir other;
            qputenv("APPDATA", other.path().toUtf8());
            TestSupport::reopenDatabase();
            if (backupOf == "otherId")
                await(db.deletePriest(addPriest("first@example.com")));
            const qint64 id = addPriest("someone@example.com");
            await(db.insertConfessor(sampleConfessor(id, "بولس")));
            await(db.createBackup(backup));
            qputenv("APPDATA", m_appData->path().toUtf8());
            TestSupport::reopenDatabase();
        }
        // Work done after the backup.
        await(db.insertConfessor(sampleConfessor(m_priest, "لاحق")));

        Providers providers(db, TestSupport::auth());
        QObject screen;
        Provider *register_ = providers.confessorsProvider();
        register_->watch(&screen);
        QVERIFY(settled(register_));
        QCOMPARE(namesIn(register_), QStringList({"لاحق", "مينا"}));

        BackupRestoreState state(nullptr, TestSupport::collaborators());
        QSignalSpy checked(&state, &BackupRestoreState::restoreChecked);
        QSignalSpy restored(&state, &BackupRestoreState::restoreSucceeded);
        QSignalSpy navigation(&state, &ScreenState::navigationRequested);
        state.checkRestore(QUrl::fromLocalFile(backup));
        QVERIFY(checked.wait(15000));
        QVERIFY(state.restorePending());
        QCOMPARE(state.restorePriests(), 1);
        QCOMPARE(state.restoreConfessors(), 1);
        QCOMPARE(state.restoreConfessions(), 0);
        QCOMPARE(state.restoreDate(),
                 QFileInfo(backup).lastModified().toString("yyyy/MM/dd hh:mm"));

        state.confirmRestore();
        QVERIFY(restored.wait(15000));
        const QString safety = restored.at(0).at(0).toString();
        QVERIFY(QFileInfo(safety).isFile());

        auto &auth = TestSupport::auth();
        QCOMPARE(state.sessionEnded(), !sessionGoesOn);
        if (sessionGoesOn) {
            QCOMPARE(auth.currentPriestId(), std::optional<qint64>(m_priest));
            QVERIFY(navigation.isEmpty());
            QVERIFY(QTest::qWaitFor([&] { return namesIn(register_) == QStringList{"مينا"}; },
                                    15000));
        } else {
            QVERIFY(!auth.currentPriest());
            QCOMPARE(navigation.count(), 1);
            QCOMPARE(navigation.at(0).at(0).toString(), "/login");
            QCOMPARE(navigation.at(0).at(2).value<ScreenState::NavigationMode>(),
                     ScreenState::PushAndRemoveAll);
            // Nobody is logged in: the register shows nobody's rows, not the old ones.
            QVERIFY(QTest::qWaitFor([&] { return namesIn(register_).isEmpty(); }, 15000));
        }
    }

    // Cancelling the confirmation leaves no private copy behind.
    void aCancelledRestoreLeavesNothing()
    {
        QTemporaryDir out;
        const QString backup = out.filePath("b.db");
        await(db.createBackup(backup));
        // Taken after the backup and before the check, so any difference later comes from the
        // check alone.
        const QStringList before = filesIn(m_appData->folderPath());
        BackupRestoreState state(nullptr, TestSupport::collaborators());
        QSignalSpy checked(&state, &BackupRestoreState::restoreChecked);
        QSignalSpy refused(&state, &BackupRestoreState::restoreRefused);
        state.checkRestore(QUrl::fromLocalFile(backup));
        // A refusal ends the wait too, and the next line then reports its reason.
        QVERIFY(QTest::qWaitFor([&] { return !checked.isEmpty() || !refused.isEmpty(); }, 30000));
        QVERIFY2(refused.isEmpty(), qPrintable(refused.value(0).value(0).toString()));
        QVERIFY(state.restorePending());
        QVERIFY(filesIn(m_appData->folderPath()) != before); // the private copy
        state.cancelRestore();
        // Polled, because the copy may be removed a moment after cancelRestore returns.
        QVERIFY(QTest::qWaitFor([&] { return filesIn(m_appData->folderPath()) == before; }, 5000));
        QVERIFY(!state.restorePending());
    }
};

QTEST_GUILESS_MAIN(TestBackupRestore)
#include "tst_backup_restore.moc"
