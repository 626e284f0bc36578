// Backups of the database and restores from them: what a backup file holds, how it
// replaces a file, and how a restore refuses a wrong file, replaces the data whole,
// or leaves it whole when it is interrupted.
#include "confessor_fixture.h"
#include "models/confession.h"
#include "models/confessor.h"
#include "models/priest.h"
#include "models/statistics_snapshot.h"
#include "services/data_changes.h"
#include "services/database_service.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace {
// A dump covers just these tables, so a difference in any other table goes unseen by the
// comparisons.
const QStringList kTables{"priests",          "confessors",   "confessions",
                          "confession_schedules", "spiritual_notes", "spiritual_laws"};

// Every row of the six tables, as text, in id order: two files hold the same data
// exactly when their dumps are equal.
QStringList dumpOf(const QString &path)
{
    // Opens a connection of its own and therefore sees committed data only. The register's name is
    // put before each row, which keeps equal ids of different tables apart.
    auto db = openDirect(path);
    QStringList out;
    for (const QString &table : kTables) {
        for (const Row &row : db->query("SELECT * FROM " + table + " ORDER BY id")) {
            QStringList cells;
            for (const QString &key : row.keys())
                cells.append(key + "=" + row.value(key).toString());
            out.append(table + ": " + cells.join(", "));
        }
    }
    return out;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // A path that cannot be opened, such as a folder, gives an empty array and no failure.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed check in this helper marks the test as failed but returns from the helper alone;
    // the caller goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Returns the permission bits, with the set-id and sticky bits included, or -1 when there is no
// such file. Compare it with an octal number: 0600 is read and write for the owner.
int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Files of the folder that are not the database itself or its journal: leftovers
// of a copy, a restore's private copies, safety backups.
QStringList strayFiles(const QString &folder)
{
    // Hidden files are listed because part files begin with a dot, and System adds broken links.
    // The journal is not counted, since the database may have one of its own beside it.
    QStringList out;
    for (const QString &name :
         QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name != "qelvora.db" && name != "qelvora.db-journal")
            out.append(name);
    }
    return out;
}

// Fills just the fields these tests need. The time is the same for each booking, so the day tells
// them apart.
Confession confessionOf(qint64 priestId, qint64 confessorId, const QDate &day)
{
    Confession c;
    c.priestId = priestId;
    c.confessorId = confessorId;
    c.confessionDate = DateTime::fromLocal(day);
    c.confessionTime = Confession::parseTimeOfDay(QStringLiteral("10:00"));
    c.status = QStringLiteral("completed");
    return c;
}

// A register of one priest with two confessors and three confessions.
struct Register {
    // In a new database the priest gets id 1 and the confessors 1 and 2. restoreRefusesAWrongFile
    // writes these numbers straight into its SQL.
    qint64 priestId = 0;
    qint64 confessorA = 0;
    qint64 confessorB = 0;
};

// Writes through the service, priest first, then confessors, then confessions, as each row refers
// to the ones before it. The address lets a test build a second register that cannot be mistaken
// for the first.
Register fillRegister(const QString &email = QStringLiteral("abouna@example.com"))
{
    auto &db = TestSupport::database();
    Register r;
    r.priestId = await(db.insertPriest(samplePriestRecord(email)));
    r.confessorA = await(db.insertConfessor(sampleConfessor(r.priestId, "مينا")));
    r.confessorB = await(db.insertConfessor(sampleConfessor(r.priestId, "مريم")));
    // The first two March days go to confessor A and the third to B, so each confessor has at
    // least one confession.
    for (int day : {1, 2, 3})
        await(db.insertConfession(confessionOf(r.priestId, day == 3 ? r.confessorB : r.confessorA,
                                               QDate(2025, 3, day))));
    return r;
}

// Runs the statements on the database file at `path` (made when missing).
void makeDatabase(const QString &path, const QStringList &statements)
{
    auto db = openDirect(path);
    for (const QString &sql : statements)
        db->execute(sql);
}
} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setTimeZone("Africa/Cairo");
        DatabaseService::setPlatformFallbackEnabled(false);
    }
    void cleanup()
    {
        // The hook set by a restore test refers to that test's local variables and would be left
        // pointing at nothing if it outlived the test.
        TestSupport::workerWatch().onRestoreStep({});
        TestSupport::clock().reset();
    }

    void suggestedName_data();
    void suggestedName();

    void backupHoldsTheDataAndOnlyItsOwnerReadsIt();
    void backupReplacesAnExistingFile();
    void backupThatCannotBeWrittenChangesNothing_data();
    void backupThatCannotBeWrittenChangesNothing();
    void backupTakenAmidOtherWorkHoldsWhatCameBefore();
    void backupRemovesTheLeftoversOfAnEarlierOneOnly();

    void restoreRefusesAWrongFile_data();
    void restoreRefusesAWrongFile();
    void restoreRefusesALink();
    void restoreBringsBackTheEarlierStateAndKeepsTheCurrentOne();
    void restoreOfAnOlderFileBringsItUpToDate();
    void restoreInterruptedMidwayLeavesTheOldData();
    void restoreKilledMidwayLeavesTheOldData();
};

