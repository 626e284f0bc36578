// The database file: where it lives, what a first open creates, what later opens
// keep, how old files are brought up to date, and what failures look like.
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
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <sqlite3.h>
#include <unistd.h>

using namespace TestSupport;

namespace {
// name, type, notnull, default, pk — as PRAGMA table_info reports them.
using Column = std::tuple<QString, QString, int, QVariant, int>;

QList<Column> columnsOf(SqliteConnection &db, const QString &table)
{
    QList<Column> out;
    for (const Row &r : db.query(QStringLiteral("SELECT * FROM pragma_table_info(?)"), {table}))
        out.append({r.value("name").toString(), r.value("type").toString(),
                    int(r.value("notnull").toLongLong()), r.value("dflt_value"),
                    int(r.value("pk").toLongLong())});
    return out;
}

// "from -> table.to on delete" for each foreign key of a table.
QStringList foreignKeysOf(SqliteConnection &db, const QString &table)
{
    // A table with no foreign keys, or no such table, gives an empty list. A key of confessors
    // reads "priest_id -> priests.id CASCADE".
    QStringList out;
    for (const Row &r :
         db.query(QStringLiteral("SELECT * FROM pragma_foreign_key_list(?)"), {table}))
        out.append(QStringLiteral("%1 -> %2.%3 %4")
                       .arg(r.value("from").toString(), r.value("table").toString(),
                            r.value("to").toString(), r.value("on_delete").toString()));
    // SQLite lists the keys in its own numbering, not in the order of the CREATE TABLE text;
    // sorting makes the result comparable with a fixed list.
    out.sort();
    return out;
}

// The indexes the application made, by name.
QStringList indexesOf(SqliteConnection &db)
{
    QStringList out;
    // Indexes that SQLite makes by itself, such as the one behind the UNIQUE email of priests,
    // have a NULL sql and are left out. The ORDER BY is what allows a plain list comparison with
    // kIndexes.
    for (const Row &r : db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                "'index' AND sql IS NOT NULL ORDER BY name")))
        out.append(r.value("name").toString());
    return out;
}

// Kept in the order that ORDER BY name gives, since the tests compare it whole with indexesOf().
// An index added to the schema has to be entered here at its sorted place; new files, completed
// files and migrated files are all held to this one list.
const QStringList kIndexes{"idx_confessions_confessor_priest_date",
                           "idx_confessions_priest_confessor_status",
                           "idx_confessions_priest_date_status",
                           "idx_confessions_priest_date_time",
                           "idx_confessions_priest_state",
                           "idx_confessions_priest_status",
                           "idx_confessors_priest_birthday",
                           "idx_confessors_priest_last",
                           "idx_confessors_priest_name",
                           "idx_spiritual_laws_confessor"};

// A file as the first schema made it, before the two late columns of confessors
// and without any index, holding a priest, a confessor and a confession.
void writeVersionOneFile(const QString &path, const QString &confessionsColumns =
                                                  QStringLiteral("spiritual_state TEXT, "))
{
    // SQLite creates a missing file but not a missing folder, so the folder comes first.
    QDir().mkpath(QFileInfo(path).path());
    auto db = openDirect(path);
    db->execute("CREATE TABLE priests (id INTEGER PRIMARY KEY AUTOINCREMENT, full_name TEXT NOT "
                "NULL, email TEXT NOT NULL UNIQUE, phone TEXT NOT NULL, whatsapp TEXT NOT NULL, "
                "church_name TEXT NOT NULL, password_hash TEXT NOT NULL, created_at TEXT DEFAULT "
                "CURRENT_TIMESTAMP, updated_at TEXT DEFAULT CURRENT_TIMESTAMP)");
    // Has 22 columns: wife_name and birth_date are the two that a current file has besides. Their
    // absence is what gives the migration something to add.
    db->execute("CREATE TABLE confessors (id INTEGER PRIMARY KEY AUTOINCREMENT, priest_id INTEGER "
                "NOT NULL, full_name TEXT NOT NULL, age INTEGER NOT NULL, phone1 TEXT NOT NULL, "
                "phone2 TEXT, phone3 TEXT, whatsapp TEXT NOT NULL, address TEXT NOT NULL, city "
                "TEXT, governorate TEXT, marital_status TEXT NOT NULL, number_of_children INTEGER "
                "DEFAULT 0, occupation TEXT NOT NULL, workplace TEXT, work_address TEXT, "
                "is_deacon INTEGER DEFAULT 0, joined_date TEXT NOT NULL, last_confession_date "
                "TEXT, additional_notes TEXT, created_at TEXT DEFAULT CURRENT_TIMESTAMP, "
                "updated_at TEXT DEFAULT CURRENT_TIMESTAMP, FOREIGN KEY (priest_id) REFERENCES "
                "priests (id) ON DELETE CASCADE)");
    // The caller's text is spliced in as it stands between status and confession_notes, so it is
    // either empty or a full column definition ending in a comma. The default adds
    // spiritual_state; an empty string makes a table on which the index over that column cannot be
    // built.
    db->execute("CREATE TABLE confessions (id INTEGER PRIMARY KEY AUTOINCREMENT, confessor_id "
                "INTEGER NOT NULL, priest_id INTEGER NOT NULL, confession_date TEXT NOT NULL, "
                "confession_time TEXT NOT NULL, duration INTEGER, status TEXT NOT NULL, " +
                confessionsColumns +
                "confession_notes TEXT, advice_given TEXT, created_at TEXT DEFAULT "
                "CURRENT_TIMESTAMP, FOREIGN KEY (confessor_id) REFERENCES confessors (id) ON "
                "DELETE CASCADE, FOREIGN KEY (priest_id) REFERENCES priests (id) ON DELETE "
                "CASCADE)");
    db->execute("CREATE TABLE confession_schedules (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                "priest_id INTEGER NOT NULL, day_of_week TEXT NOT NULL, confession_time TEXT NOT "
                "NULL, capacity INTEGER)");
    db->execute("CREATE TABLE spiritual_notes (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                "confessor_id INTEGER NOT NULL, priest_id INTEGER NOT NULL, note_text TEXT NOT "
                "NULL, category TEXT, created_at TEXT DEFAULT CURRENT_TIMESTAMP)");
    db->execute("CREATE TABLE spiritual_laws (id INTEGER PRIMARY KEY AUTOINCREMENT, confessor_id "
                "INTEGER NOT NULL, priest_id INTEGER NOT NULL, agpeya_prayers TEXT, psalms_count "
                "INTEGER, jesus_prayer INTEGER, old_testament TEXT, new_testament TEXT, "
                "spiritual_books TEXT, fast_wed_fri INTEGER DEFAULT 0, communion INTEGER DEFAULT "
                "0, weekly_meeting INTEGER DEFAULT 0, other_activities TEXT, notes TEXT, "
                "created_at TEXT DEFAULT CURRENT_TIMESTAMP, updated_at TEXT DEFAULT "
                "CURRENT_TIMESTAMP)");
    // The first row of each AUTOINCREMENT table gets id 1, which is why the next two inserts can
    // write 1 for the priest and the confessor, and why the migration test asks for priest 1.
    db->execute("INSERT INTO priests (full_name, email, phone, whatsapp, church_name, "
                "password_hash) VALUES ('القس يوحنا', 'old@file.eg', '0', '0', 'كنيسة', 'x')");
    db->execute("INSERT INTO confessors (priest_id, full_name, age, phone1, whatsapp, address, "
                "marital_status, occupation, joined_date) VALUES (1, 'مينا', 30, '0', '0', '', "
                "'single', '', '2020-01-01T00:00:00.000')");
    db->execute("INSERT INTO confessions (confessor_id, priest_id, confession_date, "
                "confession_time, status) VALUES (1, 1, '2024-02-01', '10:00', 'completed')");
    // A new SQLite file has user_version 0. Setting it to 1 is what makes the service take this
    // for an existing file to be migrated and not for one still to be filled with tables.
    db->setUserVersion(1);
}

