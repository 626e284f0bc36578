// The register's queries against a real database file: ordering, the name search,
// updates that stamp and rewrite the row, deletes that cascade, and the change
// notices that writes send.
#include "confessor_fixture.h"
#include "models/confessor.h"
#include "services/data_changes.h"
#include "services/database_service.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QtTest>

using namespace TestSupport;

namespace {
// Keeps the list's order and its duplicates, so comparing the result with a QStringList checks
// which rows came back, how many, and in what order.
QStringList namesOf(const QList<Confessor> &list)
{
    QStringList names;
    for (const Confessor &c : list)
        names.append(c.fullName);
    return names;
}

// Counts announced changes of the register on the main thread, where the providers hear it.
class ChangeCounter {
public:
    // The counter hears only what is announced after its construction. A test that must leave its
    // own set-up writes out of the count creates it after them.
    ChangeCounter()
    {
        // m_context serves as the receiver: the lambda runs in the thread the counter was made in,
        // and the connection ends when m_context is destroyed, so the captured this is not used
        // after that.
        QObject::connect(&TestSupport::changes(), &DataChanges::changed, &m_context,
                         [this](DataChanges::Areas areas) {
                             // The areas are flags, so a notice that names several areas still
                             // counts once here, and one without the Confessors bit is passed
                             // over.
                             if (areas & DataChanges::Confessors)
                                 ++m_count;
                         });
    }
    // The count is cumulative and never reset: three announced writes read as 1, 2 and 3 when it
    // is asked after each.
    int count()
    {
        // A notice sent from another thread waits in this thread's event queue. Without handling
        // pending events first, the number returned could lag behind the writes already awaited.
        QCoreApplication::processEvents();
        return m_count;
    }

private:
    QObject m_context;
    int m_count = 0;
};

// In insertion order; the register of priest A as the ordering test expects it.
const QStringList kNamesOfA{QStringLiteral("مينا"),     QStringLiteral("بطرس"),
                            QStringLiteral("أنطونيوس"), QStringLiteral("ابانوب مينا"),
                            QStringLiteral("adam"),     QStringLiteral("Zakaria"),
                            QStringLiteral("émile"),    QStringLiteral("50% خصم")};
// By code point: ASCII upper case, ASCII lower case and digits, Latin-1, then
// Arabic, with hamza-alef (U+0623) before plain alef (U+0627).
const QStringList kSortedA{QStringLiteral("50% خصم"),  QStringLiteral("Zakaria"),
                           QStringLiteral("adam"),     QStringLiteral("émile"),
                           QStringLiteral("أنطونيوس"), QStringLiteral("ابانوب مينا"),
                           QStringLiteral("بطرس"),     QStringLiteral("مينا")};
} // namespace

// QtTest runs init() before and cleanup() after each test function, and for each row of a
// data-driven one, so no test sees another's rows. Most tests write through the service and read
// back through it. Where the raw row matters, they open a second connection to the same file with
// openDirect().
class TestConfessorQueries : public QObject {
    Q_OBJECT

    DatabaseService &db = TestSupport::database();
    // Owned through a pointer because it is replaced for each test. Its databasePath() is the file
    // that direct connections open.
    std::unique_ptr<TempAppData> m_appData;
    // The ids are set anew by init() and belong to the current test's database only.
    qint64 m_priestA = 0;
    qint64 m_priestB = 0;
    qint64 m_priestC = 0; // has no confessors

    // Waits for the insert and returns the new row's id, so successive calls put rows in the
    // register in call order.
    qint64 add(qint64 priestId, const QString &name)
    {
        return await(db.insertConfessor(sampleConfessor(priestId, name)));
    }

private slots:
    // A fixed zone keeps the local dates and times built in the tests independent of the machine's
    // own setting.
    void initTestCase() { setTimeZone("Africa/Cairo"); }