// The fields are written without leading zeros, so 7 March at 9:05 ends in 3_7_9_5.
void TestBackup::suggestedName_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("expected");
    QTest::newRow("morning") << QDateTime(QDate(2025, 3, 7), QTime(9, 5))
                             << "confession_backup_2025_3_7_9_5.db";
    QTest::newRow("last minute of a year") << QDateTime(QDate(2025, 12, 31), QTime(23, 59))
                                           << "confession_backup_2025_12_31_23_59.db";
    QTest::newRow("midnight") << QDateTime(QDate(2026, 1, 1), QTime(0, 0))
                              << "confession_backup_2026_1_1_0_0.db";
    // Every field distinct, so a swapped pair shows.
    QTest::newRow("fields in order") << QDateTime(QDate(2027, 11, 28), QTime(14, 46))
                                     << "confession_backup_2027_11_28_14_46.db";
}

void TestBackup::suggestedName()
{
    QFETCH(QDateTime, at);
    QFETCH(QString, expected);
    QCOMPARE(DatabaseService::suggestedBackupName(DateTime::fromQDateTime(at)), expected);
}

void TestBackup::backupHoldsTheDataAndOnlyItsOwnerReadsIt()
{
    // Declared before the register is filled, so that the rows go into the file that
    // app.databasePath() names and that is dumped below.
    TempAppData app;
    fillRegister();
    QTemporaryDir out;
    const QString target = out.filePath("copy.db");

    QCOMPARE(await(TestSupport::database().createBackup(target)), target);

    // The register is confidential, so the copy must be closed to the group and to others whatever
    // the folder allows.
    QCOMPARE(modeOf(target), 0600);
    QCOMPARE(dumpOf(target), dumpOf(app.databasePath()));
    auto copy = openDirect(target);
    QCOMPARE(copy->scalar("PRAGMA integrity_check").toString(), "ok");
    // The version has to travel with the data: a restore refuses a file whose version is 0 and
    // decides by this number whether to upgrade.
    QCOMPARE(copy->userVersion(), DatabaseService::kSchemaVersion);
    // Hidden files are listed too, so a part file or a journal left beside the copy would fail
    // here.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"copy.db"});
}

void TestBackup::backupReplacesAnExistingFile()
{
    TempAppData app;
    fillRegister();
    QTemporaryDir out;
    const QString target = out.filePath("old.db");
    // Not a database, so the target can only become a sound copy by being replaced as a whole.
    writeBytes(target, "an older file of this name");
    // Wider rights than a backup may have. The check for 0600 below shows that the new file does
    // not inherit them from the old one.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadOther | QFileDevice::ReadGroup);

    await(TestSupport::database().createBackup(target));

    QCOMPARE(dumpOf(target), dumpOf(app.databasePath()));
    QCOMPARE(modeOf(target), 0600);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.db"});
}

void TestBackup::backupThatCannotBeWrittenChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder of that name") << "folder";
    QTest::newRow("a folder that does not exist") << "missing";
    QTest::newRow("the database file itself") << "live";
    QTest::newRow("a link to the database file") << "link";
}