#ifdef Q_OS_LINUX
// How many descriptors of this process have the file open.
int filesOpenAt(const QString &path)
{
    // Counts by comparing link targets under /proc/self/fd. One open connection to the database
    // gives 1 and a closed one gives 0; side files such as a journal have another path and are not
    // counted.
    int n = 0;
    // The links in /proc show the resolved path, so a temporary folder reached through a symbolic
    // link would not match without this. The file has to exist, as the canonical path of a missing
    // file is empty.
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QString &fd : QDir("/proc/self/fd").entryList(QDir::Files | QDir::System))
        if (QFile::symLinkTarget("/proc/self/fd/" + fd) == target)
            ++n;
    return n;
}
#endif

// Gives an empty array when the file is missing or cannot be read. Two such results compare equal,
// so a test that relies on "unchanged" has to know that the first reading held something.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fills every field the priests table demands. The email is the one argument because it is the
// column with a UNIQUE constraint: two sample priests in one file need different ones.
Priest samplePriest(const QString &email)
{
    Priest p;
    p.fullName = QStringLiteral("القس يوحنا");
    p.email = email;
    p.phone = QStringLiteral("01012345678");
    p.whatsapp = QStringLiteral("01012345678");
    p.churchName = QStringLiteral("كنيسة مارجرجس");
    p.passwordHash = QString(64, QLatin1Char('a'));
    p.createdAt = p.updatedAt = TestSupport::clock().now();
    return p;
}