    void init()
    {
        // This comes before the inserts, so that the priests and confessors below go into this
        // test's own database.
        m_appData = std::make_unique<TempAppData>();
        m_priestA = await(db.insertPriest(samplePriestRecord("a@example.com")));
        m_priestB = await(db.insertPriest(samplePriestRecord("b@example.com")));
        m_priestC = await(db.insertPriest(samplePriestRecord("c@example.com")));
        // Interleaved with the other priest's rows, some with the same names.
        for (const QString &name : kNamesOfA) {
            // Priest A gets all eight names. B gets its own مينا and adam right after A's, so a
            // query that forgot the priest would return those names twice.
            add(m_priestA, name);
            if (name == QStringLiteral("مينا") || name == QStringLiteral("adam"))
                add(m_priestB, name);
        }
        // B ends up with three confessors: مينا, adam and يوسف. Later tests rely on that number.
        add(m_priestB, QStringLiteral("يوسف"));
    }

    void cleanup()
    {
        // The clock is shared by the tests, so a time set in one of them must not reach the next.
        TestSupport::clock().reset();
        m_appData.reset();
    }

    void listIsThePriestsOwnByCodePoint()
    {
        const QList<Confessor> mine = await(db.getConfessorsByPriestId(m_priestA));
        // The expected order differs from the insertion order: مينا is added first and listed
        // last. Rows returned simply by id would fail here.
        QCOMPARE(namesOf(mine), kSortedA);
        for (const Confessor &c : mine)
            QCOMPARE(c.priestId, m_priestA);

        // The letter a (U+0061) sorts before م (U+0645), and that before ي (U+064A).
        QCOMPARE(namesOf(await(db.getConfessorsByPriestId(m_priestB))),
                 QStringList({"adam", QStringLiteral("مينا"), QStringLiteral("يوسف")}));
        // A priest without confessors and an id that no priest has both give an empty list, not a
        // failure.
        QVERIFY(await(db.getConfessorsByPriestId(m_priestC)).isEmpty());
        QVERIFY(await(db.getConfessorsByPriestId(9999)).isEmpty());
    }