void TestBackup::backupThatCannotBeWrittenChangesNothing()
{
    QFETCH(QString, kind);
    TempAppData app;
    // The priest's id is needed after the failed backup, to write one more confessor.
    const Register r = fillRegister();
    QTemporaryDir out;
    QString target = out.filePath("target.db");
    if (kind == "folder")
        QVERIFY(QDir().mkdir(target));
    else if (kind == "missing")
        target = out.filePath("no/such/folder/target.db");
    else if (kind == "live")
        target = app.databasePath();
    else
        QVERIFY(QFile::link(app.databasePath(), target));
    // Taken after the target is prepared and before the attempt. The bytes matter most for the
    // live and link rows, where a careless copy would write over the very file it reads.
    const QStringList before = dumpOf(app.databasePath());
    const QByteArray liveBytes = bytesOf(app.databasePath());

    // failureOf gives the text of the failure; an empty text would mean that the backup went
    // through.
    QVERIFY(!failureOf(TestSupport::database().createBackup(target)).isEmpty());

    QCOMPARE(bytesOf(app.databasePath()), liveBytes);
    QCOMPARE(strayFiles(app.folderPath()), QStringList());
    // The connection still writes to the file that has the name.
    const qint64 later =
        await(TestSupport::database().insertConfessor(sampleConfessor(r.priestId, "يوحنا")));
    QVERIFY(later > 0);
    // Reads the file by its name. Had the attempt put another file under that name, the open
    // connection would write on into the old one and the new confessor would be missing from the
    // dump.
    QCOMPARE(dumpOf(app.databasePath()).size(), before.size() + 1);
    if (kind == "folder")
        QVERIFY(QFileInfo(target).isDir());
    QStringList outFiles = QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // The target itself is put aside: in the link row it is listed as a file. Anything that
    // remains is a leftover of the attempt.
    outFiles.removeAll("target.db");
    QCOMPARE(outFiles, QStringList());
}

// The worker takes the backup between two statements: whatever was issued before
// it is in the copy, whatever after is not, and the copy is a sound database.
void TestBackup::backupTakenAmidOtherWorkHoldsWhatCameBefore()
{
    TempAppData app;
    const Register r = fillRegister();
    auto &db = TestSupport::database();
    QTemporaryDir out;
    const QString target = out.filePath("amid.db");

    // Keeps the worker busy for a moment so that the five requests below queue up behind it in the
    // order they are issued.
    holdDatabaseWorker(300);
    auto before = db.insertConfessor(sampleConfessor(r.priestId, "قبل"));
    auto stats = db.readDashboardStatistics(r.priestId, TestSupport::clock().now());
    auto backup = db.createBackup(target);
    auto after = db.insertConfessor(sampleConfessor(r.priestId, "بعد"));
    auto laterStats = db.readDashboardStatistics(r.priestId, TestSupport::clock().now());
    // Waits for the request issued last. The worker takes them in turn, so the insert before it
    // has been done as well when the files are dumped.
    await(laterStats);
    await(stats);
    QCOMPARE(await(backup), target);

    const QStringList live = dumpOf(app.databasePath());
    const QStringList copy = dumpOf(target);
    auto confessorNames = [](const QString &path) {
        QStringList names;
        for (const Row &row : openDirect(path)->query("SELECT full_name FROM confessors ORDER BY id"))
            names.append(row.value("full_name").toString());
        return names;
    };
    // The third name was queued before the backup and the fourth after it.
    QCOMPARE(confessorNames(target), QStringList({"مينا", "مريم", "قبل"}));
    QCOMPARE(confessorNames(app.databasePath()), QStringList({"مينا", "مريم", "قبل", "بعد"}));
    // Apart from the later row, the copy is the live file.
    QStringList liveWithoutLater = live;
    // The fourth confessor has id 4. The comma after the number keeps 4 from matching 40, and the
    // table's name at the start keeps rows with the same id in other tables.
    liveWithoutLater.removeIf([&](const QString &line) {
        return line.contains("id=" + QString::number(await(after)) + ",") &&
               line.startsWith("confessors");
    });
    QCOMPARE(copy, liveWithoutLater);
    QCOMPARE(openDirect(target)->scalar("PRAGMA integrity_check").toString(), "ok");
    // This insert is not awaited by itself; its name in the copy proves that it ran.
    Q_UNUSED(before);
}

