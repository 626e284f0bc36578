// The database file: where it lives, what a first open creates, what later opens
// keep, how old files are brought up to date, and what failures look like.
#include "models/priest.h"
#include "services/database_service.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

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
    QStringList out;
    for (const Row &r :
         db.query(QStringLiteral("SELECT * FROM pragma_foreign_key_list(?)"), {table}))
        out.append(QStringLiteral("%1 -> %2.%3 %4")
                       .arg(r.value("from").toString(), r.value("table").toString(),
                            r.value("to").toString(), r.value("on_delete").toString()));
    out.sort();
    return out;
}

Priest samplePriest(const QString &email)
{
    Priest p;
    p.fullName = QStringLiteral("القس يوحنا");
    p.email = email;
    p.phone = QStringLiteral("01012345678");
    p.whatsapp = QStringLiteral("01012345678");
    p.churchName = QStringLiteral("كنيسة مارجرجس");
    p.passwordHash = QString(64, QLatin1Char('a'));
    p.createdAt = p.updatedAt = Clock::now();
    return p;
}

const QVariant kNull;
const QVariant kNow(QStringLiteral("CURRENT_TIMESTAMP"));
const QVariant kZero(QStringLiteral("0"));
} // namespace

class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    void init() { DatabaseService::setPlatformFallbackEnabled(true); }

    void firstOpenCreatesFolderFileTablesAndVersion()
    {
        TempAppData appData;
        LogCapture log;
        QVERIFY(!QDir(appData.folderPath()).exists());

        await(DatabaseService::instance().database());

        QVERIFY(QFile::exists(appData.databasePath()));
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

        auto db = openDirect(appData.databasePath());
        QCOMPARE(db->userVersion(), 1);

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
        const qint64 id = await(DatabaseService::instance().insertPriest(samplePriest("a@b.co")));

        DatabaseService::instance().closeForTesting();
        LogCapture log;
        const auto priest = await(DatabaseService::instance().getPriestById(id));

        QVERIFY(priest.has_value());
        QCOMPARE(priest->email, QStringLiteral("a@b.co"));
        QCOMPARE(log.lines(),
                 QStringList({QStringLiteral("📁 Database Path => ") + appData.databasePath()}));
    }

    void oldFileGainsTheTwoColumnsAtTheEnd()
    {
        TempAppData appData;
        QDir().mkpath(appData.folderPath());
        {
            auto db = openDirect(appData.databasePath());
            db->execute("CREATE TABLE priests (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "full_name TEXT NOT NULL)");
            db->execute("CREATE TABLE confessors (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "priest_id INTEGER NOT NULL, full_name TEXT NOT NULL)");
            db->execute("INSERT INTO confessors (priest_id, full_name) VALUES (1, 'مينا')");
            db->setUserVersion(1);
        }

        await(DatabaseService::instance().database());

        auto db = openDirect(appData.databasePath());
        QStringList names;
        for (const Column &c : columnsOf(*db, "confessors"))
            names.append(std::get<0>(c));
        QCOMPARE(names, QStringList({"id", "priest_id", "full_name", "wife_name", "birth_date"}));
        const Rows rows = db->query("SELECT wife_name, birth_date FROM confessors");
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].isNull("wife_name"));
        QVERIFY(rows[0].isNull("birth_date"));
        // Version 1: nothing else was created.
        QCOMPARE(db->scalar("SELECT count(*) FROM sqlite_master WHERE name = 'confessions'")
                     .toLongLong(),
                 0);
    }

    void newerVersionIsSetBackWithoutCreating()
    {
        TempAppData appData;
        QDir().mkpath(appData.folderPath());
        {
            auto db = openDirect(appData.databasePath());
            db->execute("CREATE TABLE confessors (id INTEGER PRIMARY KEY AUTOINCREMENT)");
            db->setUserVersion(5);
        }
        LogCapture log;
        await(DatabaseService::instance().database());
        auto db = openDirect(appData.databasePath());
        QCOMPARE(db->userVersion(), 1);
        QVERIFY(log.linesStartingWith(QStringLiteral("✅")).isEmpty());
        QCOMPARE(
            db->scalar("SELECT count(*) FROM sqlite_master WHERE name = 'priests'").toLongLong(),
            0);
    }

    void unsetAppDataFailsEveryQueryAndRetries()
    {
        DatabaseService::setPlatformFallbackEnabled(false); // as on Windows
        DatabaseService::instance().closeForTesting();
        qunsetenv("APPDATA");
        LogCapture log;

        QCOMPARE(failureOf(DatabaseService::instance().getPriestById(1)),
                 QStringLiteral("Exception: APPDATA not found"));
        QCOMPARE(failureOf(DatabaseService::instance().getPriestByEmail("x@y.zz")),
                 QStringLiteral("Exception: APPDATA not found"));
        QCOMPARE(log.lines(),
                 QStringList({QStringLiteral("DATABASE ERROR => Exception: APPDATA not found"),
                              QStringLiteral("DATABASE ERROR => Exception: APPDATA not found")}));

        // The next query tries the whole open again.
        TempAppData appData;
        QCOMPARE(failureOf(DatabaseService::instance().getPriestById(1)), QString());
        QVERIFY(QFile::exists(appData.databasePath()));
    }

    void unsetAppDataFallsBackToThePlatformFolderOffWindows()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows always has APPDATA");
