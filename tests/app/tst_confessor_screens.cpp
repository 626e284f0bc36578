// The confessor form and the confessors list without a window: the form's checks,
// the exact row it stores, editing, the busy guard; the list's sources, cards,
// deletes and how a new reading is applied to the shown cards.
// Logout touches the secure store: run inside the private keyring.
#include "confession_fixture.h"
#include "confessor_fixture.h"
#include "models/confessor.h"
#include "providers/providers.h"
#include "screen_messages.h"
#include "screens/confessors/confessor_form_screen_state.h"
#include "screens/confessors/confessor_list_model.h"
#include "screens/confessors/confessors_list_screen_state.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/secure_storage_service.h"
#include "test_context.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace TestSupport;

namespace {
// Builds a local date and time; hour and minute default to midnight, which is also the time a
// picked day gets in the form, so at(2010, 5, 1) can be compared with it directly.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0)
{
    return DateTime::fromLocal(QDate(y, mo, d), QTime(h, mi));
}

// Fills the three fields that the form refuses to be without, with values that pass its checks: 30
// lies within 1 to 120 and the phone has eleven digits from 01. The other fields keep their
// defaults, so a test can change a single one afterwards and know that a refusal comes from it.
void fillValid(ConfessorFormScreenState &s)
{
    s.setProperty("fullName", QStringLiteral("مينا يوسف"));
    s.setProperty("age", QStringLiteral("30"));
    s.setProperty("phone1", QStringLiteral("01012345678"));
}

// Reads the names through the model's own index and role, row by row, as a view would. Comparing
// the result with a list therefore checks the order of the cards as well as their content.
QStringList namesOf(const ConfessorListModel *model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->data(model->index(row), ConfessorListModel::FullNameRole).toString());
    return names;
}

// The list's reading has completed (and no new one is under way).
bool settled(const ConfessorsListScreenState &s)
{
    // Both conditions are needed. After a write the list can stay Ready with its old cards while
    // its source reads again, so the status alone would end the wait too early. The wait runs the
    // event loop and gives false after 15 seconds, which is why callers put it inside QVERIFY.
    return QTest::qWaitFor(
        [&s] {
            return s.status() != ListStatus::Loading && s.source() &&
                   !s.source()->isReading();
        },
        15000);
}

// Takes the record by value, so the caller's own stays as it was. It gives ids to records that
// were not stored, for the model tests that run without database rows.
Confessor withId(Confessor c, qint64 id)
{
    c.id = id;
    return c;
}
} // namespace

// Qt Test runs init() and cleanup() around each test and around each row of its data table, so a
// row starts with a fresh data folder, one stored priest and that priest logged in. The service
// objects behind TestSupport outlive a test; what a test changes in them, such as the clock or the
// login, has to be undone in cleanup(). Most tests drive a screen state, watch its signals with
// spies and then read the rows from the file itself.
class TestConfessorScreens : public QObject {
    Q_OBJECT

    DatabaseService &db = TestSupport::database();
    // Owns the data folder of the running test. direct() and storedConfessors() take the database
    // path from it, so they can be used between init() and cleanup() and not outside.
    std::unique_ptr<TempAppData> m_appData;
    // The logged-in priest. Its id is set once init() has stored it, and the tests dereference
    // that id without a check.
    Priest m_priest;

    // Opens a further connection to the same file, past the service. Tests use it to see what was
    // really stored and to plant triggers that make a write fail. Each call opens a new
    // connection, which closes when the returned pointer goes.
    std::unique_ptr<SqliteConnection> direct() { return openDirect(m_appData->databasePath()); }

    // Returns the rows as they are in the file, with their column types, so a test doesn't depend
    // on the service's own reading to judge what the service wrote.
    Rows storedConfessors()
    {
        // A file that does not exist counts as no rows, and no connection is opened to it.
        if (!QFile::exists(m_appData->databasePath()))
            return {};
        // The temporary connection lives to the end of this statement, long enough for the rows to
        // be built. Ordering by id makes the result the same on each run.
        return direct()->query(QStringLiteral("SELECT * FROM confessors ORDER BY id"));
    }

    // Blocks until the insert is done and returns the new row's id. Rows are stored in the order
    // of the calls, so a test can rely on them before it builds a screen.
    qint64 add(const Confessor &c) { return await(db.insertConfessor(c)); }

private slots:
    void initTestCase()
    {
        // The expected texts, such as 2025-03-10T18:45:12.250, are local times without an offset.
        // One fixed zone keeps them, and the midnights of picked days, independent of the machine
        // that runs the tests.
        setTimeZone("Africa/Cairo");
        useOwnSecureStore();
    }

    void init()
    {
        m_appData = std::make_unique<TempAppData>();
        m_priest = samplePriestRecord(QStringLiteral("p@example.com"));
        // The insert yields the id and copyWith puts it into the record. This has to come before
        // the login below, because saved confessors are expected to carry the id of the logged-in
        // priest.
        m_priest = m_priest.copyWith(await(db.insertPriest(m_priest)));
        TestSupport::auth().setCurrentPriest(m_priest);
    }

    // Also runs after a failed test, so it must cope with whatever state the test stopped in.
    void cleanup()
    {
        // A test that fixed the time must not pass it on to the next one.
        TestSupport::clock().reset();
        // noLoggedInPriestStoresNothing has already logged out by itself; the logout is then
        // skipped.
        if (TestSupport::auth().currentPriest())
            await(TestSupport::auth().logout());
        clearSecureStore();
        // The folder goes last, so that the logout and the clearing of the store still run while
        // it exists.
        m_appData.reset();
    }

    // ---- the form --------------------------------------------------------