const QVariant kNull;
const QVariant kNow(QStringLiteral("CURRENT_TIMESTAMP"));
const QVariant kZero(QStringLiteral("0"));
} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for its namesake. The tests share one service reached through
// TestSupport::database(), along with the APPDATA variable and the fallback setting, so a test
// that needs a fresh open closes the connection with reopenDatabase() or starts with its own
// TempAppData.
class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. One test turns the fallback off; setting
    // it here keeps that from reaching the tests after it, even when that test stops at a failed
    // check.
    void init() { DatabaseService::setPlatformFallbackEnabled(true); }

    void firstOpenCreatesFolderFileTablesAndVersion()
    {
        TempAppData appData;
        LogCapture log;
        // The folder must be absent beforehand, or the test would not show that the open creates
        // it.
        QVERIFY(!QDir(appData.folderPath()).exists());

        await(TestSupport::database().database());

        QVERIFY(QFile::exists(appData.databasePath()));
        // The whole log is compared: first the path, then the line saying the tables were made.
        // The second line belongs to creation alone, so other tests use its absence as the sign
        // that no table was made.
        QCOMPARE(log.lines(),
                 QStringList({QStringLiteral("📁 Database Path => ") + appData.databasePath(),
                              QStringLiteral("✅ جميع الجداول تم إنشاؤها بنجاح")}));

#ifdef Q_OS_UNIX
        // Confession data: nobody but the owner may read it.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::WriteOther | QFileDevice::ExeOther;
        for (const QString &path : {appData.folderPath(), appData.databasePath()}) {
            const auto perms = QFile::permissions(path);
            QVERIFY2(!(perms & others), qPrintable(path));
            QVERIFY(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
#endif

        // Looks at the file through a second connection, so what is checked is what was really
        // stored and not what the service reports about itself.
        auto db = openDirect(appData.databasePath());
        QCOMPARE(db->userVersion(), DatabaseService::kSchemaVersion);
        QCOMPARE(indexesOf(*db), kIndexes);

        // The name filter leaves out SQLite's own tables, here sqlite_sequence, which comes into
        // being with the first AUTOINCREMENT table.
        QStringList tables;
        for (const Row &r :
             db->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                      "AND name NOT LIKE 'sqlite_%' ORDER BY name")))
            tables.append(r.value("name").toString());
        QCOMPARE(tables, QStringList({"confession_schedules", "confessions", "confessors",
                                      "priests", "spiritual_laws", "spiritual_notes"}));

        QCOMPARE(columnsOf(*db, "priests"), QList<Column>({{"id", "INTEGER", 0, kNull, 1},
                                                           {"full_name", "TEXT", 1, kNull, 0},
                                                           {"email", "TEXT", 1, kNull, 0},
                                                           {"phone", "TEXT", 1, kNull, 0},
                                                           {"whatsapp", "TEXT", 1, kNull, 0},
                                                           {"church_name", "TEXT", 1, kNull, 0},
                                                           {"password_hash", "TEXT", 1, kNull, 0},
                                                           {"created_at", "TEXT", 0, kNow, 0},
                                                           {"updated_at", "TEXT", 0, kNow, 0}}));
        // In a new file wife_name and birth_date stand after marital_status, while in a migrated
        // file they come last. The two kinds of file agree in column names but not in positions,
        // so columns of this table have to be read by name.
        QCOMPARE(columnsOf(*db, "confessors"),
                 QList<Column>({{"id", "INTEGER", 0, kNull, 1},
                                {"priest_id", "INTEGER", 1, kNull, 0},
                                {"full_name", "TEXT", 1, kNull, 0},
                                {"age", "INTEGER", 1, kNull, 0},
                                {"phone1", "TEXT", 1, kNull, 0},
                                {"phone2", "TEXT", 0, kNull, 0},
                                {"phone3", "TEXT", 0, kNull, 0},
                                {"whatsapp", "TEXT", 1, kNull, 0},
                                {"address", "TEXT", 1, kNull, 0},
                                {"city", "TEXT", 0, kNull, 0},
                                {"governorate", "TEXT", 0, kNull, 0},
                                {"marital_status", "TEXT", 1, kNull, 0},
                                {"wife_name", "TEXT", 0, kNull, 0},
                                {"birth_date", "TEXT", 0, kNull, 0},
                                {"number_of_children", "INTEGER", 0, kZero, 0},
                                {"occupation", "TEXT", 1, kNull, 0},
                                {"workplace", "TEXT", 0, kNull, 0},
                                {"work_address", "TEXT", 0, kNull, 0},
                                {"is_deacon", "INTEGER", 0, kZero, 0},
                                {"joined_date", "TEXT", 1, kNull, 0},
                                {"last_confession_date", "TEXT", 0, kNull, 0},
                                {"additional_notes", "TEXT", 0, kNull, 0},
                                {"created_at", "TEXT", 0, kNow, 0},
                                {"updated_at", "TEXT", 0, kNow, 0}}));
        // The date and the time are two separate TEXT columns, both required; duration and the
        // three texts after status may be null.
        QCOMPARE(columnsOf(*db, "confessions"),
                 QList<Column>({{"id", "INTEGER", 0, kNull, 1},
                                {"confessor_id", "INTEGER", 1, kNull, 0},
                                {"priest_id", "INTEGER", 1, kNull, 0},
                                {"confession_date", "TEXT", 1, kNull, 0},
                                {"confession_time", "TEXT", 1, kNull, 0},
                                {"duration", "INTEGER", 0, kNull, 0},
                                {"status", "TEXT", 1, kNull, 0},
                                {"spiritual_state", "TEXT", 0, kNull, 0},
                                {"confession_notes", "TEXT", 0, kNull, 0},
                                {"advice_given", "TEXT", 0, kNull, 0},
                                {"created_at", "TEXT", 0, kNow, 0}}));
        QCOMPARE(columnsOf(*db, "confession_schedules"),
                 QList<Column>({{"id", "INTEGER", 0, kNull, 1},
                                {"priest_id", "INTEGER", 1, kNull, 0},
                                {"day_of_week", "TEXT", 1, kNull, 0},
                                {"confession_time", "TEXT", 1, kNull, 0},
                                {"capacity", "INTEGER", 0, kNull, 0}}));
        QCOMPARE(columnsOf(*db, "spiritual_notes"),
                 QList<Column>({{"id", "INTEGER", 0, kNull, 1},
                                {"confessor_id", "INTEGER", 1, kNull, 0},
                                {"priest_id", "INTEGER", 1, kNull, 0},
                                {"note_text", "TEXT", 1, kNull, 0},
                                {"category", "TEXT", 0, kNull, 0},
                                {"created_at", "TEXT", 0, kNow, 0}}));
        // The three yes/no columns are integers with default 0 but no NOT NULL, so an insert that
        // leaves them out stores 0 while an explicit NULL is still accepted.
        QCOMPARE(columnsOf(*db, "spiritual_laws"),
                 QList<Column>({{"id", "INTEGER", 0, kNull, 1},
                                {"confessor_id", "INTEGER", 1, kNull, 0},
                                {"priest_id", "INTEGER", 1, kNull, 0},
                                {"agpeya_prayers", "TEXT", 0, kNull, 0},
                                {"psalms_count", "INTEGER", 0, kNull, 0},
                                {"jesus_prayer", "INTEGER", 0, kNull, 0},
                                {"old_testament", "TEXT", 0, kNull, 0},
                                {"new_testament", "TEXT", 0, kNull, 0},
                                {"spiritual_books", "TEXT", 0, kNull, 0},
                                {"fast_wed_fri", "INTEGER", 0, kZero, 0},
                                {"communion", "INTEGER", 0, kZero, 0},
                                {"weekly_meeting", "INTEGER", 0, kZero, 0},
                                {"other_activities", "TEXT", 0, kNull, 0},
                                {"notes", "TEXT", 0, kNull, 0},
                                {"created_at", "TEXT", 0, kNow, 0},
                                {"updated_at", "TEXT", 0, kNow, 0}}));

        // The action is part of each expected string, so a key that loses its ON DELETE CASCADE
        // fails here just as a missing key does.
        QCOMPARE(foreignKeysOf(*db, "confessors"),
                 QStringList({"priest_id -> priests.id CASCADE"}));
        QCOMPARE(foreignKeysOf(*db, "confessions"),
                 QStringList(
                     {"confessor_id -> confessors.id CASCADE", "priest_id -> priests.id CASCADE"}));
        QCOMPARE(foreignKeysOf(*db, "confession_schedules"),
                 QStringList({"priest_id -> priests.id CASCADE"}));
        QCOMPARE(foreignKeysOf(*db, "spiritual_notes"),
                 QStringList(
                     {"confessor_id -> confessors.id CASCADE", "priest_id -> priests.id CASCADE"}));
        // The spiritual law refers to its confessor only.
        QCOMPARE(foreignKeysOf(*db, "spiritual_laws"),
                 QStringList({"confessor_id -> confessors.id CASCADE"}));

        // AUTOINCREMENT: ids live in sqlite_sequence and are never reused.
        QVERIFY(db->scalar("SELECT sql FROM sqlite_master WHERE name = 'priests'")
                    .toString()
                    .contains("AUTOINCREMENT"));
    }

    void laterOpenCreatesNothingAndKeepsRows()
    {
        TempAppData appData;
        const qint64 id = await(TestSupport::database().insertPriest(samplePriest("a@b.co")));

        // Without this the service would go on with the connection it already has, and the query
        // below would show nothing about a second open.
        TestSupport::reopenDatabase();
        // Starts after the first open, whose two lines would otherwise be counted with those of
        // the second.
        LogCapture log;
        const auto priest = await(TestSupport::database().getPriestById(id));

        QVERIFY(priest.has_value());
        QCOMPARE(priest->email, QStringLiteral("a@b.co"));
        // The path line alone: the line about created tables must not come again for a file that
        // has them.
        QCOMPARE(log.lines(),
                 QStringList({QStringLiteral("📁 Database Path => ") + appData.databasePath()}));
    }

    // A file at the current version that lost an index (dropped by another
    // program) or was made without the late columns gets them back at the next
    // open; a whole file is not written at all.
    void currentFileMissingAPieceIsCompletedAtOpen_data()
    {
        // The damage is one or more SQL statements separated by semicolons, or an empty string for
        // none. The flag says whether the next open is expected to change the bytes of the file.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("written");
        QTest::newRow("nothing missing") << "" << false;
        QTest::newRow("an index dropped") << "DROP INDEX idx_confessors_priest_last" << true;
        QTest::newRow("the year's index dropped")
            << "DROP INDEX idx_confessions_priest_confessor_status" << true;
        // The index has to go first, as SQLite refuses to drop a column that an index still uses.
        // The test splits the text at the semicolon and runs the parts in this order.
        QTest::newRow("birthday index and column dropped")
            << "DROP INDEX idx_confessors_priest_birthday;"
               "ALTER TABLE confessors DROP COLUMN birth_date" << true;
    }

    void currentFileMissingAPieceIsCompletedAtOpen()
    {
        QFETCH(QString, damage);
        QFETCH(bool, written);
        TempAppData appData;
        await(TestSupport::database().insertPriest(samplePriest("a@b.co")));
        // Closes the service's connection, so that the damage is done to a file at rest and the
        // next use has to open it anew.
        TestSupport::reopenDatabase();
        // The empty row skips the direct connection altogether, leaving the file exactly as the
        // service closed it.
        if (!damage.isEmpty()) {
            auto db = openDirect(appData.databasePath());
            for (const QString &sql : damage.split(';'))
                db->execute(sql);
        }
        // Taken after the damage, so a later difference can only come from the service's own work
        // on the file.
        const QByteArray before = bytesOf(appData.databasePath());

        // A plain count writes nothing itself; whatever changes in the file during this call was
        // done by the open. The result 1 also shows that the row survived the damage and the
        // repair.
        QCOMPARE(await(TestSupport::database().countPriests()), 1);
        TestSupport::reopenDatabase();

        // The closing before this lets the connection finish with the file first. For the
        // undamaged row both sides are false: the bytes are equal and no write was expected. For
        // the others both have to be true.
        QCOMPARE(bytesOf(appData.databasePath()) != before, written);
        auto db = openDirect(appData.databasePath());
        QCOMPARE(db->userVersion(), DatabaseService::kSchemaVersion);
        QCOMPARE(indexesOf(*db), kIndexes);
        const QList<Column> columns = columnsOf(*db, "confessors");
        // Indexes alone would not show whether the late column returned, so it is looked for by
        // name; its position is left open because a column added later goes to the end.
        QVERIFY(std::any_of(columns.begin(), columns.end(),
                            [](const Column &c) { return std::get<0>(c) == "birth_date"; }));
    }

    // Every file made before the schema had steps is at version 1: it gains the
    // indexes in their own step and the two late columns, and keeps its rows.
    void versionOneFileIsMigratedAndKeepsItsRows()
    {
        TempAppData appData;
        writeVersionOneFile(appData.databasePath());
        // Made after the old file is written and before the service touches it, so it holds the
        // lines of the migrating open.
        LogCapture log;

        const auto priest = await(TestSupport::database().getPriestById(1));
        QVERIFY(priest);
        QCOMPARE(priest->email, QStringLiteral("old@file.eg"));
        // No table was created.
        QVERIFY(log.linesStartingWith(QStringLiteral("✅")).isEmpty());

        auto db = openDirect(appData.databasePath());
        QCOMPARE(db->userVersion(), DatabaseService::kSchemaVersion);
        QCOMPARE(indexesOf(*db), kIndexes);
        QStringList names;
        for (const Column &c : columnsOf(*db, "confessors"))
            names.append(std::get<0>(c));
        // ALTER TABLE ADD COLUMN appends, so the 22 old columns are followed by the two new ones.
        // Of the 24 names, mid(21) gives the last old one and both additions, which also checks
        // the order in which they were added.
        QCOMPARE(names.mid(names.size() - 3),
                 QStringList({"updated_at", "wife_name", "birth_date"}));
        const Rows confessors =
            db->query("SELECT full_name, wife_name, birth_date FROM confessors");
        QCOMPARE(confessors.size(), 1);
        QCOMPARE(confessors[0].value("full_name").toString(), QStringLiteral("مينا"));
        // Rows that existed before a column was added read as NULL in it, and the migration is
        // expected to leave that so and not to fill in an empty string.
        QVERIFY(confessors[0].isNull("wife_name"));
        QVERIFY(confessors[0].isNull("birth_date"));
        QCOMPARE(db->scalar("SELECT count(*) FROM confessions").toLongLong(), 1);
    }

    // A step that fails is undone as a whole: the file stays at the version it had
    // and the open fails with SQLite's error.
    void failingStepLeavesTheFileAtItsVersion()
    {
        TempAppData appData;
        // A confessions table without the column one of the indexes is made on.
        writeVersionOneFile(appData.databasePath(), QString());

        // SQLite's message is expected word for word, with no "Exception: " before it. The service
        // puts that prefix on errors of its own, such as a missing APPDATA or a file that is too
        // new.
        QCOMPARE(failureOf(TestSupport::database().database()),
                 QStringLiteral("no such column: spiritual_state"));

        auto db = openDirect(appData.databasePath());
        // Schema changes and user_version are both part of a SQLite transaction, so a rollback
        // takes back the two together. A version raised without its indexes would make later opens
        // believe the step was done.
        QCOMPARE(db->userVersion(), 1);
        // The indexes made before the failing one went with it.
        QCOMPARE(indexesOf(*db), QStringList());
    }

    // A file of a later build is refused and never written to (not even the
    // late columns), on this use and every later one.
    void newerVersionIsRefusedAndLeftUntouched()
    {
        TempAppData appData;
        QDir().mkpath(appData.folderPath());
        {
            // The inner block ends the direct connection before the bytes are read, so that
            // nothing is still to be written when the "before" picture is taken.
            auto db = openDirect(appData.databasePath());
            // The table lacks the late columns on purpose: an open that completed it before
            // looking at the version would change the bytes and be caught.
            db->execute("CREATE TABLE confessors (id INTEGER PRIMARY KEY AUTOINCREMENT)");
            db->setUserVersion(DatabaseService::kSchemaVersion + 1);
        }
        const QByteArray before = bytesOf(appData.databasePath());
        // An unreadable file would give an empty array here and again at the end, and the
        // comparison would then pass without proving anything.
        QVERIFY(!before.isEmpty());
        LogCapture log;

        // The two escapes are the Unicode marks that open and close a left-to-right isolate. They
        // keep the path in its own order inside the right-to-left Arabic sentence, and they belong
        // to the expected text.
        const QString expected =
            QStringLiteral("Exception: ملف قاعدة البيانات من إصدار أحدث من هذا التطبيق ولا يمكن "
                           "فتحه: \u2066") +
            appData.databasePath() + QStringLiteral("\u2069");
        // The open itself, a read and a write are each tried, and all three must give the same
        // message: the refusal is not a one-time event after which the connection becomes usable.
        QCOMPARE(failureOf(TestSupport::database().database()), expected);
        QCOMPARE(failureOf(TestSupport::database().getPriestById(1)), expected);
        QCOMPARE(failureOf(TestSupport::database().insertPriest(samplePriest("n@e.w"))),
                 expected);
        QCOMPARE(bytesOf(appData.databasePath()), before);
        QVERIFY(log.linesStartingWith(QStringLiteral("✅")).isEmpty());
        // value(0) gives an empty string when no such line was logged, so a missing line shows up
        // as a failed comparison and not as an access past the end.
        QCOMPARE(log.linesStartingWith(QStringLiteral("DATABASE ERROR => ")).value(0),
                 QStringLiteral("DATABASE ERROR => ") + expected);

        auto db = openDirect(appData.databasePath());
        QCOMPARE(db->userVersion(), DatabaseService::kSchemaVersion + 1);
    }