#else
        QStandardPaths::setTestModeEnabled(true);
        DatabaseService::instance().closeForTesting();
        qunsetenv("APPDATA");
        const QString expected =
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                .filePath("Qelvora/qelvora.db");
        QFile::remove(expected);
        LogCapture log;
        await(DatabaseService::instance().database());
        QCOMPARE(log.lines().value(0), QStringLiteral("📁 Database Path => ") + expected);
        QVERIFY(QFile::exists(expected));
        DatabaseService::instance().closeForTesting();
        QFile::remove(expected);
        QStandardPaths::setTestModeEnabled(false);
#endif
    }

    void folderThatCannotBeCreatedFailsAndIsRetried()
    {
        QTemporaryDir dir;
        const QString blocker = dir.filePath("not-a-folder");
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        qputenv("APPDATA", blocker.toUtf8());
        DatabaseService::instance().closeForTesting();
        LogCapture log;

        const QString error = failureOf(DatabaseService::instance().database());
        QVERIFY2(error.startsWith("Exception: "), qPrintable(error));
        QCOMPARE(log.linesStartingWith("DATABASE ERROR => "),
                 QStringList({QStringLiteral("DATABASE ERROR => ") + error}));

        TempAppData appData; // a usable APPDATA: the next use opens the file
        QCOMPARE(failureOf(DatabaseService::instance().database()), QString());
    }

    void unreadableFileFailsWithoutCachingTheConnection()
    {
        TempAppData appData;
        QDir().mkpath(appData.folderPath());
        {
            QFile f(appData.databasePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x')); // not a database
        }
        LogCapture log;
        const QString error = failureOf(DatabaseService::instance().database());
        QVERIFY2(error.contains("not a database"), qPrintable(error));
        QVERIFY(log.linesStartingWith("DATABASE ERROR").isEmpty());

        QFile::remove(appData.databasePath());
        QCOMPARE(failureOf(DatabaseService::instance().database()), QString());
    }

    void racingFirstUsesShareOneOpen()
    {
        TempAppData appData;
        LogCapture log;
        QList<QFuture<std::optional<Priest>>> futures;
        // From several threads at once, before anything is open.
        QList<QFuture<void>> starters;
        QMutex mutex;
        for (int i = 0; i < 8; ++i)
            starters.append(QtConcurrent::run([&] {
                auto f = DatabaseService::instance().getPriestById(1);
                QMutexLocker lock(&mutex);
                futures.append(f);
            }));
        for (auto &s : starters)
            s.waitForFinished();
        for (auto &f : futures)
            QCOMPARE(failureOf(f), QString());
        QCOMPARE(log.linesStartingWith(QStringLiteral("📁")).size(), 1);
        QCOMPARE(log.linesStartingWith(QStringLiteral("✅")).size(), 1);
    }

    void deletingRowsCascades()
    {
        TempAppData appData;
        auto &service = DatabaseService::instance();
        const qint64 priestId = await(service.insertPriest(samplePriest("p@c.eg")));
        await(service.run([priestId](SqliteConnection &db) {
            db.execute("INSERT INTO confessors (id, priest_id, full_name, age, phone1, whatsapp, "
                       "address, marital_status, occupation, joined_date) "
                       "VALUES (10, ?, 'مينا', 30, '01000000000', '', '', 'single', '', "
                       "'2024-01-01T00:00:00.000')",
                       {priestId});
            db.execute("INSERT INTO confessions (confessor_id, priest_id, confession_date, "
                       "confession_time, status) VALUES (10, ?, '2024-02-01', '10:00', "
                       "'completed')",
                       {priestId});
            db.execute("INSERT INTO spiritual_notes (confessor_id, priest_id, note_text) "
                       "VALUES (10, ?, 'ملاحظة')",
                       {priestId});
            db.execute("INSERT INTO spiritual_laws (confessor_id, priest_id) VALUES (10, ?)",
                       {priestId});
        }));

        const int deleted = await(service.run(
            [](SqliteConnection &db) { return db.remove("confessors", "id = ?", {10}); }));
        QCOMPARE(deleted, 1);

        auto db = openDirect(appData.databasePath());
        for (const char *table : {"confessions", "spiritual_notes", "spiritual_laws"})
            QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong(), 0);
    }

    void duplicateEmailIsSqlitesUniqueError()
    {
        TempAppData appData;
        auto &service = DatabaseService::instance();
        await(service.insertPriest(samplePriest("same@mail.com")));
        const QString error = failureOf(service.insertPriest(samplePriest("same@mail.com")));
        QCOMPARE(error, QStringLiteral("UNIQUE constraint failed: priests.email"));
    }

    void probeFindsSqlite()
    {
        QCOMPARE(DatabaseService::probeSqlite(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
