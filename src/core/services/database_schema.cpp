// The file's tables and indexes, and the numbered steps that bring an earlier
// file to the current version.
#include "database_schema.h"

#include "services/database_service.h"
#include "services/transaction.h"
#include "utils/app_exception.h"
#include "utils/bidi.h"
#include "utils/log.h"

#include <iterator>

namespace {
const char *const kCreateStatements[] = {
    R"(CREATE TABLE IF NOT EXISTS priests (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        full_name TEXT NOT NULL,
        email TEXT NOT NULL UNIQUE,
        phone TEXT NOT NULL,
        whatsapp TEXT NOT NULL,
        church_name TEXT NOT NULL,
        password_hash TEXT NOT NULL,
        created_at TEXT DEFAULT CURRENT_TIMESTAMP,
        updated_at TEXT DEFAULT CURRENT_TIMESTAMP
    ))",
    R"(CREATE TABLE IF NOT EXISTS confessors (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        priest_id INTEGER NOT NULL,
        full_name TEXT NOT NULL,
        age INTEGER NOT NULL,
        phone1 TEXT NOT NULL,
        phone2 TEXT,
        phone3 TEXT,
        whatsapp TEXT NOT NULL,
        address TEXT NOT NULL,
        city TEXT,
        governorate TEXT,
        marital_status TEXT NOT NULL,
        wife_name TEXT,
        birth_date TEXT,
        number_of_children INTEGER DEFAULT 0,
        occupation TEXT NOT NULL,
        workplace TEXT,
        work_address TEXT,
        is_deacon INTEGER DEFAULT 0,
        joined_date TEXT NOT NULL,
        last_confession_date TEXT,
        additional_notes TEXT,
        created_at TEXT DEFAULT CURRENT_TIMESTAMP,
        updated_at TEXT DEFAULT CURRENT_TIMESTAMP,
        FOREIGN KEY (priest_id) REFERENCES priests (id) ON DELETE CASCADE
    ))",
    R"(CREATE TABLE IF NOT EXISTS confessions (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        confessor_id INTEGER NOT NULL,
        priest_id INTEGER NOT NULL,
        confession_date TEXT NOT NULL,
        confession_time TEXT NOT NULL,
        duration INTEGER,
        status TEXT NOT NULL,
        spiritual_state TEXT,
        confession_notes TEXT,
        advice_given TEXT,
        created_at TEXT DEFAULT CURRENT_TIMESTAMP,
        FOREIGN KEY (confessor_id) REFERENCES confessors (id) ON DELETE CASCADE,
        FOREIGN KEY (priest_id) REFERENCES priests (id) ON DELETE CASCADE
    ))",
    R"(CREATE TABLE IF NOT EXISTS confession_schedules (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        priest_id INTEGER NOT NULL,
        day_of_week TEXT NOT NULL,
        confession_time TEXT NOT NULL,
        capacity INTEGER,
        FOREIGN KEY (priest_id) REFERENCES priests (id) ON DELETE CASCADE
    ))",
    R"(CREATE TABLE IF NOT EXISTS spiritual_notes (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        confessor_id INTEGER NOT NULL,
        priest_id INTEGER NOT NULL,
        note_text TEXT NOT NULL,
        category TEXT,
        created_at TEXT DEFAULT CURRENT_TIMESTAMP,
        FOREIGN KEY (confessor_id) REFERENCES confessors (id) ON DELETE CASCADE,
        FOREIGN KEY (priest_id) REFERENCES priests (id) ON DELETE CASCADE
    ))",
    R"(CREATE TABLE IF NOT EXISTS spiritual_laws (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        confessor_id INTEGER NOT NULL,
        priest_id INTEGER NOT NULL,
        agpeya_prayers TEXT,
        psalms_count INTEGER,
        jesus_prayer INTEGER,
        old_testament TEXT,
        new_testament TEXT,
        spiritual_books TEXT,
        fast_wed_fri INTEGER DEFAULT 0,
        communion INTEGER DEFAULT 0,
        weekly_meeting INTEGER DEFAULT 0,
        other_activities TEXT,
        notes TEXT,
        created_at TEXT DEFAULT CURRENT_TIMESTAMP,
        updated_at TEXT DEFAULT CURRENT_TIMESTAMP,
        FOREIGN KEY (confessor_id) REFERENCES confessors (id) ON DELETE CASCADE
    ))",
};

// The queries filter every table by priest first; the dashboard re-reads its
// counts every second for the whole run, so each of them must be an index seek.
const char *const kIndexStatements[] = {
    "CREATE INDEX IF NOT EXISTS idx_confessors_priest_name "
    "ON confessors (priest_id, full_name)",
    "CREATE INDEX IF NOT EXISTS idx_confessors_priest_last "
    "ON confessors (priest_id, last_confession_date)",
    "CREATE INDEX IF NOT EXISTS idx_confessions_priest_date_time "
    "ON confessions (priest_id, confession_date, confession_time)",
    "CREATE INDEX IF NOT EXISTS idx_confessions_priest_status "
    "ON confessions (priest_id, status)",
    "CREATE INDEX IF NOT EXISTS idx_confessions_priest_state "
    "ON confessions (priest_id, spiritual_state)",
    "CREATE INDEX IF NOT EXISTS idx_confessions_confessor_priest_date "
    "ON confessions (confessor_id, priest_id, confession_date)",
    "CREATE INDEX IF NOT EXISTS idx_spiritual_laws_confessor "
    "ON spiritual_laws (confessor_id, priest_id)",
};