// A backup killed half way leaves its hidden part file in the chosen folder; the
// next backup to that folder removes such leftovers, and nothing else.
void TestBackup::backupRemovesTheLeftoversOfAnEarlierOneOnly()
{
    TempAppData app;
    fillRegister();
    QTemporaryDir out;
    QTemporaryDir elsewhere;
    // Rights are set after writing, since a new file gets those of the process's mask.
    auto plant = [&out](const QString &name, QFileDevice::Permissions mode) {
        const QString path = out.filePath(name);
        writeBytes(path, "half a copy");
        QVERIFY(QFile::setPermissions(path, mode));
    };
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The shape of a leftover: a dot, a name ending in .db, then .part. and lower-case letters or
    // digits, in a file that its owner alone can read.
    const QStringList leftovers{".confession_backup_2025_3_7_9_5.db.part.k3j9x0a",
                                ".copy.db.part.1"};
    for (const QString &name : leftovers)
        plant(name, ownerOnly);
    // Each name or file misses one condition of that shape, so a looser match would delete at
    // least one of them.
    const QStringList lookAlikes{
        "confession_backup.db.part.abc",    // not hidden
        ".notes.txt.part.abc",              // not a backup's name
        ".copy.db.part.ABC",                // not the random part's letters
        ".copy.db.part.abc.bak",            // a longer name
        ".qelvora.db.restore.abc",          // a restore's copy
        ".shared.db.part.abc",              // readable by others: not made by a backup
        ".held.db.part.abc",                // still being written by another backup
    };
    for (const QString &name : lookAlikes)
        plant(name, name == ".shared.db.part.abc" ? ownerOnly | QFileDevice::ReadOther
                                                  : ownerOnly);
    // The name fits but the entry is a folder, which must stay.
    QVERIFY(QDir(out.path()).mkdir(".folder.db.part.abc"));
    // The linked file lies outside the chosen folder. Both the link and the content behind it are
    // checked at the end.
    const QString linked = elsewhere.filePath("kept.db");
    writeBytes(linked, "someone's file");
    QVERIFY(QFile::link(linked, out.filePath(".link.db.part.abc")));
    // Another backup holds its part file while it writes.
    const int held = ::open(QFile::encodeName(out.filePath(".held.db.part.abc")).constData(),
                            O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    // flock belongs to the open file, not to the process, so a second open of the same file inside
    // this test still meets the lock. It is released only after the backup has ended.
    QCOMPARE(::flock(held, LOCK_EX), 0);

    const QString target = out.filePath("copy.db");
    QCOMPARE(await(TestSupport::database().createBackup(target)), target);
    ::close(held);

    QStringList expected = lookAlikes;
    expected << ".folder.db.part.abc" << ".link.db.part.abc" << "copy.db";
    // Both lists are sorted the same way here, because entryList uses an order of its own.
    expected.sort();
    // Folders, hidden files and links are all asked for, otherwise the entries meant to survive
    // would not show.
    QStringList found = QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden |
                                                   QDir::System | QDir::NoDotAndDotDot);
    found.sort();
    QCOMPARE(found, expected);
    QCOMPARE(bytesOf(linked), QByteArray("someone's file"));
    QCOMPARE(dumpOf(target), dumpOf(app.databasePath()));
}

void TestBackup::restoreRefusesAWrongFile_data()
{
    // The reason is a part of the expected sentence, not the whole, so each row checks why a file
    // was refused and not merely that it was.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a text file") << "text" << "ليس قاعدة بيانات";
    QTest::newRow("an empty file") << "empty" << "ليس قاعدة بيانات";
    QTest::newRow("a backup cut short") << "truncated" << "تالف أو ناقص";
    QTest::newRow("a backup with a damaged page") << "damaged" << "تالف أو ناقص";
    QTest::newRow("another program's database") << "otherSchema" << "ليس نسخة احتياطية";
    QTest::newRow("a table without one of its columns") << "missingColumn"
                                                        << "العمود status في الجدول confessions";
    QTest::newRow("a database of a later version") << "newer" << "إصدار أحدث";
    QTest::newRow("a database of a much later version") << "muchNewer" << "إصدار أحدث";
    QTest::newRow("a database without a version") << "noVersion" << "ليس نسخة احتياطية";
    QTest::newRow("a folder") << "folder" << "ليس ملفًا";
    // Rows nobody could see once restored: refused like a damaged file.
    QTest::newRow("confessors whose priest is missing") << "noPriest" << "تالف أو ناقص";
    QTest::newRow("a confession whose confessor is missing") << "noConfessor" << "تالف أو ناقص";
    QTest::newRow("a confession whose priest is missing") << "noConfessionPriest"
                                                          << "تالف أو ناقص";
    QTest::newRow("a spiritual law whose confessor is missing") << "noLawConfessor"
                                                                << "تالف أو ناقص";
}