    void formChecksInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("phone");
        // The exact message expected, or an empty text when the save must go through.
        QTest::addColumn<QString>("problem");
        // Shared by the rows whose age is typed but is no whole number from 1 to 120.
        const QString range = QStringLiteral("السن يجب أن يكون بين 1 و 120");
        // All three fields are wrong here, yet one message is expected: the checks stop at the
        // first problem.
        QTest::newRow("nothing typed: the name first") << ""
                                                       << ""
                                                       << ""
                                                       << "الاسم مطلوب";
        // The age and the phone are valid, so the refusal can come from the name alone. A name of
        // spaces counts as missing.
        QTest::newRow("a name of spaces") << "   "
                                          << "30"
                                          << "01012345678"
                                          << "الاسم مطلوب";
        QTest::newRow("no age") << "مينا"
                                << ""
                                << ""
                                << "السن مطلوب";
        // Unlike the name, a single space in the age counts as something typed: the answer is the
        // range message and not "السن مطلوب".
        QTest::newRow("an age of spaces is not empty") << "مينا"
                                                       << " "
                                                       << "" << range;
        QTest::newRow("age abc") << "مينا"
                                 << "abc"
                                 << "01012345678" << range;
        // 0 and 121 lie just outside the range; the values just inside it, 1 and 120, are in the
        // last two rows.
        QTest::newRow("age 0") << "مينا"
                               << "0"
                               << "01012345678" << range;
        QTest::newRow("age 121") << "مينا"
                                 << "121"
                                 << "01012345678" << range;
        QTest::newRow("age 30.5") << "مينا"
                                  << "30.5"
                                  << "01012345678" << range;
        // Age and phone are both wrong, and the age's message wins.
        QTest::newRow("age before phone") << "مينا"
                                          << "abc"
                                          << "" << range;
        QTest::newRow("no phone") << "مينا"
                                  << "30"
                                  << ""
                                  << "رقم الهاتف مطلوب";
        // The number starts with 01 and has ten digits, so the message asks for eleven. The last
        // row has ten digits as well but starts with 02 and is accepted: the length of eleven is
        // demanded of numbers from 01.
        QTest::newRow("ten digits from 01") << "مينا"
                                            << "30"
                                            << "0101234567"
                                            << "رقم الهاتف يجب أن يكون 11 رقم";
        // "0101234567a" is eleven characters long, so its length is right and the complaint is
        // about its content.
        QTest::newRow("a letter in the phone") << "مينا"
                                               << "30"
                                               << "0101234567a"
                                               << "رقم الهاتف غير صحيح";
        // The upper bound itself, with spaces around it: they are no obstacle to reading the
        // number.
        QTest::newRow("age with spaces, 120") << "مينا"
                                              << " 120 "
                                              << "01012345678"
                                              << "";
        QTest::newRow("age 1, ten digits elsewhere") << "مينا"
                                                     << "1"
                                                     << "0223456789"
                                                     << "";
    }

    // One body serves both outcomes. An empty problem means the save must start and store a row;
    // any other text means that the form refuses at once and nothing reaches the database.
    void formChecksInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, age);
        QFETCH(QString, phone);
        QFETCH(QString, problem);
        ConfessorFormScreenState s(nullptr, TestSupport::collaborators());
        s.setProperty("fullName", name);
        s.setProperty("age", age);
        s.setProperty("phone1", phone);
        // The spies must exist before the save, since a refusal is announced while saveConfessor()
        // is still running.
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy closes(&s, &ScreenState::closeRequested);

        holdDatabaseWorker(); // a save that starts is seen busy
        s.saveConfessor();

        if (problem.isEmpty()) {
            // The checks have passed and the write is under way. Busy is asserted before the event
            // loop runs again, so the completion cannot have cleared it yet.
            QVERIFY(s.busy());
            QTRY_VERIFY_WITH_TIMEOUT(!closes.isEmpty(), 10000);
            QCOMPARE(storedConfessors().size(), 1);
            return;
        }
        // No waiting comes before this line: the refusal has to be there when saveConfessor()
        // returns.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(lastMessage(messages).text, problem);
        QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        QCOMPARE(lastMessage(messages).ms, 4000);
        QVERIFY(!s.busy());
        // Gives a save that was started by mistake the time to finish. Without this wait the two
        // zero counts below could pass merely because nothing had run yet.
        QTest::qWait(50);
        QCOMPARE(closes.count(), 0);
        QCOMPARE(storedConfessors().size(), 0);
    }

    // A pasted text: what is stored of it, or why nothing is.
    void pastedTextIsCleanedOrRefused_data()
    {
        // "field" is the property of the form and "column" the database column it ends in. They
        // differ for some fields: notes goes to additional_notes and fullName to full_name.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored"); // the column's text when saved
        QTest::addColumn<QString>("problem");
        // These characters are invisible or would end a C string, so they are built from their
        // codes and joined to the texts below.
        const QChar zwsp(0x200B), rlo(0x202E), nul(0);
        // A zero-width space is not white space to QString::trimmed(), so trimming alone would
        // leave three characters and accept a name that looks empty.
        QTest::newRow("a name of zero-width spaces") << "fullName" << QString(3, zwsp) << ""
                                                     << ""
                                                     << "الاسم مطلوب";
        QTest::newRow("a name of one override") << "fullName" << QString(rlo) << ""
                                                << ""
                                                << "الاسم مطلوب";
        // The override is dropped and the ordinary space after it stays, so the two words remain
        // apart.
        QTest::newRow("an override pasted inside the name")
            << "fullName" << "مينا" + QString(rlo) + " بطرس" << "full_name"
            << "مينا بطرس"
            << "";
        // The NUL is removed and the two halves join: what follows it must not be lost.
        QTest::newRow("NUL inside the name") << "fullName"
                                             << "مي" + QString(nul) + "نا"
                                             << "full_name"
                                             << "مينا"
                                             << "";
        // In a field of one line a newline becomes a space. Were it dropped instead, the two words
        // would run together.
        QTest::newRow("a newline pasted into the address") << "address"
                                                           << "شارع\nالنصر"
                                                           << "address"
                                                           << "شارع النصر"
                                                           << "";
        QTest::newRow("a NUL in a nullable field") << "city" << QString(nul) + "طنطا"
                                                   << "city"
                                                   << "طنطا"
                                                   << "";
        // Notes may have several lines: the line break survives, with "\r\n" stored as a plain
        // "\n", while the NUL in front of it goes.
        QTest::newRow("notes keep their lines, not their NULs") << "notes"
                                                                << "سطر" + QString(nul) + "\r\nسطر"
                                                                << "additional_notes"
                                                                << "سطر\nسطر"
                                                                << "";
        // 1 << 20 is 1,048,576 letters against a limit of 2000. The text is refused with the
        // field's name and its limit; it is not cut to fit.
        QTest::newRow("a megabyte pasted into the notes")
            << "notes" << QString(1 << 20, u'x') << ""
            << ""
            << "«ملاحظات» لا يقبل أكثر من 2000 حرف؛ اختصر النص";
        // 101 letters are refused and the 100 of the next row are stored whole, which pins the
        // limit to the exact letter.
        QTest::newRow("one letter over the occupation's limit")
            << "occupation" << QString(101, u'x') << ""
            << ""
            << "«المهنة» لا يقبل أكثر من 100 حرف؛ اختصر النص";
        QTest::newRow("the occupation's limit itself")
            << "occupation" << QString(100, u'x') << "occupation" << QString(100, u'x') << "";
    }

    void pastedTextIsCleanedOrRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, problem);
        ConfessorFormScreenState s(nullptr, TestSupport::collaborators());
        // A valid form first, so that the text under test is the one possible reason for a
        // refusal. In the rows about the name it replaces the valid name.
        fillValid(s);
        // QObject::setProperty returns false for a name that the class does not declare. Checking
        // it makes a misspelt field in the table fail here, where it would otherwise leave the
        // form untouched.
        QVERIFY(s.setProperty(field.toUtf8(), typed));
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy closes(&s, &ScreenState::closeRequested);

        s.saveConfessor();

        if (!problem.isEmpty()) {
            QCOMPARE(messages.count(), 1);
            QCOMPARE(lastMessage(messages).text, problem);
            QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
            QTest::qWait(50);
            QCOMPARE(closes.count(), 0);
            QCOMPARE(storedConfessors().size(), 0);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!closes.isEmpty(), 10000);
        const Rows rows = storedConfessors();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(column).toString(), stored);
    }

    void storedRecordOfANewConfessor_data()
    {
        QTest::addColumn<QVariantMap>("typed");
        QTest::addColumn<QVariantMap>("expected"); // column -> value; invalid = NULL

        // A default QVariant is invalid, and the test takes an invalid expected value to mean that
        // the column must be NULL.
        const QVariant null;
        // Empty fields are stored in two ways: whatsapp, address, occupation and wife_name become
        // an empty text, while phone2, phone3, city, governorate, workplace, work_address and the
        // notes become NULL. The three checked fields lose the spaces around them, and the joining
        // date and both time stamps take the fixed clock to the millisecond.
        QTest::newRow("only the checked fields")
            << QVariantMap{{"fullName", "  مينا يوسف  "},
                           {"age", " 30 "},
                           {"phone1", " 01012345678 "}}
            << QVariantMap{{"full_name", "مينا يوسف"},
                           {"age", 30},
                           {"phone1", "01012345678"},
                           {"phone2", null},
                           {"phone3", null},
                           {"whatsapp", ""},
                           {"address", ""},
                           {"city", null},
                           {"governorate", null},
                           {"marital_status", "single"},
                           {"number_of_children", 0},
                           {"occupation", ""},
                           {"workplace", null},
                           {"work_address", null},
                           {"is_deacon", 0},
                           {"joined_date", "2025-03-10T18:45:12.250"},
                           {"last_confession_date", null},
                           {"additional_notes", null},
                           {"wife_name", ""},
                           {"birth_date", null},
                           {"created_at", "2025-03-10T18:45:12.250"},
                           {"updated_at", "2025-03-10T18:45:12.250"}};
        // Spaces are treated per field. Whatsapp, address, occupation and wife name are trimmed: "
        // مريم  " is stored as "مريم". The second phone, city, workplace, work address and notes
        // keep what was typed: " 0122 " stays as it is. Columns that are not listed here, such as
        // the dates, are not checked for this row.
        QTest::newRow("everything typed with spaces")
            << QVariantMap{{"fullName", "بطرس"},
                           {"age", "41"},
                           {"phone1", "01112345678"},
                           {"phone2", " 0122 "},
                           {"phone3", "0155"},
                           {"whatsapp", " 01112345678 "},
                           {"address", " شبرا "},
                           {"city", " القاهرة "},
                           {"governorate", "القاهرة"},
                           {"maritalStatus", "married"},
                           {"wifeName", "  مريم  "},
                           {"childrenText", "3"},
                           {"occupation", " طبيب "},
                           {"workplace", " مستشفى "},
                           {"workAddress", "وسط البلد "},
                           {"isDeacon", true},
                           {"notes", " سطر\nسطر "}}
            << QVariantMap{{"full_name", "بطرس"},      {"age", 41},
                           {"phone1", "01112345678"},  {"phone2", " 0122 "},
                           {"phone3", "0155"},         {"whatsapp", "01112345678"},
                           {"address", "شبرا"},        {"city", " القاهرة "},
                           {"governorate", "القاهرة"}, {"marital_status", "married"},
                           {"number_of_children", 3},  {"occupation", "طبيب"},
                           {"workplace", " مستشفى "},  {"work_address", "وسط البلد "},
                           {"is_deacon", 1},           {"additional_notes", " سطر\nسطر "},
                           {"wife_name", "مريم"}};
    }

    void storedRecordOfANewConfessor()
    {
        QFETCH(QVariantMap, typed);
        QFETCH(QVariantMap, expected);
        // Set before the form is built, because a new form takes its joining date from the clock
        // at that moment. The 250 milliseconds show that the stored text keeps them.
        TestSupport::clock().setNow(DateTime::fromLocal(QDate(2025, 3, 10), QTime(18, 45, 12, 250)));
        Providers &providers = TestSupport::providers();
        Provider *all = providers.confessorsProvider();
        QObject list; // a list on show
        all->watch(&list);
        // The first reading must be over, with the register still empty. Otherwise the one
        // confessor seen at the end could come from this reading and would not show that the write
        // caused a new one.
        QTRY_VERIFY(all->status() == Provider::Data && !all->isReading());

        ConfessorFormScreenState s(nullptr, TestSupport::collaborators());
        QCOMPARE(s.title(), QStringLiteral("إضافة معترف جديد"));
        QCOMPARE(s.saveText(), QStringLiteral("حفظ"));
        // Sets each typed value by its property name; the message names the key when the form has
        // no such property.
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            QVERIFY2(s.setProperty(it.key().toUtf8(), it.value()), qPrintable(it.key()));
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy closes(&s, &ScreenState::closeRequested);

        s.saveConfessor();
        QTRY_VERIFY_WITH_TIMEOUT(!closes.isEmpty(), 10000);

        QCOMPARE(closes.count(), 1);
        // The result handed over on closing is true after a save; cancelling closes with an
        // invalid one.
        QCOMPARE(closes.last().at(0), QVariant(true));
        QCOMPARE(lastMessage(messages).text, QStringLiteral("تم إضافة المعترف بنجاح"));
        QCOMPARE(lastMessage(messages).color, ScreenState::kSuccess);
        QCOMPARE(lastMessage(messages).ms, 4000);
        QVERIFY(!s.busy());

        const Rows rows = storedConfessors();
        QCOMPARE(rows.size(), 1);
        const Row &row = rows.first();
        QVERIFY(!row.isNull("id"));
        QCOMPARE(row.value("priest_id").toLongLong(), *m_priest.id);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QVariant stored = row.value(it.key());
            // The three branches follow the kind of the expected value: invalid means NULL, an int
            // means a stored integer, and the rest must be texts.
            if (!it.value().isValid()) {
                QVERIFY2(Row::isNullValue(stored), qPrintable(it.key() + " is not NULL"));
            } else if (it.value().typeId() == QMetaType::Int) {
                // The type is compared as well as the value, because a text "30" would also
                // convert to 30 and pass the second check alone. The table writes plain ints,
                // while integers read from the database arrive as LongLong.
                QCOMPARE(stored.typeId(), QMetaType::LongLong); // an integer, not a text
                QCOMPARE(stored.toLongLong(), it.value().toLongLong());
            } else {
                QVERIFY2(stored.typeId() == QMetaType::QString, qPrintable(it.key()));
                QCOMPARE(stored.toString(), it.value().toString());
            }
        }

        // The list on show reads the register again and shows the new confessor.
        QTRY_COMPARE(all->valueAs<QList<Confessor>>().size(), 1);
    }

    // A file that cannot grow: the red bar says in Arabic that the disk is full
    // and nothing was saved, the form stays open, and the file is as it was.
    void savingOnAFullFileSaysSoAndStoresNothing()
    {
        const QString path = m_appData->databasePath();
        // The limit below applies when a connection is opened, so the service has to open its
        // database anew to come under it.
        TestSupport::reopenDatabase();
        // SQLite does not lower this limit below the number of pages the file already has. Asking
        // for 1 therefore freezes the file at its present size: it stays readable but cannot gain
        // a page.
        OnEveryOpen full(path, {QStringLiteral("PRAGMA max_page_count = 1")});
        // Opens the database now, so that anything written on opening is already in the file when
        // its bytes are taken for comparison.
        await(db.database());
        auto bytes = [&path] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes();

        ConfessorFormScreenState s(nullptr, TestSupport::collaborators());
        // The notes set next are 2000 letters long, which is exactly the limit of that field. The
        // form's own check lets them pass, so the refusal has to come from the database.
        fillValid(s);
        // Longer than a page: the row needs a page the file cannot have.
        s.setProperty("notes", QString(2000, QChar(u'ن')));
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy closes(&s, &ScreenState::closeRequested);
        s.saveConfessor();
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 10000);

        QCOMPARE(messages.count(), 1);
        QCOMPARE(lastMessage(messages).text,
                 QStringLiteral("خطأ: امتلأ القرص أو بلغ ملف قاعدة البيانات أقصى حجم له، فلم "
                                "يُحفظ شيء. أفرغ بعض المساحة على القرص ثم أعد المحاولة."));
        QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        QVERIFY(closes.isEmpty());
        QVERIFY(!s.busy());
        // The whole file is compared byte by byte, which would also show changes that a count of
        // rows cannot.
        QCOMPARE(bytes(), before);
        QCOMPARE(storedConfessors().size(), 0);
    }

    void birthDateSetsTheAgeFromTheYearsAlone_data()
    {
        QTest::addColumn<DateTime>("now");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QString>("age");
        // The age is the difference of the years alone: 2025 - 1990 = 35, although on 1 January
        // the birthday of 7 March is still to come and 34 years are completed.
        QTest::newRow("before the birthday") << at(2025, 1, 1, 9) << QDate(1990, 3, 7) << "35";
        QTest::newRow("after the birthday") << at(2025, 12, 31, 23) << QDate(1990, 3, 7) << "35";
        // The widest gap: born on the last day of 1990 and asked on the first day of 2025, the age
        // is still 35.
        QTest::newRow("born late in the year") << at(2025, 1, 1) << QDate(1990, 12, 31) << "35";
        // 2025 - 2025 = 0. The field shows this 0, though a save with it would be refused, since
        // the range starts at 1.
        QTest::newRow("born this year") << at(2025, 6, 1) << QDate(2025, 2, 1) << "0";
    }

    void birthDateSetsTheAgeFromTheYearsAlone()
    {
        QFETCH(DateTime, now);
        QFETCH(QDate, birth);
        QFETCH(QString, age);
        TestSupport::clock().setNow(now);
        ConfessorFormScreenState s(nullptr, TestSupport::collaborators());
        // An age typed earlier, different from each expected one, so that the test sees the picked
        // date replace it.
        s.setProperty("age", QStringLiteral("70"));

        const QVariantMap options = s.birthDatePickerOptions();
        const QVariantMap first{{"year", 1950}, {"month", 1}, {"day", 1}};
        QCOMPARE(options.value("firstDate").toMap(), first);
        // With no birth date chosen the picker opens on 1 January 2000; once one is chosen it
        // opens on that day, as the last comparison of this test checks.
        QCOMPARE(options.value("initialDate").toMap(),
                 (QVariantMap{{"year", 2000}, {"month", 1}, {"day", 1}}));
        // The last day on offer is today by the clock, so a birth date in the future cannot be
        // picked.
        QCOMPARE(options.value("lastDate").toMap(),
                 (QVariantMap{{"year", now.year()}, {"month", now.month()}, {"day", now.day()}}));
        QVERIFY(!s.hasBirthDate());

        s.setBirthDate(birth.year(), birth.month(), birth.day());

        QCOMPARE(s.property("age").toString(), age);
        QCOMPARE(s.birthDateText(), birth.toString(Qt::ISODate));
        QCOMPARE(*s.birthDate(), DateTime::fromLocal(birth)); // local midnight
        QCOMPARE(
            s.birthDatePickerOptions().value("initialDate").toMap(),
            (QVariantMap{{"year", birth.year()}, {"month", birth.month()}, {"day", birth.day()}}));
    }

    void joinedDateStartsNowAndTakesThePickedDay()
    {
        TestSupport::clock().setNow(at(2025, 3, 10, 18, 45));
        ConfessorFormScreenState s(nullptr, TestSupport::collaborators());
        // A new form keeps the time of day too, while its text and the picker show just the day.
        QCOMPARE(s.joinedDate(), at(2025, 3, 10, 18, 45));
        QCOMPARE(s.joinedDateText(), QStringLiteral("2025-03-10"));
        const QVariantMap today{{"year", 2025}, {"month", 3}, {"day", 10}};
        QCOMPARE(s.joinedDatePickerOptions().value("initialDate").toMap(), today);
        QCOMPARE(s.joinedDatePickerOptions().value("lastDate").toMap(), today);
        QCOMPARE(s.joinedDatePickerOptions().value("firstDate").toMap(),
                 (QVariantMap{{"year", 1950}, {"month", 1}, {"day", 1}}));

        // A picked day carries no time, so 18:45 is gone and the record gets midnight.
        s.setJoinedDate(2010, 5, 1);
        QCOMPARE(s.joinedDate(), at(2010, 5, 1));
        QCOMPARE(s.joinedDateText(), QStringLiteral("2010-05-01"));
        // buildRecord() gives the record as it would be stored, so the text of the column can be
        // checked without saving.
        QCOMPARE(s.buildRecord(1).toRow().value("joined_date").toString(),
                 QStringLiteral("2010-05-01T00:00:00.000"));
    }

    void childrenFieldAlwaysShowsItsNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("shown");
        QTest::newRow("3") << "3" << qint64(3) << "3";
        QTest::newRow("a letter") << "a" << qint64(0) << "0";
        // The text has to be a number as a whole: "3a" gives 0 and not the 3 it starts with. "2.5"
        // below likewise gives 0 and is not cut to 2.
        QTest::newRow("a letter after a digit") << "3a" << qint64(0) << "0";
        QTest::newRow("leading zero") << "03" << qint64(3) << "3";
        QTest::newRow("spaces around") << " 7 " << qint64(7) << "7";
        // The prefix 0x is understood: hexadecimal 10 is 16, and the field then shows the decimal
        // form.
        QTest::newRow("hexadecimal") << "0x10" << qint64(16) << "16";
        QTest::newRow("a fraction") << "2.5" << qint64(0) << "0";
        QTest::newRow("emptied") << "" << qint64(0) << "0";
    }

    void childrenFieldAlwaysShowsItsNumber()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, number);
        QFETCH(QString, shown);
        ConfessorFormScreenState s(nullptr, TestSupport::collaborators());
        // Starts from 5, a number that no row expects, so a result of 0 is known to come from the
        // text typed next and not from an untouched default.
        s.setChildrenText(QStringLiteral("5"));
        QSignalSpy changes(&s, &ConfessorFormScreenState::fieldsChanged);
        s.setChildrenText(typed);
        QCOMPARE(s.numberOfChildren(), number);
        QCOMPARE(s.childrenText(), shown);
        // Announced even when the number stays, so the field drops what was typed.
        QCOMPARE(changes.count(), 1);
        // The same text once more changes no number, yet it must be announced a second time.
        s.setChildrenText(typed);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(s.buildRecord(1).numberOfChildren, number);
    }

    void maritalStatusAndTheHiddenWifeName()
    {
        ConfessorFormScreenState s(nullptr, TestSupport::collaborators());
        QCOMPARE(s.maritalStatus(), QStringLiteral("single"));
        QVERIFY(!s.showsWifeName());
        const QVariantList options = s.maritalStatusOptions();
        QStringList offered;
        // Joins the stored value and the shown text of each option, so one comparison covers the
        // pairs and their order.
        for (const QVariant &o : options)
            offered.append(o.toMap().value("value").toString() + "=" +
                           o.toMap().value("text").toString());
        QCOMPARE(offered,
                 (QStringList{"single=أعزب", "married=متزوج", "divorced=مطلق", "widowed=أرمل"}));

        s.setMaritalStatus(QStringLiteral("married"));
        QVERIFY(s.showsWifeName());
        // The name is typed while its field is visible. Going back to single hides the field but
        // does not clear it: the row saved below has the status single and still holds "سارة",
        // trimmed.
        s.setProperty("wifeName", QStringLiteral(" سارة "));
        s.setMaritalStatus(QString()); // an empty choice is ignored
        QCOMPARE(s.maritalStatus(), QStringLiteral("married"));
        s.setMaritalStatus(QStringLiteral("single"));
        QVERIFY(!s.showsWifeName());

        fillValid(s);
        QSignalSpy closes(&s, &ScreenState::closeRequested);
        s.saveConfessor();
        QTRY_VERIFY_WITH_TIMEOUT(!closes.isEmpty(), 10000);
        const Rows rows = storedConfessors();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("marital_status").toString(), QStringLiteral("single"));
        QCOMPARE(rows[0].value("wife_name").toString(), QStringLiteral("سارة"));
    }

    // Stores a full record, opens it in the form, changes two fields and saves. The row must keep
    // its id, its creation time and the values that the form does not show, and take the new name,
    // the emptied phone and a new update time.
    void editKeepsIdentityAndHistory()
    {
        Confessor original = sampleConfessor(*m_priest.id, QStringLiteral("مينا"));
        // Six decimals are more than the three that the form's own dates are stored with. If the
        // edit rebuilt this value with milliseconds, the last digits would be lost and the
        // comparison below would fail.
        original.lastConfessionDate = DateTime::parse(QStringLiteral("2025-02-01T17:30:00.123456"));
        original.phone2 = QStringLiteral("0122");
        original.birthDate = at(1990, 3, 7);
        original.maritalStatus = QStringLiteral("widowed");
        original.numberOfChildren = 2;
        original.isDeacon = true;
        const qint64 id = add(original);
        // Reads the record back through the service, so the form receives it with its id, as it
        // does when the list hands over a card's record.
        const Confessor read = *await(db.getConfessorById(id, *m_priest.id));

        // A time later than the dates in the record, so that updated_at can be told from
        // created_at after the save.
        TestSupport::clock().setNow(at(2025, 3, 10, 18, 45));
        ConfessorFormScreenState s(nullptr, TestSupport::collaborators());
        s.setConfessor(QVariant::fromValue(read));
        QVERIFY(s.editing());
        QCOMPARE(s.title(), QStringLiteral("تعديل المعترف"));
        QCOMPARE(s.saveText(), QStringLiteral("تحديث"));
        QCOMPARE(s.property("fullName").toString(), QStringLiteral("مينا"));
        QCOMPARE(s.property("age").toString(), QStringLiteral("30"));
        QCOMPARE(s.property("phone2").toString(), QStringLiteral("0122"));
        QCOMPARE(s.property("phone3").toString(), QString()); // NULL shows empty
        QCOMPARE(s.maritalStatus(), QStringLiteral("widowed"));
        QCOMPARE(s.childrenText(), QStringLiteral("2"));
        QVERIFY(s.property("isDeacon").toBool());
        QCOMPARE(s.birthDateText(), QStringLiteral("1990-03-07"));
        QCOMPARE(s.joinedDateText(), QStringLiteral("2020-01-01"));

        s.setProperty("fullName", QStringLiteral(" مينا جرجس "));
        // Emptying an optional phone has to bring the column back to NULL and not to an empty
        // text.
        s.setProperty("phone2", QString());
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy closes(&s, &ScreenState::closeRequested);
        s.saveConfessor();
        QTRY_VERIFY_WITH_TIMEOUT(!closes.isEmpty(), 10000);
        QCOMPARE(closes.last().at(0), QVariant(true));
        QCOMPARE(lastMessage(messages).text, QStringLiteral("تم تحديث بيانات المعترف بنجاح"));
        QCOMPARE(lastMessage(messages).color, ScreenState::kSuccess);

        const Rows rows = storedConfessors();
        // Still one row and, below, the same id: the save updated the record and did not add a
        // second one.
        QCOMPARE(rows.size(), 1);
        const Row &row = rows.first();
        QCOMPARE(row.value("id").toLongLong(), id);
        QCOMPARE(row.value("full_name").toString(), QStringLiteral("مينا جرجس"));
        QVERIFY(row.isNull("phone2"));
        // The creation time and the last confession come from the original record, while
        // updated_at below is the clock's 18:45.
        QCOMPARE(row.value("created_at").toString(), QStringLiteral("2024-05-01T09:30:00.000"));
        QCOMPARE(row.value("last_confession_date").toString(),
                 QStringLiteral("2025-02-01T17:30:00.123456"));
        QCOMPARE(row.value("updated_at").toString(), QStringLiteral("2025-03-10T18:45:00.000"));
        QCOMPARE(row.value("birth_date").toString(), QStringLiteral("1990-03-07T00:00:00.000"));
        QCOMPARE(row.value("marital_status").toString(), QStringLiteral("widowed"));
        QCOMPARE(row.value("is_deacon").toLongLong(), 1);
        QCOMPARE(row.value("joined_date").toString(), QStringLiteral("2020-01-01T10:00:00.000"));
    }

    void noLoggedInPriestStoresNothing()
    {
        // The form is built after the logout, so there is no priest to store a confessor for,
        // although its fields are valid.
        await(TestSupport::auth().logout());
        ConfessorFormScreenState s(nullptr, TestSupport::collaborators());
        fillValid(s);
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy closes(&s, &ScreenState::closeRequested);
        QSignalSpy busy(&s, &ConfessorFormScreenState::busyChanged);

        s.saveConfessor();

        // The refusal is there at once, without the event loop running. Busy has gone up and down
        // again by then, so the form can be used afterwards.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(lastMessage(messages).text, QStringLiteral("خطأ في المصادقة"));
        QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        QCOMPARE(busy.count(), 2); // set, then cleared
        QVERIFY(!s.busy());
        QTest::qWait(100);
        QCOMPARE(closes.count(), 0);
        QCOMPARE(storedConfessors().size(), 0);
    }

    void aSecondSaveWhileBusyStartsNothing()
    {
        ConfessorFormScreenState s(nullptr, TestSupport::collaborators());
        fillValid(s);
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy closes(&s, &ScreenState::closeRequested);

        holdDatabaseWorker(); // the save is surely still running at the next presses
        s.saveConfessor();
        QVERIFY(s.busy());
        // Two more presses while the first save is under way. They must be dropped in silence: no
        // second row, no second message and no second closing.
        s.saveConfessor();
        s.saveConfessor();
        QTRY_VERIFY_WITH_TIMEOUT(!closes.isEmpty(), 10000);
        // Waits past the first closing, so that a second save, had one been queued, would show in
        // the counts below.
        QTest::qWait(200);

        QCOMPARE(closes.count(), 1);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(storedConfessors().size(), 1);
    }

    void aDatabaseErrorKeepsTheFormOpen()
    {
        // Waits until the service has opened its database, since the trigger can be created only
        // on a table that exists.
        await(db.database());
        // Makes SQLite abort each insert into the table with the text "refused". That text must
        // come back in the message, after the form's own "خطأ: ".
        direct()->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON confessors BEGIN "
                                         "SELECT RAISE(ABORT, 'refused'); END"));
        ConfessorFormScreenState s(nullptr, TestSupport::collaborators());
        fillValid(s);
        QSignalSpy messages(&s, &ScreenState::message);
        QSignalSpy closes(&s, &ScreenState::closeRequested);

        s.saveConfessor();
        // Waits for the form to be free again rather than for the closing, which must not come
        // here.
        QTRY_VERIFY(!s.busy());

        QCOMPARE(messages.count(), 1);
        QCOMPARE(lastMessage(messages).text, QStringLiteral("خطأ: refused"));
        QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        QCOMPARE(closes.count(), 0);
        // What was typed is still in the form, so the user can try again without entering it anew.
        QCOMPARE(s.property("fullName").toString(), QStringLiteral("مينا يوسف"));
    }

    void cancelClosesWithoutAResult()
    {
        ConfessorFormScreenState s(nullptr, TestSupport::collaborators());
        fillValid(s);
        QSignalSpy closes(&s, &ScreenState::closeRequested);
        s.cancel();
        QCOMPARE(closes.count(), 1);
        // An invalid result tells whoever opened the form that nothing was saved, in contrast to
        // the true of a save.
        QVERIFY(!closes.last().at(0).isValid());
        QTest::qWait(50);
        QCOMPARE(storedConfessors().size(), 0);
    }

    // ---- the list ----------------------------------------------------------

    void listSourceFollowsTheSearchText_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("names");
        // Sorted by name and not in the order of insertion: the test adds "مينا" first and "مريم"
        // last.
        const QStringList all{"بطرس مينا", "مريم", "مينا", "يوسف"};
        QTest::newRow("empty: the whole register") << "" << all;
        QTest::newRow("a name part") << "مينا" << QStringList{"بطرس مينا", "مينا"};
        // The leading space is part of the search. Among these names one has a space before
        // "مينا", namely "بطرس مينا"; the name "مينا" itself drops out.
        QTest::newRow("not trimmed") << " مينا" << QStringList{"بطرس مينا"};
        // The percent sign keeps its meaning as a wild card in the search, so the four names all
        // match.
        QTest::newRow("a wild card matches all") << "%" << all;
        // The letter stands inside "بطرس" and inside "مريم" but in neither of the other two names:
        // a match can be at any place.
        QTest::newRow("one letter anywhere") << "ر" << QStringList{"بطرس مينا", "مريم"};
        QTest::newRow("no match: the empty view") << "xyz" << QStringList{};
    }

    void listSourceFollowsTheSearchText()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, names);
        for (const char *name : {"مينا", "يوسف", "بطرس مينا", "مريم"})
            add(sampleConfessor(*m_priest.id, QString::fromUtf8(name)));
        // A confessor of another priest, whose name would match the search too. The expected lists
        // leave it out, so the whole register and the searches are both held to the logged-in
        // priest.
        Priest other = samplePriestRecord(QStringLiteral("other@example.com"));
        add(sampleConfessor(await(db.insertPriest(other)), QStringLiteral("مينا الآخر")));

        ConfessorsListScreenState s(nullptr, TestSupport::collaborators());
        QVERIFY(settled(s));
        QCOMPARE(s.status(), ListStatus::Ready);

        s.setSearchQuery(search);
        QVERIFY(settled(s));
        QCOMPARE(namesOf(s.confessors()), names);
        QCOMPARE(s.status(), names.isEmpty() ? ListStatus::Empty
                                             : ListStatus::Ready);
        // The empty text uses the provider of the whole register and any other text the provider
        // kept for that text. The pointers are compared, so the list must share those entries and
        // not make its own.
        QCOMPARE(s.source(), search.isEmpty()
                                 ? TestSupport::providers().confessorsProvider()
                                 : TestSupport::providers().searchConfessorsProvider(search));

        // Clearing the field shows the whole register again.
        s.setSearchQuery(QString());
        QVERIFY(settled(s));
        QCOMPARE(namesOf(s.confessors()).size(), 4);
    }

    void emptyRegisterAndCards()
    {
        {
            // This list lives in a scope of its own and is gone before the confessors are added;
            // the one below starts afresh.
            ConfessorsListScreenState s(nullptr, TestSupport::collaborators());
            QVERIFY(settled(s));
            QCOMPARE(s.status(), ListStatus::Empty);
            QCOMPARE(s.confessors()->count(), 0);
        }
        Confessor deacon = sampleConfessor(*m_priest.id, QStringLiteral("أنطونيوس"));
        deacon.isDeacon = true;
        deacon.age = 35;
        deacon.maritalStatus = QStringLiteral("widowed");
        deacon.phone1 = QStringLiteral("01234567890");
        Confessor other = sampleConfessor(*m_priest.id, QStringLiteral("ملاك"));
        other.maritalStatus = QStringLiteral("خاطب"); // a status outside the table
        add(deacon);
        add(other);

        ConfessorsListScreenState s(nullptr, TestSupport::collaborators());
        QVERIFY(settled(s));
        const ConfessorListModel *m = s.confessors();
        QCOMPARE(m->count(), 2);
        auto role = [m](int row, int role) { return m->data(m->index(row), role); };
        QCOMPARE(role(0, ConfessorListModel::FullNameRole).toString(), QStringLiteral("أنطونيوس"));
        // Row 0 is the deacon, because "أنطونيوس" sorts before "ملاك".
        QCOMPARE(role(0, ConfessorListModel::InitialRole).toString(), QStringLiteral("أ"));
        QCOMPARE(role(0, ConfessorListModel::AgeTextRole).toString(), QStringLiteral("35 سنة"));
        QCOMPARE(role(0, ConfessorListModel::Phone1Role).toString(), QStringLiteral("01234567890"));
        QCOMPARE(role(0, ConfessorListModel::MaritalStatusLabelRole).toString(),
                 QStringLiteral("أرمل"));
        QVERIFY(role(0, ConfessorListModel::IsDeaconRole).toBool());
        QVERIFY(!role(1, ConfessorListModel::IsDeaconRole).toBool());
        // A status without a label of its own is shown as it is stored.
        QCOMPARE(role(1, ConfessorListModel::MaritalStatusLabelRole).toString(),
                 QStringLiteral("خاطب"));

        // The form gets the card's whole record.
        const Confessor handed = s.confessorAt(0).value<Confessor>();
        // Comparing the id and the joining date, which no card role checked here shows, tells that
        // the whole record is handed over.
        QCOMPARE(handed.idOrZero(), role(0, ConfessorListModel::IdRole).toLongLong());
        QCOMPARE(handed.joinedDate, deacon.joinedDate);
        // Two cards have the indexes 0 and 1; 2 is one past the end and gives an invalid value
        // instead of a record.
        QVERIFY(!s.confessorAt(2).isValid());
    }

    void theListOpensItsScreensByRoute()
    {
        const qint64 mina = add(sampleConfessor(*m_priest.id, QStringLiteral("مينا")));
        const qint64 youssef = add(sampleConfessor(*m_priest.id, QStringLiteral("يوسف")));
        ConfessorsListScreenState s(nullptr, TestSupport::collaborators());
        QVERIFY(settled(s));
        QCOMPARE(namesOf(s.confessors()), QStringList({"مينا", "يوسف"}));
        QSignalSpy requests(&s, &ScreenState::navigationRequested);

        s.addConfessor();    // the floating button: the empty form
        s.editConfessor(1);  // "تعديل" on the second card: the form with that record
        s.editConfessor(2);  // no such card: nothing opens
        s.openDetails(mina); // a card's tap: that confessor's details
        // Four calls but three requests: editConfessor(2) is past the last of the two cards and
        // asks for nothing.
        QCOMPARE(requests.size(), 3);
        const QStringList routes{"/confessors/form", "/confessors/form", "/confessors/details"};
        for (int i = 0; i < 3; ++i) {
            // The arguments of a request are, in order, the route, the values for the screen, the
            // way it is opened and a number that is 0 when no answer is awaited.
            QCOMPARE(requests.at(i).at(0).toString(), routes.at(i));
            // On top of the list, which follows the register by itself: no answer awaited.
            QCOMPARE(requests.at(i).at(2).value<ScreenState::NavigationMode>(), ScreenState::Push);
            QCOMPARE(requests.at(i).at(3).toInt(), 0);
        }
        QCOMPARE(requests.at(0).at(1).toMap(), QVariantMap());
        const QVariantMap edit = requests.at(1).at(1).toMap();
        QCOMPARE(edit.keys(), QStringList{"confessor"});
        // The form is given the full record of the card at index 1, whereas the details below get
        // just an id.
        QCOMPARE(edit.value("confessor").value<Confessor>().idOrZero(), youssef);
        QCOMPARE(requests.at(2).at(1).toMap(), QVariantMap({{"confessorId", mina}}));
    }

    void initialIsOneWholeCharacter()
    {
        QCOMPARE(ConfessorListModel::initialOf(QStringLiteral("مينا")), QStringLiteral("م"));
        // This letter takes two UTF-16 units in a QString. Taking the first unit alone would give
        // half a character that cannot be drawn.
        QCOMPARE(ConfessorListModel::initialOf(QStringLiteral("𝐌ina")), QStringLiteral("𝐌"));
        QCOMPARE(ConfessorListModel::initialOf(QString()), QString());
    }

    // The name inside the question and the bars is isolated: a direction
    // control typed into it reorders only the name.
    void deleteTextsIsolateTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        // U+2068 opens an isolate and U+2069 closes it: the name between them is laid out by
        // itself and doesn't affect the text around it.
        QTest::newRow("Arabic") << "بطرس مينا" << "\u2068بطرس مينا\u2069";
        // The override stays in the name, but its effect ends at the closing mark.
        QTest::newRow("an override inside") << "\u202Eبطرس" << "\u2068\u202Eبطرس\u2069";
        // A closing mark inside the name would end the isolate early and let the U+202D after it
        // act on the rest of the sentence. It is therefore removed, while the U+202D stays within
        // the isolate.
        QTest::newRow("a stray closing mark inside")
            << "Mina\u2069\u202D" << "\u2068Mina\u202D\u2069";
    }

    void deleteTextsIsolateTheName()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        ConfessorsListScreenState s(nullptr, TestSupport::collaborators());
        const QVariantMap options = s.deleteDialogOptions(name);
        QCOMPARE(options.value("title").toString(), QStringLiteral("تأكيد الحذف"));
        QCOMPARE(options.value("message").toString(),
                 QStringLiteral("هل أنت متأكد من حذف ") + shown +
                     QStringLiteral("؟\nسيتم حذف جميع البيانات المرتبطة به."));
    }

    // The three ends a deletion can have. In the rows that fail, the message starts with a cross
    // and the bar has the failure colour.
    void deleteOutcomes_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("alreadyGone");
        QTest::addColumn<QString>("message");
        QTest::newRow("deleted") << false << false << "✅ تم حذف \u2068بطرس مينا\u2069 بنجاح";
        QTest::newRow("deleted meanwhile behind the screen's back")
            << false << true << "❌ لم يتم حذف \u2068بطرس مينا\u2069: لم يعد موجودًا";
        QTest::newRow("refused by the database") << true << false << "❌ خطأ: refused";
    }

    void deleteOutcomes()
    {
        QFETCH(bool, refuse);
        QFETCH(bool, alreadyGone);
        QFETCH(QString, message);
        // The fixture has a connection of its own, so what it writes or deletes goes past the
        // service and is not announced to the list.
        ConfessionFixture fixture(*m_appData);
        const qint64 boutros = add(sampleConfessor(*m_priest.id, QStringLiteral("بطرس مينا")));
        add(sampleConfessor(*m_priest.id, QStringLiteral("مينا")));
        // Two confessions of the one to be deleted, to see that they go with the confessor, or
        // stay when the deletion is refused.
        fixture.addConfession(boutros, *m_priest.id, "2025-01-05", "10:00", "completed");
        fixture.addConfession(boutros, *m_priest.id, "2025-02-05", "10:00", "pending");
        // The trigger aborts the deletion inside SQLite, so the error text "refused" travels the
        // whole way up to the message.
        if (refuse)
            fixture.db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON confessors "
                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));

        ConfessorsListScreenState s(nullptr, TestSupport::collaborators());
        s.setSearchQuery(QStringLiteral("مينا")); // a search on show
        QVERIFY(settled(s));
        const QStringList before = namesOf(s.confessors());
        QCOMPARE(before, QStringList({QStringLiteral("بطرس مينا"), QStringLiteral("مينا")}));
        if (alreadyGone) // the card is still shown
            fixture.db().execute(QStringLiteral("DELETE FROM confessors WHERE id = ?"), {boutros});
        QSignalSpy messages(&s, &ScreenState::message);
        // Placed after the first reading and on the search's own provider, so that it counts just
        // the readings caused by the deletion.
        QSignalSpy readings(s.source(), &Provider::readingStarted);

        s.deleteConfessor(boutros, QStringLiteral("بطرس مينا"));
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 10000);

        QCOMPARE(messages.count(), 1);
        QCOMPARE(lastMessage(messages).text, message);
        QCOMPARE(lastMessage(messages).color,
                 refuse || alreadyGone ? ScreenState::kFailure : ScreenState::kSuccess);
        QCOMPARE(lastMessage(messages).ms, 4000);
        const qint64 left =
            fixture.db()
                .scalar(QStringLiteral("SELECT count(*) FROM confessors WHERE id = ?"), {boutros})
                .toLongLong();
        // Counted past the service. When the deletion is refused both confessions must remain, so
        // nothing may be removed halfway; when the confessor is gone, by either way, none is left.
        const qint64 confessions =
            fixture.db()
                .scalar(QStringLiteral("SELECT count(*) FROM confessions WHERE confessor_id = ?"),
                        {boutros})
                .toLongLong();
        QCOMPARE(left, refuse ? 1 : 0);
        QCOMPARE(confessions, refuse ? 2 : 0);
        if (refuse || alreadyGone) {
            // Nothing was deleted through the service: nothing to read again.
            QTest::qWait(100);
            QCOMPARE(readings.count(), 0);
            // The card of a confessor who was already gone stays on show: no row was deleted by
            // the service, so no reading was started to remove it.
            QCOMPARE(namesOf(s.confessors()), before);
        } else {
            // The search on show reads the register again without the deleted one.
            QTRY_COMPARE(namesOf(s.confessors()), QStringList{QStringLiteral("مينا")});
            QCOMPARE(readings.count(), 1);
            // Clearing the search moves the list to the provider of the whole register, which must
            // not bring the deleted confessor back.
            s.setSearchQuery(QString());
            QVERIFY(settled(s));
            QCOMPARE(namesOf(s.confessors()), QStringList{QStringLiteral("مينا")});
        }
    }

    // A register write from the form reaches the list on show with one reading:
    // the announcement alone makes it read, neither the form nor the list
    // invalidates.
    void aSaveFromTheFormReachesTheListWithOneReading()
    {
        ConfessorsListScreenState list(nullptr, TestSupport::collaborators());
        QVERIFY(settled(list));
        // Starts counting once the first reading is over; just the ones that follow the save are
        // of interest.
        QSignalSpy readings(list.source(), &Provider::readingStarted);
        ConfessorFormScreenState form(nullptr, TestSupport::collaborators());
        fillValid(form);
        form.saveConfessor();
        QTRY_COMPARE(namesOf(list.confessors()), QStringList{QStringLiteral("مينا يوسف")});
        QVERIFY(settled(list));
        // A second reading could start after the names are already right. The wait gives it time
        // to appear before the count is taken.
        QTest::qWait(100);
        QCOMPARE(readings.count(), 1);
    }

    // A search on show follows a confessor added, renamed or deleted meanwhile.
    void searchOnShowFollowsTheRegister_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("added") << "add" << QStringList{"بطرس مينا", "مينا", "مينا يوسف"};
        // "مرقس" becomes "مينا مرقس" and now matches the search for "مينا"; in the next row "بطرس
        // مينا" becomes "بطرس" and no longer matches.
        QTest::newRow("renamed into the search")
            << "rename in" << QStringList{"بطرس مينا", "مينا", "مينا مرقس"};
        QTest::newRow("renamed out of it") << "rename out" << QStringList{"مينا"};
        QTest::newRow("deleted") << "delete" << QStringList{"مينا"};
    }

    void searchOnShowFollowsTheRegister()
    {
        QFETCH(QString, write);
        QFETCH(QStringList, names);
        const qint64 boutros = add(sampleConfessor(*m_priest.id, QStringLiteral("بطرس مينا")));
        add(sampleConfessor(*m_priest.id, QStringLiteral("مينا")));
        const qint64 marcos = add(sampleConfessor(*m_priest.id, QStringLiteral("مرقس")));
        QCoreApplication::processEvents(); // the set-up's announcements

        // A container of the test's own: nothing read by an earlier test is cached.
        auto container = std::make_unique<Providers>(db, TestSupport::auth());
        ScreenCollaborators with = TestSupport::collaborators();
        // Only the providers are exchanged; the rest of the collaborators stays shared. The form
        // below keeps the shared providers, so the list cannot learn of the save through a
        // container in common.
        with.providers = container.get();
        auto s = std::make_unique<ConfessorsListScreenState>(nullptr, with);
        s->setSearchQuery(QStringLiteral("مينا"));
        QVERIFY(settled(*s));
        QCOMPARE(s->source(), container->searchConfessorsProvider(QStringLiteral("مينا")));
        QCOMPARE(namesOf(s->confessors()), QStringList({"بطرس مينا", "مينا"}));
        QSignalSpy readings(s->source(), &Provider::readingStarted);

        ConfessorFormScreenState form(nullptr, TestSupport::collaborators());
        QSignalSpy closes(&form, &ScreenState::closeRequested);
        if (write == "add") {
            fillValid(form);
            form.saveConfessor();
        } else if (write.startsWith("rename")) {
            const qint64 id = write == "rename in" ? marcos : boutros;
            // The record is read from the database as it stands, so the save changes nothing but
            // the name.
            form.setConfessor(QVariant::fromValue(*await(db.getConfessorById(id, *m_priest.id))));
            form.setProperty("fullName", write == "rename in" ? QStringLiteral("مينا مرقس")
                                                              : QStringLiteral("بطرس"));
            form.saveConfessor();
        } else {
            s->deleteConfessor(boutros, QStringLiteral("بطرس مينا"));
        }
        // The deletion goes through the list, where no form closes; its end is seen in the names
        // below.
        if (write != "delete")
            QTRY_VERIFY_WITH_TIMEOUT(!closes.isEmpty(), 10000);
        QTRY_COMPARE(namesOf(s->confessors()), names);
        QVERIFY(settled(*s));
        QCOMPARE(readings.count(), 1);
        s.reset(); // before its container
    }

    // ---- applying a new reading to the shown cards ------------------------

    void readingsAreAppliedInPlace_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<QList<int>>("renamed"); // ids whose shown name changes
        // These five columns count the signals the model may send for the second list. A run of
        // neighbouring rows counts as one signal, however long it is.
        QTest::addColumn<int>("removes");
        QTest::addColumn<int>("inserts");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("resets");
        QTest::newRow("same list")
            << QList<int>{1, 2, 3} << QList<int>{1, 2, 3} << QList<int>{} << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("one deleted in the middle") << QList<int>{1, 2, 3, 4} << QList<int>{1, 3, 4}
                                                   << QList<int>{} << 1 << 0 << 0 << 0 << 0;
        // Rows 2, 3 and 4 are neighbours and go in one removal; in the next row 1 and 4 lie apart
        // and need two.
        QTest::newRow("a run deleted at once") << QList<int>{1, 2, 3, 4, 5} << QList<int>{1, 5}
                                               << QList<int>{} << 1 << 0 << 0 << 0 << 0;
        QTest::newRow("deleted at both ends")
            << QList<int>{1, 2, 3, 4} << QList<int>{2, 3} << QList<int>{} << 2 << 0 << 0 << 0 << 0;
        QTest::newRow("one added")
            << QList<int>{1, 3} << QList<int>{1, 2, 3} << QList<int>{} << 0 << 1 << 0 << 0 << 0;
        QTest::newRow("an import adds a run") << QList<int>{1, 9} << QList<int>{1, 2, 3, 4, 9}
                                              << QList<int>{} << 0 << 1 << 0 << 0 << 0;
        QTest::newRow("from nothing")
            << QList<int>{} << QList<int>{4, 5} << QList<int>{} << 0 << 1 << 0 << 0 << 0;
        QTest::newRow("to nothing")
            << QList<int>{4, 5} << QList<int>{} << QList<int>{} << 1 << 0 << 0 << 0 << 0;
        QTest::newRow("renamed in place")
            << QList<int>{1, 2, 3} << QList<int>{1, 2, 3} << QList<int>{2} << 0 << 0 << 0 << 1 << 0;
        // Two moves, as a walk from the top gives: 3 is brought before 2, making 1, 3, 2, 4, then
        // 4 is brought before 2, making 1, 3, 4, 2. The new name of 2 adds one change.
        QTest::newRow("renamed and moved") << QList<int>{1, 2, 3, 4} << QList<int>{1, 3, 4, 2}
                                           << QList<int>{2} << 0 << 0 << 2 << 1 << 0;
        // Removing 2 leaves 1, 3, 4; moving 4 to the top gives 4, 1, 3; inserting 5 before 3 gives
        // 4, 1, 5, 3. That is one signal of each kind.
        QTest::newRow("added, deleted and moved")
            << QList<int>{1, 2, 3, 4} << QList<int>{4, 1, 5, 3} << QList<int>{} << 1 << 1 << 1 << 0
            << 0;
        QList<int> many, reversed;
        for (int i = 1; i <= 200; ++i) {
            many.append(i);
            reversed.prepend(i);
        }
        QList<int> odd;
        for (int i = 1; i <= 200; i += 2)
            odd.append(i);
        // Turning 200 rows round one by one would take 199 moves. The model is expected to give up
        // on single steps and reset once.
        QTest::newRow("a whole new order starts over")
            << many << reversed << QList<int>{} << 0 << 0 << 0 << 0 << 1;
        // The 100 even ids lie apart from each other, so removing them would take 100 signals; one
        // reset stands for them all. The way back would need 100 insertions and is treated alike.
        QTest::newRow("a search keeping every other row starts over")
            << many << odd << QList<int>{} << 0 << 0 << 0 << 0 << 1;
        QTest::newRow("and back to the whole register")
            << odd << many << QList<int>{} << 0 << 0 << 0 << 0 << 1;
    }

    void readingsAreAppliedInPlace()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(QList<int>, renamed);
        QFETCH(int, removes);
        QFETCH(int, inserts);
        QFETCH(int, moves);
        QFETCH(int, changes);
        QFETCH(int, resets);
        // Builds a reading in which the name follows from the id, "c2" for 2, with a mark added
        // for the renamed ids, "c2'". The id stays the same, so the model can tell a renamed card
        // from a new one.
        auto reading = [](const QList<int> &ids, const QList<int> &renamedIds) {
            QList<Confessor> list;
            for (int id : ids) {
                const QString name = QStringLiteral("c%1").arg(id) +
                                     (renamedIds.contains(id) ? QStringLiteral("'") : QString());
                list.append(withId(sampleConfessor(1, name), id));
            }
            return list;
        };
        ConfessorListModel model;
        // Checks the model's answers and signals while the lists change and reports a broken
        // promise, such as a wrong row count after an insertion, as a failure of the running test.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The first list is set before the spies exist, so its own signals are not counted.
        model.setItems(reading(before, {}));

        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy counted(&model, &ConfessorListModel::countChanged);

        model.setItems(reading(after, renamed));

        QStringList expected;
        for (const Confessor &c : reading(after, renamed))
            expected.append(c.fullName);
        // Whatever steps were taken, the cards must end up equal to the new list in names, ids and
        // order.
        QCOMPARE(namesOf(&model), expected);
        for (int row = 0; row < after.size(); ++row)
            QCOMPARE(model.data(model.index(row), ConfessorListModel::IdRole).toLongLong(),
                     qint64(after[row]));
        QCOMPARE(removed.count(), removes);
        QCOMPARE(inserted.count(), inserts);
        QCOMPARE(moved.count(), moves);
        QCOMPARE(changed.count(), changes);
        QCOMPARE(reset.count(), resets);
        // The count is announced once, and just when the number of rows differs. In "added,
        // deleted and moved" four rows stay four, so no announcement comes although a row went and
        // another arrived.
        QCOMPARE(counted.count(), before.size() == after.size() ? 0 : 1);
    }
};

QTEST_MAIN(TestConfessorScreens)
#include "tst_confessor_screens.moc"