#ifdef Q_OS_UNIX
    // A sound file that others may read loses their rights (and only theirs);
    // a folder the user made himself keeps the mode he gave it.
    void soundFileIsTightenedButTheUsersFolderIsNot()
    {
        TempAppData appData;
        await(TestSupport::database().database());
        // The rights are tightened at open, so the connection has to be closed before they are
        // loosened; a connection kept open would not look at the file's mode again.
        TestSupport::reopenDatabase();
        QFile::setPermissions(appData.folderPath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                  QFileDevice::ExeOther);
        QFile::setPermissions(appData.databasePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // Read back from the system, and not written as a literal, because QFile also reports the
        // flags of the current user, which are not among those set above.
        const auto folderBefore = QFile::permissions(appData.folderPath());

        await(TestSupport::database().database());

        // On Unix QFile reports the current user's rights in separate flags beside the owner's.
        // They are masked out so that the comparison covers owner, group and others: a file set to
        // 0644 must come back as 0600.
        QCOMPARE(QFile::permissions(appData.databasePath()) &
                     ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(QFile::permissions(appData.folderPath()), folderBefore);
    }
#endif

    void unsetAppDataFailsEveryQueryAndRetries()
    {
        DatabaseService::setPlatformFallbackEnabled(false); // as on Windows
        // The location is worked out when the file is opened, so the old connection must be gone
        // before the variable is removed for its absence to be noticed.
        TestSupport::reopenDatabase();
        qunsetenv("APPDATA");
        LogCapture log;

        QCOMPARE(failureOf(TestSupport::database().getPriestById(1)),
                 QStringLiteral("Exception: APPDATA not found"));
        QCOMPARE(failureOf(TestSupport::database().getPriestByEmail("x@y.zz")),
                 QStringLiteral("Exception: APPDATA not found"));
        // Two queries and two identical lines: the first failure is not kept as a lasting answer,
        // and each query goes through the open and reports for itself.
        QCOMPARE(log.lines(),
                 QStringList({QStringLiteral("DATABASE ERROR => Exception: APPDATA not found"),
                              QStringLiteral("DATABASE ERROR => Exception: APPDATA not found")}));

        // The next query tries the whole open again.
        TempAppData appData;
        // failureOf() gives an empty string when the future succeeded. There is no priest 1 in the
        // new file, but finding nobody is an ordinary empty result and not a failure.
        QCOMPARE(failureOf(TestSupport::database().getPriestById(1)), QString());
        QVERIFY(QFile::exists(appData.databasePath()));
    }

    void unsetAppDataFallsBackToThePlatformFolderOffWindows()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows always has APPDATA");
#else
        // Points QStandardPaths at locations set aside for tests, so that neither the open nor the
        // removals below touch the data folder of the person running them.
        QStandardPaths::setTestModeEnabled(true);
        TestSupport::reopenDatabase();
        qunsetenv("APPDATA");
        const QString expected =
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                .filePath("Qelvora/qelvora.db");
        // A file left by an earlier run would be opened as an existing one, and the check that the
        // file exists would then say nothing about this open.
        QFile::remove(expected);
        LogCapture log;
        await(TestSupport::database().database());
        QCOMPARE(log.lines().value(0), QStringLiteral("📁 Database Path => ") + expected);
        QVERIFY(QFile::exists(expected));
        // The connection is closed before its file is removed, and test mode is switched off last
        // because the path was worked out under it.
        TestSupport::reopenDatabase();
        QFile::remove(expected);
        QStandardPaths::setTestModeEnabled(false);
#endif
    }

    void folderThatCannotBeCreatedFailsAndIsRetried()
    {
        QTemporaryDir dir;
        // A regular file stands where APPDATA should name a folder. No folder can be created
        // beneath it, whatever rights the user has, so this failure does not depend on who runs
        // the test.
        const QString blocker = dir.filePath("not-a-folder");
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        qputenv("APPDATA", blocker.toUtf8());
        TestSupport::reopenDatabase();
        LogCapture log;

        const QString error = failureOf(TestSupport::database().database());
        // The prefix alone is checked, leaving the rest of the wording open; the log line below
        // must then carry exactly the text the caller received, and once.
        QVERIFY2(error.startsWith("Exception: "), qPrintable(error));
        QCOMPARE(log.linesStartingWith("DATABASE ERROR => "),
                 QStringList({QStringLiteral("DATABASE ERROR => ") + error}));

        TempAppData appData; // a usable APPDATA: the next use opens the file
        QCOMPARE(failureOf(TestSupport::database().database()), QString());
    }

    void unreadableFileFailsWithoutCachingTheConnection()
    {
        TempAppData appData;
        QDir().mkpath(appData.folderPath());
        {
            QFile f(appData.databasePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A SQLite file starts with a fixed header, which these bytes do not match. SQLite
            // notices this when it first reads the file, not when it opens it, so the failure
            // comes after a connection already exists.
            f.write(QByteArray(4096, 'x')); // not a database
        }
        LogCapture log;
        const QString error = failureOf(TestSupport::database().database());
        QVERIFY2(error.contains("not a database"), qPrintable(error));
        // Here the caller gets the error but no DATABASE ERROR line is expected, unlike the opens
        // that fail over the folder or over the version.
        QVERIFY(log.linesStartingWith("DATABASE ERROR").isEmpty());

        // With the bad file gone, the same service must create a good one. Had it kept the failed
        // connection, this second use would fail again in the same way.
        QFile::remove(appData.databasePath());
        QCOMPARE(failureOf(TestSupport::database().database()), QString());
    }

    void racingFirstUsesShareOneOpen()
    {
        TempAppData appData;
        LogCapture log;
        QList<QFuture<std::optional<Priest>>> futures;
        // From several threads at once, before anything is open.
        QList<QFuture<void>> starters;
        // Guards the list of futures, which up to eight pool threads append to.
        QMutex mutex;
        for (int i = 0; i < 8; ++i)
            starters.append(QtConcurrent::run([&] {
                // The call is made before the lock is taken. Under the lock the calls would follow
                // one another, and the race this test is about would not arise.
                auto f = TestSupport::database().getPriestById(1);
                QMutexLocker lock(&mutex);
                futures.append(f);
            }));
        // The list is complete and no longer touched by another thread once all starters have
        // ended; the loop after this can therefore read it without the mutex. The waiting also
        // keeps the captured locals alive for as long as the lambdas use them.
        for (auto &s : starters)
            s.waitForFinished();
        for (auto &f : futures)
            QCOMPARE(failureOf(f), QString());
        // Eight uses, one path line and one creation line: the callers that came while the file
        // was being opened waited for that open instead of starting their own.
        QCOMPARE(log.linesStartingWith(QStringLiteral("📁")).size(), 1);
        QCOMPARE(log.linesStartingWith(QStringLiteral("✅")).size(), 1);
    }

    void deletingRowsCascades()
    {
        TempAppData appData;
        auto &service = TestSupport::database();
        const qint64 priestId = await(service.insertPriest(samplePriest("p@c.eg")));
        // The rows are put in directly so that the confessor can have the chosen id 10 and the
        // child rows can refer to it without asking for it first.
        auto db = openDirect(appData.databasePath());
        {
            db->execute("INSERT INTO confessors (id, priest_id, full_name, age, phone1, whatsapp, "
                        "address, marital_status, occupation, joined_date) "
                        "VALUES (10, ?, 'مينا', 30, '01000000000', '', '', 'single', '', "
                        "'2024-01-01T00:00:00.000')",
                        {priestId});
            db->execute("INSERT INTO confessions (confessor_id, priest_id, confession_date, "
                        "confession_time, status) VALUES (10, ?, '2024-02-01', '10:00', "
                        "'completed')",
                        {priestId});
            db->execute("INSERT INTO spiritual_notes (confessor_id, priest_id, note_text) "
                        "VALUES (10, ?, 'ملاحظة')",
                        {priestId});
            db->execute("INSERT INTO spiritual_laws (confessor_id, priest_id) VALUES (10, ?)",
                        {priestId});
        }

        // The deletion goes through the service because SQLite enforces foreign keys per
        // connection, by a setting that is normally off. Deleting over the direct connection would
        // test that connection's setting. The result counts the confessor alone, 1, though three
        // more rows go with it.
        QCOMPARE(await(service.deleteConfessor(10, priestId)), 1);

        for (const char *table : {"confessions", "spiritual_notes", "spiritual_laws"})
            QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong(), 0);
    }

    void duplicateEmailIsSqlitesUniqueError()
    {
        TempAppData appData;
        auto &service = TestSupport::database();
        await(service.insertPriest(samplePriest("same@mail.com")));
        const QString error = failureOf(service.insertPriest(samplePriest("same@mail.com")));
        // The text arrives unchanged, as a broken constraint is not a failure of the file;
        // onlyFailuresOfTheFileAreReworded() checks the same rule on the exception itself.
        QCOMPARE(error, QStringLiteral("UNIQUE constraint failed: priests.email"));
    }

    // When the file or the disk fails, the caller reads in Arabic what happened
    // and that nothing was saved; SQLite's own words go to the log line only, and
    // the file is as it was before the write.
    void fileFailuresAreToldInArabic_data()
    {
        // The first column is a key that the test turns into a set-up: "full" and "readOnly"
        // become connection settings, "readOnlyFolder" a change of folder rights, and what
        // remains, "locked", a second connection holding the write lock.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("said");       // a part of the sentence shown
        QTest::addColumn<QString>("sqliteSaid"); // SQLite's words, logged
        QTest::newRow("a full file") << "full" << "امتلأ القرص" << "database or disk is full";
        QTest::newRow("a read-only connection")
            << "readOnly" << "للقراءة فقط" << "attempt to write a readonly database";
        // The database file itself stays writable here. SQLite has to create its journal beside
        // the file before changing it, and that is what the folder refuses. SQLite's words differ
        // from the row above, but the user is shown the same sentence.
        QTest::newRow("a folder where no journal can be made")
            << "readOnlyFolder" << "للقراءة فقط" << "unable to open database file";
        QTest::newRow("a write lock held past the wait")
            << "locked" << "مشغول ببرنامج آخر" << "database is locked";
    }

    void fileFailuresAreToldInArabic()
    {
        QFETCH(QString, fault);
        QFETCH(QString, said);
        QFETCH(QString, sqliteSaid);
        // Folder rights do not bind the superuser, so the insert would succeed and the test would
        // fail for a reason that has nothing to do with the service.
        if (fault == "readOnlyFolder" && ::geteuid() == 0)
            QSKIP("the superuser writes into any folder");
        TempAppData appData;
        auto &service = TestSupport::database();
        const qint64 priestId = await(service.insertPriest(samplePriest("p@mail.com")));
        const QString path = appData.databasePath();
        std::unique_ptr<OnEveryOpen> limit;
        std::unique_ptr<SqliteConnection> holder;
        if (fault == "full" || fault == "readOnly") {
            // Settings of the connection: the application's is opened again under them.
            TestSupport::reopenDatabase();
            // Has to exist before the service opens the file, as the settings are applied at the
            // open. SQLite does not lower max_page_count below the present size of the file, so a
            // limit of 1 means that the file cannot grow by a single page.
            limit = std::make_unique<OnEveryOpen>(
                path, QStringList{fault == "full" ? "PRAGMA max_page_count = 1"
                                                 : "PRAGMA query_only = 1"});
            // Opens now, so that the failure to come belongs to the insert and not to the open.
            await(service.database());
        } else if (fault == "readOnlyFolder") {
            // The connection must be open before the folder loses its write right; what is tested
            // is a write that fails on a file already in use.
            await(service.database());
            QVERIFY(QFile::setPermissions(appData.folderPath(),
                                          QFile::ReadOwner | QFile::ExeOwner));
        } else {
            // Shortens the wait for a lock to 50 ms, since the lock is not released during the
            // insert and the full wait would only slow the test. It is set before the reopening so
            // that the service's new connection is opened under it.
            SqliteConnection::setBusyTimeoutMs(50);
            TestSupport::reopenDatabase();
            await(service.database());
            holder = openDirect(path);
            // BEGIN IMMEDIATE takes the write lock at once without writing anything, so the
            // service's insert finds the database locked while the bytes of the file stay as they
            // were.
            holder->execute("BEGIN IMMEDIATE");
        }
        const QByteArray before = bytesOf(path);
        // Notes longer than a page: the row needs pages the file does not have yet.
        Confessor confessor = sampleConfessor(priestId, QStringLiteral("مينا"));
        confessor.additionalNotes = QString(2000, QChar(u'ن'));
        LogCapture log;

        const QString error = failureOf(service.insertConfessor(confessor));

        // All that was changed for the fault is put back before the first check. A failed check
        // leaves the function at once, and a short timeout or a folder without write right would
        // then follow into the other tests and hinder the removal of the temporary folder.
        if (holder)
            holder->execute("ROLLBACK");
        holder.reset();
        SqliteConnection::setBusyTimeoutMs(5000);
        QFile::setPermissions(appData.folderPath(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY2(error.contains(said), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("فلم يُحفظ شيء")), qPrintable(error));
        // Together with the two checks before it: the caller's text has the Arabic cause and the
        // sentence that nothing was saved, and none of SQLite's English, which must stand in the
        // single log line instead.
        QVERIFY2(!error.contains(sqliteSaid), qPrintable(error));
        QCOMPARE(log.linesStartingWith("DATABASE ERROR => ").size(), 1);
        QVERIFY(log.linesStartingWith("DATABASE ERROR => ").first().contains(sqliteSaid));
        QCOMPARE(bytesOf(path), before);
        // The limit goes before the reopening; otherwise the new connection would be opened under
        // the same setting again.
        limit.reset();
        TestSupport::reopenDatabase();
        // Equal bytes show that the file was not touched during the insert; this shows that
        // nothing was written afterwards either, when the connection was closed.
        QCOMPARE(openDirect(path)->scalar("SELECT count(*) FROM confessors").toLongLong(), 0);
    }

    // Extended codes belong to their family; every other error keeps SQLite's
    // own message, as before.
    void onlyFailuresOfTheFileAreReworded_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said"); // empty: SQLite's message stays
        // An extended SQLite code carries its primary code in the low byte. SQLITE_IOERR_WRITE is
        // 778, that is 10 + 3 * 256, and so belongs to SQLITE_IOERR, which is 10. Comparing the
        // full code with the primary one would miss it.
        QTest::newRow("write error") << SQLITE_IOERR_WRITE << "تعذرت القراءة من القرص";
        QTest::newRow("fsync error") << SQLITE_IOERR_FSYNC << "تعذرت القراءة من القرص";
        QTest::newRow("file moved away") << SQLITE_READONLY_DBMOVED << "للقراءة فقط";
        QTest::newRow("journal cannot be made") << SQLITE_CANTOPEN << "للقراءة فقط";
        // Busy (517 is 5 + 2 * 256) and locked (262 is 6 + 256) are two families in SQLite but
        // share one sentence here, as read-only and cannot-open do in the rows above.
        QTest::newRow("busy snapshot") << SQLITE_BUSY_SNAPSHOT << "مشغول ببرنامج آخر";
        QTest::newRow("locked table") << SQLITE_LOCKED_SHAREDCACHE << "مشغول ببرنامج آخر";
        // Also an extended code, 2067 or 19 + 8 * 256, but of the constraint family, so it keeps
        // its message. A damaged file, two rows below, keeps its message too, although the trouble
        // lies in the file.
        QTest::newRow("unique constraint") << SQLITE_CONSTRAINT_UNIQUE << "";
        QTest::newRow("syntax") << SQLITE_ERROR << "";
        QTest::newRow("damaged") << SQLITE_CORRUPT << "";
    }

    void onlyFailuresOfTheFileAreReworded()
    {
        QFETCH(int, code);
        QFETCH(QString, said);
        // The exception is built by hand, so codes that are hard to bring about with a real disk
        // can be checked without any database.
        const DatabaseException e(QStringLiteral("sqlite says"), code);
        // The original message must remain available for reworded codes as well, since the log
        // line is expected to hold SQLite's own words.
        QCOMPARE(e.sqliteMessage(), QStringLiteral("sqlite says"));
        QCOMPARE(e.code(), code);
        QCOMPARE(e.isFileFailure(), !said.isEmpty());
        if (said.isEmpty()) {
            QCOMPARE(e.toString(), QStringLiteral("sqlite says"));
        } else {
            QVERIFY2(e.toString().contains(said), qPrintable(e.toString()));
            QVERIFY(e.toString().contains(QStringLiteral("فلم يُحفظ شيء")));
        }
        // Whichever way the text is obtained, through errorText() or from the exception, the
        // wording has to be the same.
        QCOMPARE(errorText(e), e.toString());
    }

    // Each write names what it changed, once it has committed; a write that
    // changed nothing, or failed, names nothing.
    void writeAnnouncesWhatItChanged_data()
    {
        // The area flags are carried as an int so that several can be joined in one row. 0 stands
        // for no announcement whatever, not for an announcement with an empty set.
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("areas");
        const int confessors = DataChanges::Confessors;
        const int confessions = DataChanges::Confessions;
        const int priests = DataChanges::Priests;
        QTest::newRow("insert priest") << "insertPriest" << priests;
        QTest::newRow("password") << "updatePriestPassword" << priests;
        QTest::newRow("profile") << "updatePriestProfile" << priests;
        QTest::newRow("insert confessor") << "insertConfessor" << confessors;
        QTest::newRow("update confessor") << "updateConfessor" << confessors;
        // The cascade in the database removes confessions and spiritual laws along with the
        // confessor, without a statement of their own, so this one write has to name their areas
        // too.
        QTest::newRow("delete confessor, with what goes with it")
            << "deleteConfessor"
            << int(DataChanges::Confessors | DataChanges::Confessions | DataChanges::SpiritualLaws);
        QTest::newRow("insert confession") << "insertConfession" << confessions;
        QTest::newRow("update confession") << "updateConfession" << confessions;
        QTest::newRow("delete confession") << "deleteConfession" << confessions;
        QTest::newRow("delete of a missing confessor") << "deleteMissingConfessor" << 0;
        QTest::newRow("update of a missing confession") << "updateMissingConfession" << 0;
        QTest::newRow("refused confession") << "insertRefusedConfession" << 0;
        QTest::newRow("password of a missing priest") << "missingPriestPassword" << 0;
    }

    void writeAnnouncesWhatItChanged()
    {
        QFETCH(QString, write);
        QFETCH(int, areas);
        TempAppData appData;
        auto &service = TestSupport::database();
        const qint64 priest = await(service.insertPriest(samplePriest("a@b.eg")));
        // A second priest with a confessor of his own. The "missing confessor" and "refused
        // confession" rows use that confessor: it exists in the file but not for the first priest,
        // which the service must treat as nothing to change.
        const qint64 other = await(service.insertPriest(samplePriest("o@b.eg")));
        const qint64 confessor = await(service.insertConfessor(sampleConfessor(priest, "مينا")));
        const qint64 theirs = await(service.insertConfessor(sampleConfessor(other, "كيرلس")));
        Confession confession;
        confession.confessorId = confessor;
        confession.priestId = priest;
        confession.confessionDate = DateTime::fromLocal(QDate(2025, 6, 1));
        confession.confessionTime = {10, 0};
        confession.status = ConfessionCodes::kPending;
        confession.createdAt = DateTime::fromLocal(QDate(2025, 5, 1));
        // A copy without an id, kept for the rows that insert another confession; the variable
        // itself then takes the stored id, for the update and delete rows.
        const Confession fresh = confession;
        const qint64 id = await(service.insertConfession(confession));
        confession = confession.copyWith(id);
        const Confessor stored = *await(service.getConfessorById(confessor, priest));
        // Announcements are delivered by the main thread's event loop. Those of the inserts above
        // have to be handed out before the spy is attached, or they would be counted with the
        // write under test.
        QCoreApplication::processEvents(); // the set-up's own announcements
        QSignalSpy changes(&TestSupport::changes(), &DataChanges::changed);

        // The writes return futures of different types. Each then() throws the value away, which
        // leaves one QFuture<void> that can be waited for in one place.
        QFuture<void> done;
        if (write == "insertPriest")
            done = service.insertPriest(samplePriest("n@b.eg")).then([](qint64) {});
        else if (write == "updatePriestPassword")
            done = service.updatePriestPassword(priest, "Abcdef1!").then([](bool) {});
        else if (write == "updatePriestProfile")
            done = service.updatePriestProfile(priest, "اسم", "01", "02").then([](int) {});
        else if (write == "insertConfessor")
            done = service.insertConfessor(sampleConfessor(priest, "مرقس")).then([](qint64) {});
        else if (write == "updateConfessor")
            done = service.updateConfessor(stored, priest).then([](int) {});
        else if (write == "deleteConfessor")
            done = service.deleteConfessor(confessor, priest).then([](int) {});
        else if (write == "insertConfession")
            done = service.insertConfession(fresh).then([](qint64) {});
        else if (write == "updateConfession")
            done = service.updateConfession(confession, priest).then([](int) {});
        else if (write == "deleteConfession")
            done = service.deleteConfession(id, priest).then([](int) {});
        else if (write == "deleteMissingConfessor")
            done = service.deleteConfessor(theirs, priest).then([](int) {});
        else if (write == "updateMissingConfession")
            done = service.updateConfession(confession.copyWith(id + 10), priest).then([](int) {});
        else if (write == "insertRefusedConfession") {
            // A confession of the first priest that names the other priest's confessor. The write
            // fails, and a failed write must announce nothing.
            Confession refused = fresh;
            refused.confessorId = theirs;
            done = service.insertConfession(refused).then([](qint64) {});
        } else if (write == "missingPriestPassword")
            done = service.updatePriestPassword(other + 10, "Abcdef1!").then([](bool) {});
        else
            QFAIL("unknown write");
        waitFor(done);
        // Runs the event loop a little longer, because the announcement comes after the write has
        // finished. The rows that expect 0 need this as much as the others: without it they would
        // pass before anything could arrive.
        QTest::qWait(20);

        if (areas == 0) {
            QCOMPARE(changes.size(), 0);
            return;
        }
        QCOMPARE(changes.size(), 1);
        // Compared for equality, so a write that names an area it did not touch fails just as one
        // that leaves out an area does.
        QCOMPARE(int(changes.first().first().value<DataChanges::Areas>()), areas);
    }

    // Writes that complete before the main thread runs again are told as one.
    void writesInARowAreAnnouncedOnce()
    {
        TempAppData appData;
        auto &service = TestSupport::database();
        const qint64 priest = await(service.insertPriest(samplePriest("a@b.eg")));
        // Delivers the announcement of the priest inserted above, so that the spy starts from
        // nothing.
        QCoreApplication::processEvents();
        QSignalSpy changes(&TestSupport::changes(), &DataChanges::changed);

        // The first three futures are dropped on purpose. The service works through its statements
        // in the order they were issued, so when the last one is finished the others are too.
        service.insertConfessor(sampleConfessor(priest, "مينا"));
        service.insertConfessor(sampleConfessor(priest, "مرقس"));
        service.updatePriestProfile(priest, "اسم", "01", "02");
        QFuture<qint64> last = service.insertConfessor(sampleConfessor(priest, "يوسف"));
        last.waitForFinished();      // without running the main thread's events
        QCOMPARE(changes.size(), 0); // told on the main thread, not from the worker

        QTRY_COMPARE(changes.size(), 1);
        // The three inserts and the profile change are joined into one set; an announcement that
        // carried just the areas of the last write would lack Priests.
        QCOMPARE(changes.first().first().value<DataChanges::Areas>(),
                 DataChanges::Confessors | DataChanges::Priests);
        // Gives a second, surplus announcement time to arrive before the count is looked at again.
        QTest::qWait(50);
        QCOMPARE(changes.size(), 1);
    }

    // Quitting while a statement runs: it and those issued behind it finish on
    // the open connection, then the connection closes, and later statements are
    // refused instead of opening the file again.
    void shutdownFinishesTheQueueThenRefuses()
    {
        TempAppData appData;
        auto &service = TestSupport::database();
        const qint64 priest = await(service.insertPriest(samplePriest("a@b.eg")));
#ifdef Q_OS_LINUX
        // The starting point for the check at the end: exactly one descriptor is open now, so 0
        // after the shutdown means that the connection was closed and not that the count missed
        // it.
        QCOMPARE(filesOpenAt(appData.databasePath()), 1);
#endif

        QSemaphore running;
        // Keeps the service's worker busy: the function first signals that it has started and then
        // sleeps 300 ms. It holds the semaphore by reference, which is sound because it has ended
        // before the test leaves this scope by way of shutdown().
        QFuture<void> longStatement = TestSupport::workerWatch().occupy(service, [&running] {
            running.release();
            QThread::msleep(300);
        });
        // Issued behind it, as the dashboard's next pass would be.
        QFuture<StatisticsSnapshot> queued =
            service.readDashboardStatistics(priest, TestSupport::clock().now());
        // Waits, for at most ten seconds, until the long statement is truly running. Without this
        // the shutdown might come before it had begun, and the test would cover a queue and not a
        // running statement.
        QVERIFY(running.tryAcquire(1, 10000));
        LogCapture log;

        // Blocks until the queue is empty. The checks below look at isFinished() directly, without
        // running any events in between, so a shutdown that merely asked for the end and returned
        // would fail them.
        service.shutdown();

        QVERIFY(longStatement.isFinished());
        QCOMPARE(failureOf(longStatement), QString());
        QVERIFY(queued.isFinished());
        QCOMPARE(failureOf(queued), QString());
        // The queued read must have been carried out and not merely dropped as finished: it gives
        // a real result, 0 confessors, since none was entered for this priest.
        QCOMPARE(queued.result().totalConfessors, 0);
        const QString refused =
            QStringLiteral("Exception: تم إغلاق قاعدة البيانات: لا يمكن تنفيذ طلبات جديدة");
        // After the shutdown a read, a write and the plain open are each refused with the
        // service's own message, and a second shutdown in between changes nothing about that.
        QCOMPARE(failureOf(service.getPriestById(priest)), refused);
        QCOMPARE(failureOf(service.insertConfessor(sampleConfessor(priest, "مينا"))), refused);
        service.shutdown(); // again: nothing more to do
        QCOMPARE(failureOf(service.database()), refused);
        QVERIFY(log.lines().isEmpty()); // the file was not opened again
#ifdef Q_OS_LINUX
        QCOMPARE(filesOpenAt(appData.databasePath()), 0);
#endif
    }

    void probeFindsSqlite()
    {
        // An empty optional means that the probe found nothing to complain of. It is called on the
        // class and needs no open file, so it does not matter that the test before it closed the
        // service.
        QCOMPARE(DatabaseService::probeSqlite(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