void TestBackup::restoreRefusesAWrongFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TempAppData app;
    fillRegister();
    auto &db = TestSupport::database();
    QTemporaryDir out;
    const QString chosen = out.filePath("chosen.db");

    // A sound backup of another register, spoiled as the row says.
    {
        QTemporaryDir other;
        // The database follows APPDATA when it is reopened. This moves it to a second folder,
        // where another register is filled and backed up.
        qputenv("APPDATA", other.path().toUtf8());
        TestSupport::reopenDatabase();
        fillRegister(QStringLiteral("other@example.com"));
        await(db.createBackup(chosen));
        // Moved back before the block ends, because the second folder is deleted with its
        // QTemporaryDir.
        qputenv("APPDATA", app.path().toUtf8());
        TestSupport::reopenDatabase();
    }
    const QByteArray sound = bytesOf(chosen);
    if (kind == "text") {
        writeBytes(chosen, "name,phone\nمينا,0100\n");
    } else if (kind == "empty") {
        writeBytes(chosen, {});
    } else if (kind == "truncated") {
        // The header is intact and still announces the full number of pages, of which half are
        // gone.
        writeBytes(chosen, sound.left(sound.size() / 2));
    } else if (kind == "damaged") {
        // Spoil the pages past the schema: the header and the tables still read.
        QByteArray spoiled = sound;
        // Starts at byte 8192, after the first two pages of 4096 bytes, and overwrites one byte in
        // seven from there on.
        for (qsizetype i = 4096 * 2; i < spoiled.size(); i += 7)
            spoiled[i] = char(0xA5);
        writeBytes(chosen, spoiled);
    } else if (kind == "otherSchema") {
        // makeDatabase opens an existing file as it is, so the sound backup has to go before an
        // unrelated database can take its name.
        QFile::remove(chosen);
        // Version 1 is one that a restore accepts, so the refusal has to come from the tables.
        makeDatabase(chosen, {"CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)",
                              "INSERT INTO notes (body) VALUES ('x')", "PRAGMA user_version = 1"});
    } else if (kind == "missingColumn") {
        // SQLite will not drop a column that an index uses, so the three indexes go first.
        makeDatabase(chosen, {"DROP INDEX idx_confessions_priest_status",
                              "DROP INDEX idx_confessions_priest_date_status",
                              "DROP INDEX idx_confessions_priest_confessor_status",
                              "ALTER TABLE confessions DROP COLUMN status"});
    } else if (kind == "newer") {
        // One above the current version is the nearest value that must be refused.
        makeDatabase(chosen, {QString("PRAGMA user_version = %1")
                                  .arg(DatabaseService::kSchemaVersion + 1)});
    } else if (kind == "muchNewer") {
        // The largest value user_version can hold; adding one to it in an int would overflow.
        makeDatabase(chosen, {"PRAGMA user_version = 2147483647"});
    } else if (kind == "noPriest") {
        // With foreign keys on, the delete would fail or take the dependent rows along. Off, it
        // leaves confessors and confessions that refer to no priest.
        makeDatabase(chosen, {"PRAGMA foreign_keys = OFF", "DELETE FROM priests"});
    } else if (kind == "noConfessor") {
        // The second confessor has one confession.
        makeDatabase(chosen, {"PRAGMA foreign_keys = OFF", "DELETE FROM confessors WHERE id = 2"});
    } else if (kind == "noConfessionPriest") {
        // Confessor 1 exists and priest 99 does not, so one single reference is broken. The next
        // kind does the reverse for a spiritual law.
        makeDatabase(chosen, {"PRAGMA foreign_keys = OFF",
                              "INSERT INTO confessions (confessor_id, priest_id, confession_date, "
                              "confession_time, status) VALUES (1, 99, '2025-03-04', '10:00', "
                              "'completed')"});
    } else if (kind == "noLawConfessor") {
        makeDatabase(chosen, {"PRAGMA foreign_keys = OFF",
                              "INSERT INTO spiritual_laws (confessor_id, priest_id) VALUES (99, 1)"});
    } else if (kind == "noVersion") {
        // Zero is what SQLite reports when no version was ever set. The tables are all in place,
        // so the number alone causes the refusal.
        makeDatabase(chosen, {"PRAGMA user_version = 0"});
    } else if (kind == "folder") {
        QFile::remove(chosen);
        QVERIFY(QDir().mkdir(chosen));
    }
    const QByteArray chosenBytes = bytesOf(chosen);
    // Opens the database in the first folder again before its bytes are taken, so that whatever
    // opening writes is not mistaken for a change made by the check.
    await(db.database());
    const QStringList rows = dumpOf(app.databasePath());
    const QByteArray liveBytes = bytesOf(app.databasePath());

    // The refusal comes at the inspection, before there is a staging path that restoreBackup could
    // be given.
    const QString failure = failureOf(db.inspectBackup(chosen));

    // The check that follows looks for kinds ending in "ewer", which matches both newer and
    // muchNewer.
    QVERIFY2(failure.contains(reason), qPrintable(failure));
    // A later version is named as such, in a sentence that ends so.
    if (kind.endsWith("ewer"))
        QVERIFY2(failure.endsWith("من إصدار أحدث من هذا التطبيق"), qPrintable(failure));
    QCOMPARE(dumpOf(app.databasePath()), rows);
    QCOMPARE(bytesOf(app.databasePath()), liveBytes);
    QCOMPARE(bytesOf(chosen), chosenBytes);
    // The private copy made for the check must be gone after a refusal too.
    QCOMPARE(strayFiles(app.folderPath()), QStringList());
}