    // The expected names are written in the order of the list, so each case checks the sorting of
    // the matches as well as the matching.
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // The query's % acts as a pattern character. Taken literally it would find only "50% خصم",
        // the one name that contains it.
        QTest::newRow("% matches every name") << "%" << kSortedA;
        QTest::newRow("_ matches every name") << "_" << kSortedA;
        // The underscore stands for exactly one character, here the ي of مينا.
        QTest::newRow("_ is a wild card inside a word")
            << QStringLiteral("م_نا")
            << QStringList({QStringLiteral("ابانوب مينا"), QStringLiteral("مينا")});
        QTest::newRow("anywhere in the name")
            << QStringLiteral("مينا")
            << QStringList({QStringLiteral("ابانوب مينا"), QStringLiteral("مينا")});
        // The leading space is part of the search. It occurs before مينا only in the two-word
        // name; a trimmed query would find the single word too.
        QTest::newRow("not trimmed")
            << QStringLiteral(" مينا") << QStringList({QStringLiteral("ابانوب مينا")});
        QTest::newRow("one letter")
            << QStringLiteral("ا")
            << QStringList({QStringLiteral("ابانوب مينا"), QStringLiteral("مينا")});
        // The two alefs are distinct code points and are not folded together: this query finds
        // only أنطونيوس, and the plain alef above does not find it.
        QTest::newRow("hamza-alef is another letter")
            << QStringLiteral("أ") << QStringList({QStringLiteral("أنطونيوس")});
        QTest::newRow("ASCII ignores case") << "ADAM" << QStringList({"adam"});
        QTest::newRow("ASCII ignores case, lower") << "zak" << QStringList({"Zakaria"});
        // SQLite's LIKE folds case for ASCII letters only by default, so É does not find émile,
        // while the exact é in the next case does.
        QTest::newRow("beyond ASCII case counts") << QStringLiteral("É") << QStringList();
        QTest::newRow("beyond ASCII exact")
            << QStringLiteral("é") << QStringList({QStringLiteral("émile")});
        // A quote must neither end the SQL text nor make the query fail. No name contains one, so
        // the result is empty.
        QTest::newRow("quote is plain text") << "'" << QStringList();
        QTest::newRow("no match") << "xyz" << QStringList();
        // The sample records carry a telephone that contains these digits, so a search that also
        // looked at the telephones would return rows.
        QTest::newRow("phone numbers are not searched") << "0101" << QStringList();
    }

    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const QList<Confessor> found = await(db.searchConfessors(m_priestA, query));
        QCOMPARE(namesOf(found), expected);
        for (const Confessor &c : found)
            QCOMPARE(c.priestId, m_priestA);
        // The same query for the priest without confessors finds nothing, even for "%": a wild
        // card does not reach past the priest's own rows.
        QVERIFY(await(db.searchConfessors(m_priestC, query)).isEmpty());
    }

    // Same names come in the order they were added, whichever index SQLite reads
    // them through.
    void sameNamesKeepTheirOrder_data()
    {
        // Names the index to drop before reading; the empty text drops none.
        QTest::addColumn<QString>("droppedIndex");
        QTest::newRow("with every index") << "";
        QTest::newRow("without the name index") << "idx_confessors_priest_name";
    }

    void sameNamesKeepTheirOrder()
    {
        QFETCH(QString, droppedIndex);
        const QString name = QStringLiteral("يوحنا");
        QList<qint64> ids;
        // A second connection to the same file, used to set dates and drop an index without going
        // through the service.
        auto direct = openDirect(m_appData->databasePath());
        // The dates run from 2025-01-09 for the first row down to 2025-01-06 for the fourth, while
        // the ids rise.
        for (int i = 0; i < 4; ++i) {
            ids.append(add(m_priestC, name));
            // Latest confession against the order of the ids, so that the other
            // index of the priest's confessors would give another order.
            direct->execute(
                QStringLiteral("UPDATE confessors SET last_confession_date = ? WHERE id = ?"),
                {QStringLiteral("2025-01-0%1T10:00:00.000").arg(9 - i), ids.last()});
        }
        if (!droppedIndex.isEmpty()) {
            // An index name cannot be bound as a parameter, so it is joined into the statement; it
            // comes from the fixed rows above.
            direct->execute(QStringLiteral("DROP INDEX ") + droppedIndex);
            TestSupport::reopenDatabase(); // plans made afresh
        }
        // A record without an id becomes 0, which matches no inserted row, so the comparison fails
        // instead of reading an empty optional.
        const auto idsOf = [](const QList<Confessor> &list) {
            QList<qint64> out;
            for (const Confessor &c : list)
                out.append(c.id.value_or(0));
            return out;
        };
        QCOMPARE(idsOf(await(db.getConfessorsByPriestId(m_priestC))), ids);
        QCOMPARE(idsOf(await(db.searchConfessors(m_priestC, name))), ids);
    }

    void insertedRecordReadsBackUnchanged()
    {
        Confessor c = sampleConfessor(m_priestA, QStringLiteral("مرقس"));
        // The spaces around the number must survive, since the insert is expected to store texts
        // as given.
        c.phone2 = QStringLiteral(" 0111 ");
        c.city = QString(""); // the empty text is kept, not turned into NULL
        c.wifeName = QString("");
        c.maritalStatus = QStringLiteral("خاطب");
        c.numberOfChildren = 2;
        c.isDeacon = true;
        c.birthDate = DateTime::fromLocal(QDate(1990, 3, 7));
        // The time carries a six-digit fraction, so a loss of precision on the way to the database
        // or back would show.
        c.lastConfessionDate = DateTime::fromLocal(QDate(2025, 3, 1), QTime(14, 5, 9), 123456);
        c.createdAt = DateTime::fromLocal(QDate(2025, 3, 2), QTime(8, 0), 250000);

        const qint64 id = await(db.insertConfessor(c));
        QVERIFY(id > 0);
        const auto read = await(db.getConfessorById(id, m_priestA));
        QVERIFY(read);
        Confessor expected = c;
        expected.id = id;
        // Only the id may differ from the record that was handed in. Comparing whole rows covers
        // the columns not set above too, and created_at must be the record's own.
        QCOMPARE(read->toRow(), expected.toRow());

        // An id that no row has gives an empty optional, not a failure.
        QVERIFY(!await(db.getConfessorById(id + 1000, m_priestA)));
    }

    void updateStampsAndRewritesEveryColumn()
    {
        const qint64 id = add(m_priestA, QStringLiteral("مرقس"));
        const Confessor stored = *await(db.getConfessorById(id, m_priestA));
        auto direct = openDirect(m_appData->databasePath());
        // Reads the raw row through the second connection, so the checks see what is stored and
        // not what the model makes of it.
        auto storedRow = [&] {
            return direct->query(QStringLiteral("SELECT * FROM confessors WHERE id = ?"), {id})
                .value(0);
        };

        // Unchanged record: one row, with a new stamp.
        const DateTime t1 = DateTime::fromLocal(QDate(2025, 6, 1), QTime(12, 0), 654321);
        // With the clock fixed, the stamp that the update writes is known exactly.
        TestSupport::clock().setNow(t1);
        // The result counts the row even though no value of the record differs from what is
        // stored.
        QCOMPARE(await(db.updateConfessor(stored, m_priestA)), 1);
        QCOMPARE(storedRow().value("updated_at").toString(), t1.toIso8601());
        QCOMPARE(storedRow().value("created_at").toString(), stored.createdAt.toIso8601());

        // Every column is written from the record, whatever the record's own stamp,
        // except the priest: the row stays the bound priest's.
        Confessor changed = stored;
        // The record claims priest B while the update is called for priest A. The call's argument
        // decides, so the row is neither lost to A nor moved to B.
        changed.priestId = m_priestB;
        changed.fullName = QStringLiteral("مرقس يوسف");
        changed.age = 41;
        changed.phone1 = "01200000000";
        changed.phone2 = "01200000001";
        changed.phone3 = "01200000002";
        changed.whatsapp = "01200000003";
        changed.address = QStringLiteral("المعادي");
        changed.city = QStringLiteral("القاهرة");
        changed.governorate = QStringLiteral("الجيزة");
        changed.maritalStatus = "widowed";
        changed.numberOfChildren = 4;
        changed.occupation = QStringLiteral("طبيب");
        changed.workplace = QStringLiteral("مستشفى");
        changed.workAddress = QStringLiteral("الدقي");
        changed.isDeacon = true;
        changed.joinedDate = DateTime::fromLocal(QDate(2019, 9, 9));
        changed.lastConfessionDate = DateTime::fromLocal(QDate(2025, 5, 5), QTime(18, 30));
        changed.additionalNotes = QStringLiteral("ملاحظات");
        changed.wifeName = QStringLiteral("مريم");
        changed.birthDate = DateTime::fromLocal(QDate(1984, 2, 29));
        changed.createdAt = DateTime::fromLocal(QDate(2018, 1, 1), QTime(7, 7, 7));
        changed.updatedAt = DateTime::fromLocal(QDate(2000, 1, 1)); // overwritten
        const Row before = changed.toRow();
        // Guards the test itself: a field left at its stored value would hide an update that
        // forgets its column. The id must stay equal, and updated_at is checked separately.
        for (const QString &key : before.keys())
            if (key != "id" && key != "updated_at")
                QVERIFY2(before.value(key) != stored.toRow().value(key), qPrintable(key));

        // Ninety seconds later, so the second stamp cannot be mistaken for the first.
        const DateTime t2 = t1.addSecs(90);
        TestSupport::clock().setNow(t2);
        QCOMPARE(await(db.updateConfessor(changed, m_priestA)), 1);
        const Row after = storedRow();
        Row expected = before;
        expected.insert("updated_at", t2.toIso8601());
        expected.insert("priest_id", m_priestA);
        for (const QString &key : expected.keys())
            QVERIFY2(after.value(key) == expected.value(key),
                     qPrintable(key + ": " + after.value(key).toString()));
        // Together with the loop this shows that the table has no column that the record's row
        // lacks.
        QCOMPARE(after.size(), expected.size());
    }

    void writesThatChangeNothing()
    {
        const qint64 id = add(m_priestA, QStringLiteral("مرقس"));
        Confessor unsaved = *await(db.getConfessorById(id, m_priestA));
        // Without an id the update has no row to aim at. The changed name would show up in the
        // comparison below if some row were written after all.
        unsaved.id.reset();
        unsaved.fullName = QStringLiteral("اسم آخر");
        auto direct = openDirect(m_appData->databasePath());
        // The snapshot covers the whole table, priest B's rows included.
        const Rows before = direct->query(QStringLiteral("SELECT * FROM confessors ORDER BY id"));

        // Created after the insert above, whose notice must not be counted.
        ChangeCounter changes;
        QCOMPARE(await(db.updateConfessor(unsaved, m_priestA)), 0);
        QCOMPARE(await(db.deleteConfessor(id + 1000, m_priestA)), 0);
        QCOMPARE(direct->query(QStringLiteral("SELECT * FROM confessors ORDER BY id")), before);
        QCOMPARE(changes.count(), 0);
    }

    void everyWriteThatChangesRowsIsAnnounced()
    {
        ChangeCounter changes;
        const qint64 id = add(m_priestA, QStringLiteral("مرقس"));
        QCOMPARE(changes.count(), 1);
        // Saving an unchanged record still counts as a change, because the row gets a new stamp.
        QCOMPARE(await(db.updateConfessor(*await(db.getConfessorById(id, m_priestA)), m_priestA)),
                 1);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(await(db.deleteConfessor(id, m_priestA)), 1);
        QCOMPARE(changes.count(), 3);
        QVERIFY(!await(db.getConfessorById(id, m_priestA)));
    }

    void deleteTakesTheConfessorsRowsWithIt()
    {
        const qint64 gone = add(m_priestA, QStringLiteral("مرقس"));
        const qint64 kept = add(m_priestA, QStringLiteral("لوقا"));
        auto direct = openDirect(m_appData->databasePath());
        // The confessor to be deleted gets two confessions, so the cascade has to remove more than
        // one row from a table.
        for (qint64 confessor : {gone, gone, kept}) {
            direct->insert("confessions", Row{{"confessor_id", confessor},
                                              {"priest_id", m_priestA},
                                              {"confession_date", "2025-03-01"},
                                              {"confession_time", "10:00"},
                                              {"status", "completed"}});
        }
        for (qint64 confessor : {gone, kept}) {
            direct->insert("spiritual_notes", Row{{"confessor_id", confessor},
                                                  {"priest_id", m_priestA},
                                                  {"note_text", QStringLiteral("ملاحظة")}});
            direct->insert("spiritual_laws",
                           Row{{"confessor_id", confessor}, {"priest_id", m_priestA}});
        }

        QCOMPARE(await(db.deleteConfessor(gone, m_priestA)), 1);

        // The table name cannot be a bound parameter and is filled in from the literals below; the
        // id is bound.
        auto count = [&](const char *table, qint64 confessor) {
            return direct
                ->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE confessor_id = ?")
                             .arg(QLatin1String(table)),
                         {confessor})
                .toLongLong();
        };
        for (const char *table : {"confessions", "spiritual_notes", "spiritual_laws"}) {
            QCOMPARE(count(table, gone), 0);
            // The other confessor belongs to the same priest, so a delete that went by priest
            // would empty these tables and fail here.
            QVERIFY(count(table, kept) > 0);
        }
    }

    void unreadableRowFailsTheReading()
    {
        const qint64 id = add(m_priestA, QStringLiteral("مرقس"));
        auto direct = openDirect(m_appData->databasePath());
        // Written past the service, as the model has no way to hold a date like this.
        direct->execute(QStringLiteral("UPDATE confessors SET joined_date = 'soon' WHERE id = ?"),
                        {id});
        const QString expected = QStringLiteral("FormatException: Invalid date format: soon");
        // One unreadable row fails the whole list, although the priest's eight other rows can be
        // read. The row is neither left out nor given an empty date.
        QCOMPARE(failureOf(db.getConfessorsByPriestId(m_priestA)), expected);
        QCOMPARE(failureOf(db.searchConfessors(m_priestA, QStringLiteral("مرقس"))), expected);
        QCOMPARE(failureOf(db.getConfessorById(id, m_priestA)), expected);
        // Another priest's register does not hold the row and still reads.
        QCOMPARE(namesOf(await(db.getConfessorsByPriestId(m_priestB))).size(), 3);
    }
};

// Starts a QCoreApplication without a GUI, which the event handling in ChangeCounter needs. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestConfessorQueries)
#include "tst_confessor_queries.moc"