void createTables(SqliteConnection &db)
{
    for (const char *sql : kCreateStatements)
        db.execute(QString::fromUtf8(sql));
}

void createIndexes(SqliteConnection &db)
{
    for (const char *sql : kIndexStatements)
        db.execute(QString::fromUtf8(sql));
}

// Today's birthdays are sought by month and day of the stored birth date text;
// the index carries the very expressions the query compares.
void createBirthdayIndex(SqliteConnection &db)
{
    // A file of the first schema gains its two late columns only after the
    // steps; the index needs birth_date now, so both are added here, in their
    // usual order (the later additions then find them and pass).
    QStringList columns;
    for (const Row &column : db.query(QStringLiteral("PRAGMA table_info(confessors)")))
        columns.append(column.value(QStringLiteral("name")).toString());
    for (const QString &name : {QStringLiteral("wife_name"), QStringLiteral("birth_date")})
        if (!columns.contains(name))
            db.execute(QStringLiteral("ALTER TABLE confessors ADD COLUMN ") + name +
                       QStringLiteral(" TEXT"));
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_confessors_priest_birthday "
                              "ON confessors (priest_id, substr(birth_date, 6, 2), "
                              "substr(birth_date, 9, 2))"));
}

// The priest's year reads a year of his confessions by date and status, and
// each confessor's latest completed ones; both indexes cover their queries, so
// neither visits the table.
void createYearIndexes(SqliteConnection &db)
{
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_confessions_priest_date_status "
                              "ON confessions (priest_id, confession_date, status, spiritual_state)"));
    // The priest first: a confessor's history, read by confessor alone, keeps
    // to its own index.
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_confessions_priest_confessor_status "
                              "ON confessions (priest_id, confessor_id, status, confession_date)"));
}

// The schema's history: migration i brings a file from version i to i + 1. A
// file is taken through every step it lacks, in order, each step in its own
// transaction. Steps are only ever appended.
struct Migration {
    void (*apply)(SqliteConnection &);
    const char *doneLine; // logged once the step has committed, or nullptr
};
const Migration kMigrations[] = {
    {createTables, "✅ جميع الجداول تم إنشاؤها بنجاح"},
    {createIndexes, nullptr},
    {createBirthdayIndex, nullptr},
    {createYearIndexes, nullptr},
};
static_assert(std::size(kMigrations) == DatabaseService::kSchemaVersion);

DatabaseFileException newerFileError(const QString &path)
{
    const QString message =
        QStringLiteral("ملف قاعدة البيانات من إصدار أحدث من هذا التطبيق ولا يمكن فتحه: ") +
        Bidi::path(path);
    return DatabaseFileException(DatabaseFileException::Kind::Newer, path,
                                 AppException(message).toString());
}
} // namespace

namespace DatabaseSchema {

// Brings the file up to kSchemaVersion. A file of a later version is left exactly
// as it is: nothing is written to it.
void migrate(SqliteConnection &db, const QString &path)
{
    const int found = db.userVersion();
    if (found > DatabaseService::kSchemaVersion)
        throw newerFileError(path);
    for (int version = found; version < DatabaseService::kSchemaVersion; ++version) {
        Transaction tx(db);
        // Read again under the write lock: another copy of the application may
        // have moved the file on meanwhile.
        const int current = db.userVersion();
        if (current > DatabaseService::kSchemaVersion)
            throw newerFileError(path);
        if (current > version)
            continue;
        const Migration &step = kMigrations[version];
        step.apply(db);
        db.setUserVersion(version + 1);
        tx.commit();
        if (step.doneLine)
            logLine(QString::fromUtf8(step.doneLine));
    }
}

// A file already at the current version may still lack what a step made: an
// index dropped by another program, or the two late columns of a file made by
// hand. Each statement checks first, so on a whole file nothing is written.
void complete(SqliteConnection &db)
{
    createIndexes(db);
    createBirthdayIndex(db);
    createYearIndexes(db);
}

QList<QPair<QString, QStringList>> tableColumns()
{
    // Read from the create statements themselves, so the two never disagree.
    SqliteConnection scratch;
    scratch.open(QStringLiteral(":memory:"));
    createTables(scratch);
    QList<QPair<QString, QStringList>> tables;
    for (const Row &table : scratch.query(QStringLiteral(
             "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
             "ORDER BY rowid"))) {
        const QString name = table.value(QStringLiteral("name")).toString();
        QStringList columns;
        for (const Row &column :
             scratch.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {name}))
            columns.append(column.value(QStringLiteral("name")).toString());
        tables.append({name, columns});
    }
    return tables;
}

} // namespace DatabaseSchema