// A link could name a file the priest did not choose, or one that changes under
// the check: only the file itself is taken.
void TestBackup::restoreRefusesALink()
{
    TempAppData app;
    fillRegister();
    QTemporaryDir out;
    // The link points to a sound backup, which leaves the link itself as the only ground for
    // refusing.
    const QString real = out.filePath("real.db");
    await(TestSupport::database().createBackup(real));
    const QString link = out.filePath("link.db");
    QVERIFY(QFile::link(real, link));

    const QString failure = failureOf(TestSupport::database().inspectBackup(link));

    QVERIFY2(failure.contains("رابط رمزي"), qPrintable(failure));
    QCOMPARE(strayFiles(app.folderPath()), QStringList());
}

void TestBackup::restoreBringsBackTheEarlierStateAndKeepsTheCurrentOne()
{
    TempAppData app;
    const Register r = fillRegister();
    auto &db = TestSupport::database();
    QTemporaryDir out;
    const QString backup = out.filePath("earlier.db");
    await(db.createBackup(backup));
    // Dumped right after the backup, with no write between them, so this is also what the backup
    // holds.
    const QStringList earlier = dumpOf(app.databasePath());
    // Work done after the backup.
    await(db.insertConfessor(sampleConfessor(r.priestId, "جديد")));
    // With the insert above, the restore has both an added row to remove and a deleted one to
    // bring back.
    await(db.deleteConfessor(r.confessorA, r.priestId));
    const QStringList current = dumpOf(app.databasePath());
    // If the two states were equal, the comparisons after the restore would prove nothing.
    QVERIFY(current != earlier);

    // The chosen file's time, to the second, as the confirmation shows it.
    const QDateTime stamp(QDate(2025, 6, 1), QTime(12, 30, 15));
    {
        // Opened for reading and writing because WriteOnly would empty the file; setFileTime needs
        // an open file.
        QFile f(backup);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    // The inspection checks the chosen file and leaves a private copy at stagingPath. The counts
    // and the time are those of the backup, not of the current register.
    const auto summary = await(db.inspectBackup(backup));
    QCOMPARE(summary.modified, stamp);
    QCOMPARE(summary.priests, 1);
    QCOMPARE(summary.confessors, 2);
    QCOMPARE(summary.confessions, 3);
    QCOMPARE(dumpOf(app.databasePath()), current); // checking changes nothing

    QSignalSpy changes(&TestSupport::changes(), &DataChanges::changed);
    // Takes the checked copy, not the chosen file, so a change to that file after the check has no
    // effect. The result is the path of the saved current state.
    const QString safety = await(db.restoreBackup(summary.stagingPath));

    QCOMPARE(dumpOf(app.databasePath()), earlier);
    // What the application reads is the earlier register.
    const auto confessors = await(db.getConfessorsByPriestId(r.priestId));
    // Two before and two now, but not the same two: the later confessor is gone and A is back.
    QCOMPARE(confessors.size(), 2);
    QVERIFY(await(db.getConfessorById(r.confessorA, r.priestId)).has_value());
    // The notice may arrive after the restore's own answer, hence the retry.
    QTRY_VERIFY(!changes.isEmpty());
    // The last signal must name the four areas together: testFlags is true only when all the given
    // flags are set.
    const auto areas = changes.constLast().at(0).value<DataChanges::Areas>();
    QVERIFY(areas.testFlags(DataChanges::Confessors | DataChanges::Confessions |
                            DataChanges::SpiritualLaws | DataChanges::Priests));
    // The state replaced is kept beside the database, owner-only.
    QCOMPARE(QFileInfo(safety).absolutePath(), app.folderPath());
    QVERIFY(QFileInfo(safety).fileName().startsWith("qelvora_before_restore_"));
    QCOMPARE(dumpOf(safety), current);
    QCOMPARE(modeOf(safety), 0600);
    // The saved state is the one extra file: the staging copy was used up and no part file
    // remains.
    QCOMPARE(strayFiles(app.folderPath()), QStringList{QFileInfo(safety).fileName()});
    QCOMPARE(openDirect(app.databasePath())->scalar("PRAGMA integrity_check").toString(), "ok");
    // A checked copy is used once.
    QVERIFY(!failureOf(db.restoreBackup(summary.stagingPath)).isEmpty());
}

void TestBackup::restoreOfAnOlderFileBringsItUpToDate()
{
    TempAppData app;
    fillRegister();
    QTemporaryDir out;
    const QString old = out.filePath("first-layout.db");
    // The first layout: no late columns of confessors, no indexes, version 1.
    QStringList statements;
    // The tables are rebuilt from the SQL of the live ones, in the order they were made. Names
    // beginning with sqlite_ are reserved by SQLite and cannot be created by a statement, so they
    // are left out.
    auto live = openDirect(app.databasePath());
    for (const Row &row : live->query("SELECT sql FROM sqlite_master WHERE type = 'table' AND "
                                      "name NOT LIKE 'sqlite_%' ORDER BY rowid"))
        statements.append(row.value("sql").toString());
    // Closes this connection to the live file before the restore has to replace its content.
    live.reset();
    makeDatabase(old, statements);
    // Taking two columns away gives the older layout. The indexes are missing already, because
    // only tables were copied.
    makeDatabase(old, {"ALTER TABLE confessors DROP COLUMN wife_name",
                       "ALTER TABLE confessors DROP COLUMN birth_date",
                       "INSERT INTO priests (full_name, email, phone, whatsapp, church_name, "
                       "password_hash) VALUES ('أبونا', 'old@example.com', '1', '1', 'ك', 'h')",
                       "PRAGMA user_version = 1"});
    auto &db = TestSupport::database();

    const auto summary = await(db.inspectBackup(old));
    // The version of the file as chosen: the inspection reports it before anything is upgraded.
    QCOMPARE(summary.userVersion, 1);
    await(db.restoreBackup(summary.stagingPath));

    auto restored = openDirect(app.databasePath());
    // The upgrade belongs to the restore, so the file is current as soon as the restore has ended,
    // with both columns and the indexes in place.
    QCOMPARE(restored->userVersion(), DatabaseService::kSchemaVersion);
    QVERIFY(restored->scalar("SELECT count(*) FROM pragma_table_info('confessors') WHERE name IN "
                             "('wife_name', 'birth_date')")
                .toLongLong() == 2);
    QVERIFY(restored->scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name "
                             "LIKE 'idx_%'")
                .toLongLong() > 0);
    QCOMPARE(await(db.getPriestByEmail("old@example.com"))->fullName, QString("أبونا"));
}

// A failure in the middle of the copy (a full disk, a read error) rolls the
// replacement back: the file is the old one, to the byte.
void TestBackup::restoreInterruptedMidwayLeavesTheOldData()
{
    TempAppData app;
    const Register r = fillRegister();
    auto &db = TestSupport::database();
    QTemporaryDir out;
    const QString backup = out.filePath("other.db");
    // A backup large enough to take several steps.
    {
        auto direct = openDirect(app.databasePath());
        // One transaction for 3000 rows, instead of a commit to disk for each.
        direct->execute("BEGIN");
        for (int i = 0; i < 3000; ++i)
            direct->insert("confessors", sampleConfessor(r.priestId, QString("معترف %1").arg(i))
                                             .toRow());
        direct->execute("COMMIT");
    }
    await(db.createBackup(backup));
    // Makes the live data differ from the backup. Of 2 + 3000 confessors 3001 remain, the number
    // expected at the end.
    await(db.deleteConfessor(r.confessorA, r.priestId));
    const QStringList rows = dumpOf(app.databasePath());
    const QByteArray bytes = bytesOf(app.databasePath());
    const auto summary = await(db.inspectBackup(backup));

    int steps = 0;
    int pages = 0;
    // Called during the copy with the pages still to go and the total. It refers to locals of this
    // test and is removed in cleanup.
    TestSupport::workerWatch().onRestoreStep([&](int remaining, int total) {
        pages = total;
        // Fails at the second step and only while pages remain, so part of the copy has been done
        // and part has not. A copy that fitted into one step would not fail at all, and the
        // message below then reports the counts.
        if (++steps == 2 && remaining > 0)
            throw AppException(QStringLiteral("لا توجد مساحة كافية على القرص"));
    });
    const QString failure = failureOf(db.restoreBackup(summary.stagingPath));

    QVERIFY2(failure.contains("مساحة"), qPrintable(failure + QString(" after %1 of %2 pages").arg(steps).arg(pages)));
    QCOMPARE(dumpOf(app.databasePath()), rows);
    // Equal rows would not be enough: the bytes show that no page of the new data stayed behind.
    QCOMPARE(bytesOf(app.databasePath()), bytes);
    // The rollback is complete once the journal is gone; one left here would be played back at the
    // next open.
    QVERIFY(!QFile::exists(app.databasePath() + "-journal"));
    // The connection goes on working on the old data.
    QCOMPARE(await(db.getConfessorsByPriestId(r.priestId)).size(), 3001);
}

// A process killed while the restore has written part of the new pages into the
// file: the journal beside it gives the old data back at the next open.
void TestBackup::restoreKilledMidwayLeavesTheOldData()
{
    TempAppData app;
    const Register r = fillRegister();
    auto &db = TestSupport::database();
    QTemporaryDir out;
    const QString backup = out.filePath("large.db");
    // Larger than the connection's page cache, so that the restore has to write
    // pages of the new data into the file before it commits.
    {
        QTemporaryDir other;
        // The large register is built in a second folder, as in restoreRefusesAWrongFile, and the
        // database is moved back to the first before that folder is deleted.
        qputenv("APPDATA", other.path().toUtf8());
        TestSupport::reopenDatabase();
        fillRegister(QStringLiteral("other@example.com"));
        // Waits until the database is open, so that the direct connection below finds the file
        // with its tables.
        await(db.database());
        auto direct = openDirect(QDir(other.path()).filePath("Qelvora/qelvora.db"));
        direct->execute("CREATE TABLE filler (data BLOB)");
        // 16000 rows of 4000 random bytes are about 64 MB. The table is not among those dumped; it
        // serves only to give the file its size.
        direct->execute("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE "
                        "x < 16000) INSERT INTO filler SELECT randomblob(4000) FROM n");
        direct.reset();
        await(db.createBackup(backup));
        qputenv("APPDATA", app.path().toUtf8());
        TestSupport::reopenDatabase();
    }
    Q_UNUSED(r);
    // Both are taken before the child starts, while the file still holds the old register.
    const QStringList rows = dumpOf(app.databasePath());
    const QByteArray bytes = bytesOf(app.databasePath());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("APPDATA", app.path());
    child.setProcessEnvironment(env);
    // Runs this same program again. main sees the two arguments and goes to restoreChild instead
    // of the tests.
    child.start(QCoreApplication::applicationFilePath(), {"--restore-child", backup});
    QVERIFY(child.waitForFinished(60000));
    // A kill by signal counts as a crash. If the child had failed or finished the restore, it
    // would have returned 2 or 3, a normal exit.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The file was caught half replaced.
    QVERIFY(QFile::exists(app.databasePath() + "-journal"));
    // Reads the raw bytes without SQLite. This has to come before the file is opened as a
    // database, since that plays the journal back and hides the half-replaced state.
    QVERIFY(bytesOf(app.databasePath()) != bytes);

    // Opening finds the journal left by the dead process and writes the old pages back. The checks
    // below see the result.
    await(db.database());
    QCOMPARE(dumpOf(app.databasePath()), rows);
    QCOMPARE(bytesOf(app.databasePath()), bytes);
    QCOMPARE(openDirect(app.databasePath())->scalar("PRAGMA integrity_check").toString(), "ok");
}

namespace {
// The child of restoreKilledMidwayLeavesTheOldData: restores `backup` into the
// database of its APPDATA and is killed seven eighths of the way.
int restoreChild(int argc, char **argv)
{
    // Waiting for the database's answers needs an event loop, and main has not made an application
    // object on this path.
    QCoreApplication app(argc, argv);
    auto &db = TestSupport::database();
    try {
        // Copying and checking tens of megabytes takes a while, so the wait is set to a minute,
        // here and for the restore.
        const auto summary = await(db.inspectBackup(QString::fromLocal8Bit(argv[2])), 60000);
        // Of 16000 pages, for instance, the kill comes when fewer than 2000 remain. SIGKILL cannot
        // be caught, so no destructor or rollback runs and the file stays as it was at that
        // moment.
        TestSupport::workerWatch().onRestoreStep([](int remaining, int total) {
            if (remaining < total / 8)
                ::kill(::getpid(), SIGKILL);
        });
        await(db.restoreBackup(summary.stagingPath), 60000);
    } catch (const std::exception &e) {
        // The parent does not read this text; it helps when the child is started by hand.
        fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 3; // the kill never came
}
} // namespace

int main(int argc, char **argv)
{
    // Looked at before QTest::qExec, which would reject the option as unknown.
    if (argc == 3 && qstrcmp(argv[1], "--restore-child") == 0)
        return restoreChild(argc, argv);
    // These tests have no window, so the application object without a GUI is enough.
    QCoreApplication app(argc, argv);
    TestBackup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_backup.moc"
