// The confession record (its row encoding and strict reading) and the queries that
// store, change, delete and list confessions.
#include "confession_fixture.h"
#include "models/booking_validation_result.h"
#include "models/confession.h"
#include "models/confession_labels.h"
#include "models/day_confession.h"
#include "services/data_changes.h"
#include "services/database_service.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QMetaEnum>
#include <QMutex>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

using namespace TestSupport;

namespace {
// Turns a tone into its enum key so that it fits the text columns of codeLabels() and reads well
// in a failure message. A value without a key gives an empty text.
QString toneName(Tone::Value tone)
{
    return QString::fromLatin1(QMetaEnum::fromType<Tone::Value>().valueToKey(tone));
}

// A record with every optional field filled except the id, as before its first save. Tests change
// only what they are about. It uses local times, so the zone must already be set.
Confession sample()
{
    Confession c;
    c.confessorId = 3;
    c.priestId = 1;
    c.confessionDate = DateTime::fromLocal(QDate(2025, 6, 15));
    // Single digits on purpose: the stored text has to be padded to 09:05.
    c.confessionTime = {9, 5};
    c.duration = 30;
    c.status = ConfessionCodes::kCompleted;
    c.spiritualState = ConfessionCodes::kGood;
    c.confessionNotes = QStringLiteral("هادئ 😊");
    c.adviceGiven = QStringLiteral("صلاة المزامير");
    // The last argument is the fraction in microseconds. It does not fit into milliseconds, so
    // losing precision on the way to the row or back shows up.
    c.createdAt = DateTime::fromLocal(QDate(2025, 6, 15), QTime(10, 20, 30), 123456);
    return c;
}

// A complete stored row; `overrides` replaces or adds keys, a `remove` list drops some.
Row storedRow(const Row &overrides = {}, const QStringList &remove = {})
{
    // The integers are explicit qint64 values because reading is strict about types: an id held as
    // text or as a real number is rejected.
    Row row{{"id", qint64(7)},
            {"confessor_id", qint64(3)},
            {"priest_id", qint64(1)},
            {"confession_date", "2025-06-15"},
            {"confession_time", "09:05"},
            {"duration", qint64(30)},
            {"status", "completed"},
            {"spiritual_state", "good"},
            {"confession_notes", QVariant()},
            {"advice_given", QVariant()},
            {"created_at", "2025-06-15T10:20:30.123"}};
    // insert() replaces a key that is already there, so an override can turn a value into null or
    // into another type.
    for (qsizetype i = 0; i < overrides.size(); ++i)
        row.insert(overrides.keys().at(i), overrides.values().at(i));
    // Done after the overrides, so a key named in both ends up missing. A missing key and a null
    // value are separate cases for fromRow().
    for (const QString &key : remove)
        row.remove(key);
    return row;
}

} // namespace

class TestConfession : public QObject {
    Q_OBJECT

private slots:
    // Cairo is needed for the case of 26 April 2024, a day without a midnight there.
    void initTestCase() { setTimeZone("Africa/Cairo"); }
    // Only the save test pins the clock, but it may stop at a failed check before its own reset,
    // so every test ends with one.
    void cleanup() { TestSupport::clock().reset(); }

    // ---- the record ------------------------------------------------------

    void toRowWritesElevenKeysInTableOrder()
    {
        Confession c = sample();
        // The unset id is still present as a null, and the fraction of the creation time is
        // written with six digits because it holds microseconds.
        QCOMPARE(c.toRow(), Row({{"id", QVariant()},
                                  {"confessor_id", qint64(3)},
                                  {"priest_id", qint64(1)},
                                  {"confession_date", "2025-06-15"},
                                  {"confession_time", "09:05"},
                                  {"duration", qint64(30)},
                                  {"status", "completed"},
                                  {"spiritual_state", "good"},
                                  {"confession_notes", QStringLiteral("هادئ 😊")},
                                  {"advice_given", QStringLiteral("صلاة المزامير")},
                                  {"created_at", "2025-06-15T10:20:30.123456"}}));

        c.id = 12;
        c.duration.reset();
        c.spiritualState.reset();
        c.confessionNotes.reset();
        c.adviceGiven.reset();
        c.createdAt = DateTime::fromLocal(QDate(2025, 6, 15), QTime(10, 20, 30));
        const Row row = c.toRow();
        QCOMPARE(row.value("id"), QVariant(qint64(12)));
        // Clearing a field must leave its key in the row with a null value. Were the key dropped,
        // an update built from the row could leave the old text in the table.
        for (const char *key : {"duration", "spiritual_state", "confession_notes", "advice_given"})
            QVERIFY2(row.contains(key) && row.isNull(key), key);
        // Without microseconds the fraction has three digits, even when it is zero.
        QCOMPARE(row.value("created_at"), QVariant("2025-06-15T10:20:30.000"));
    }

    // The day comes from confessionDate and the time from confessionTime. The two are separate, so
    // a time of day inside the date must not reach either text.
    void dateAndTimeEncoding_data()
    {
        QTest::addColumn<DateTime>("date");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<QString>("timeText");

        QTest::newRow("7:03 is padded")
            << DateTime::fromLocal(QDate(2024, 3, 9)) << 7 << 3 << "2024-03-09"
            << "07:03";
        QTest::newRow("23:59 keeps its day")
            << DateTime::fromLocal(QDate(2024, 3, 9), QTime(23, 59)) << 23 << 59 << "2024-03-09"
            << "23:59";
        // Midnight in Cairo on this date is 22:00 UTC on 30 December, so taking the day from UTC
        // would store the wrong date.
        QTest::newRow("midnight") << DateTime::fromLocal(QDate(2024, 12, 31)) << 0 << 0
                                  << "2024-12-31"
                                  << "00:00";
    }

    void dateAndTimeEncoding()
    {
        QFETCH(DateTime, date);
        QFETCH(int, hour);
        QFETCH(int, minute);
        Confession c = sample();
        c.confessionDate = date;
        c.confessionTime = {hour, minute};
        const Row row = c.toRow();
        QTEST(row.value("confession_date").toString(), "dateText");
        QTEST(row.value("confession_time").toString(), "timeText");
    }

    // The id is set so that the whole record takes part in the comparison, including the
    // microseconds and the emoji in the notes.
    void fromRowReadsWhatToRowWrote()
    {
        Confession c = sample();
        c.id = 7;
        QCOMPARE(Confession::fromRow(c.toRow()), c);
    }

    // Forms that may be in the table although toRow() would not write them. Each row changes one
    // column of storedRow() and expects the others as they are there.
    void fromRowReadsStoredTexts_data()
    {
        QTest::addColumn<Row>("row");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<DateTime>("date");
        QTest::addColumn<DateTime>("createdAt");

        const DateTime june15 = DateTime::fromLocal(QDate(2025, 6, 15));
        // Matches the .123 in storedRow(), which is why most cases can share it.
        const DateTime created = DateTime::fromLocal(QDate(2025, 6, 15), QTime(10, 20, 30, 123));
        QTest::newRow("7:3 unpadded")
            << storedRow({{"confession_time", "7:3"}}) << 7 << 3 << june15 << created;
        QTest::newRow("seconds ignored")
            << storedRow({{"confession_time", "09:05:59"}}) << 9 << 5 << june15 << created;
        // Hour and minute only have to be numbers. 25:70 is read as 25 and 70 and is written back
        // as the same text.
        QTest::newRow("no range test")
            << storedRow({{"confession_time", "25:70"}}) << 25 << 70 << june15 << created;
        // The separator here is a space and there is no fraction. Both this form and the one with
        // a T must be readable.
        QTest::newRow("table default created_at")
            << storedRow({{"created_at", "2025-06-15 07:08:09"}}) << 9 << 5 << june15
            << DateTime::fromLocal(QDate(2025, 6, 15), QTime(7, 8, 9));
        // The record keeps 18:00 in memory, while writing it back leaves only the day.
        QTest::newRow("date with a time part")
            << storedRow({{"confession_date", "2025-06-15T18:00:00.000"}}) << 9 << 5
            << DateTime::fromLocal(QDate(2025, 6, 15), QTime(18, 0)) << created;
        // Egypt's clocks jump from 00:00 to 01:00 that day: its midnight does not exist.
        QTest::newRow("day starting with a clock change")
            << storedRow({{"confession_date", "2024-04-26"}}) << 9 << 5
            << DateTime::fromLocal(QDate(2024, 4, 26), QTime(1, 0)) << created;
    }

    void fromRowReadsStoredTexts()
    {
        QFETCH(Row, row);
        QFETCH(DateTime, date);
        const Confession c = Confession::fromRow(row);
        QTEST(c.confessionTime.hour, "hour");
        QTEST(c.confessionTime.minute, "minute");
        QCOMPARE(c.confessionDate, date);
        QTEST(c.createdAt, "createdAt");
        // Written back in the stored forms.
        QCOMPARE(c.toRow().value("confession_time").toString(), c.confessionTime.toText());
        // The first ten characters are the day. This covers the date that came with a time part,
        // and the day in Cairo that begins at 01:00 and must still be written as 26 April.
        QCOMPARE(c.toRow().value("confession_date").toString(),
                 row.value("confession_date").toString().left(10));
    }

    // Notes and advice are already null in storedRow(), so with these three overrides all five
    // nullable columns are covered.
    void fromRowReadsNullsAsEmpty()
    {
        const Confession c = Confession::fromRow(storedRow(
            {{"id", QVariant()}, {"duration", QVariant()}, {"spiritual_state", QVariant()}}));
        QVERIFY(!c.id);
        QVERIFY(!c.duration);
        QVERIFY(!c.spiritualState);
        QVERIFY(!c.confessionNotes);
        QVERIFY(!c.adviceGiven);
    }

    // Each case spoils a single column, so the failure can only come from that column. Required
    // columns fail when null or missing, and optional ones fail when they hold the wrong type.
    void fromRowRejectsBadRows_data()
    {
        QTest::addColumn<Row>("row");

        QTest::newRow("status null") << storedRow({{"status", QVariant()}});
        QTest::newRow("status missing") << storedRow({}, {"status"});
        QTest::newRow("confessor_id null") << storedRow({{"confessor_id", QVariant()}});
        QTest::newRow("priest_id as text") << storedRow({{"priest_id", "1"}});
        // The id may be null, but a value that is present must be an integer, even when the real
        // number has no fraction.
        QTest::newRow("id as real") << storedRow({{"id", 7.0}});
        QTest::newRow("duration as text") << storedRow({{"duration", "30"}});
        QTest::newRow("spiritual_state as number") << storedRow({{"spiritual_state", qint64(1)}});
        QTest::newRow("date null") << storedRow({{"confession_date", QVariant()}});
        // The text has the right shape but month 13. It must fail and not roll over into the next
        // year.
        QTest::newRow("date unreadable") << storedRow({{"confession_date", "2025-13-01"}});
        QTest::newRow("created_at missing") << storedRow({}, {"created_at"});
        QTest::newRow("created_at unreadable") << storedRow({{"created_at", "yesterday"}});
        QTest::newRow("time without colon") << storedRow({{"confession_time", "0905"}});
        QTest::newRow("time hour not a number") << storedRow({{"confession_time", "ab:05"}});
        QTest::newRow("time minute not a number") << storedRow({{"confession_time", "09:3x"}});
        // A colon alone is not enough: the part after it must hold a number. Compare 25:70 above,
        // which passes because its parts are numbers.
        QTest::newRow("time minute empty") << storedRow({{"confession_time", "09:"}});
        QTest::newRow("time as number") << storedRow({{"confession_time", qint64(905)}});
    }

    void fromRowRejectsBadRows()
    {
        QFETCH(Row, row);
        // The exception type matters: the same kind of error is what the history query reports for
        // a bad row.
        QVERIFY_THROWS_EXCEPTION(FormatException, Confession::fromRow(row));
    }

    // Called without an argument, it keeps the id. Going to 7 and back to 3 gives a record equal
    // to the first one, which proves that no other field was touched on the way.
    void copyWithReplacesOnlyTheId()
    {
        Confession c = sample();
        c.id = 3;
        QCOMPARE(c.copyWith(), c);
        const Confession moved = c.copyWith(7);
        QCOMPARE(moved.id, std::optional<qint64>(7));
        QCOMPARE(moved.copyWith(3), c);
    }

    // The label is computed while the table is built, so each row names the function it is about
    // and codeLabels() only compares.
    void codeLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expected");
        using namespace ConfessionCodes;
        QTest::newRow("status form") << statusFormLabel("pending") << "قيد الانتظار ⏳";
        QTest::newRow("status list") << statusListLabel("missed") << "لم يحضر";
        QTest::newRow("status tone") << toneName(statusTone("completed")) << "Success";
        QTest::newRow("status is case-sensitive") << statusListLabel("Completed") << "";
        QTest::newRow("state form") << spiritualStateFormLabel(QString("medium")) << "متوسط 😐";
        QTest::newRow("state list") << spiritualStateListLabel(QString("difficult")) << "صعبة";
        // The list label falls back to the same word for no state and for an unknown one, so a
        // list never shows a blank. The form label of an unknown state stays empty, as the last
        // row shows.
        QTest::newRow("state none") << spiritualStateListLabel(std::nullopt) << "عادية";
        QTest::newRow("state unknown") << spiritualStateListLabel(QString("great")) << "عادية";
        QTest::newRow("state unknown tone") << toneName(spiritualStateTone(QString("great")))
                                            << "Neutral";
        QTest::newRow("state unknown form") << spiritualStateFormLabel(QString("great")) << "";
    }

    void codeLabels()
    {
        QFETCH(QString, label);
        QTEST(label, "expected");
    }

    // The one status table, read the way each screen reads it: the form, the
    // lists and announcements (list label), the day list's and the history's
    // fallbacks, and the tone every one of them colours a status by.
    void statusTable_data()
    {
        // One code per row, followed by what each reader makes of it. For known codes the readers
        // agree. They differ only in their fallbacks.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("formLabel");
        QTest::addColumn<QString>("listLabel");
        QTest::addColumn<Tone::Value>("tone");
        QTest::addColumn<QString>("dayListLabel");
        QTest::addColumn<Tone::Value>("dayListTone");
        QTest::addColumn<QString>("historyLabel");
        QTest::addColumn<Tone::Value>("historyTone");
        QTest::newRow("completed") << "completed" << "مكتمل حضر فعلأ ✅" << "مكتمل" << Tone::Success
                                   << "مكتمل" << Tone::Success << "مكتمل" << Tone::Success;
        QTest::newRow("missed") << "missed" << "لم يحضر ❌" << "لم يحضر" << Tone::Danger
                                << "لم يحضر" << Tone::Danger << "لم يحضر" << Tone::Danger;
        QTest::newRow("pending") << "pending" << "قيد الانتظار ⏳" << "قيد الانتظار"
                                 << Tone::Warning << "قيد الانتظار" << Tone::Warning
                                 << "قيد الانتظار" << Tone::Warning;
        // Outside the table: no label of its own; the day list shows the code in
        // the neutral tone, the history the code muted.
        QTest::newRow("unknown") << "postponed" << "" << "" << Tone::Neutral << "postponed"
                                 << Tone::Neutral << "postponed" << Tone::Muted;
        // The capital letter takes the code out of the table, so it gets the treatment of an
        // unknown one.
        QTest::newRow("codes are exact") << "Missed" << "" << "" << Tone::Neutral << "Missed"
                                         << Tone::Neutral << "Missed" << Tone::Muted;
        // A spiritual-state code held as a status: the day list names it, the
        // history does not.
        QTest::newRow("state code as status") << "good" << "" << "" << Tone::Neutral << "جيد"
                                              << Tone::Neutral << "good" << Tone::Muted;
    }

    // ConfessionCodes gives the plain table, where an unknown code has an empty label.
    // ConfessionLabels adds the fallbacks on top, one pair of functions for the day list and one
    // for the history.
    void statusTable()
    {
        QFETCH(QString, code);
        QTEST(ConfessionCodes::statusFormLabel(code), "formLabel");
        QTEST(ConfessionCodes::statusListLabel(code), "listLabel");
        QTEST(ConfessionCodes::statusTone(code), "tone");
        QTEST(ConfessionLabels::statusLabel(code), "dayListLabel");
        QTEST(ConfessionLabels::statusTone(code), "dayListTone");
        QTEST(ConfessionLabels::historyStatusLabel(code), "historyLabel");
        QTEST(ConfessionLabels::historyStatusTone(code), "historyTone");
    }

    // Every status the form offers is one the table names and marks: a code
    // added without its label or tone would show as its raw text.
    void everyStatusOfTheFormIsNamedAndToned()
    {
        QSet<QString> codes;
        QSet<Tone::Value> tones;
        for (const ConfessionCodes::Entry &e : ConfessionCodes::statuses()) {
            QVERIFY2(!e.formLabel.isEmpty() && !e.listLabel.isEmpty(), qPrintable(e.code));
            // A code listed twice would make its label depend on which entry a lookup finds first.
            QVERIFY2(!codes.contains(e.code), qPrintable(e.code));
            codes.insert(e.code);
            tones.insert(e.tone);
            // For a known status the day list must use the table's own list label and not its
            // fallback.
            QCOMPARE(ConfessionLabels::statusLabel(e.code), e.listLabel);
        }
        // Compares whole sets, so adding or removing a status fails here until the expected set is
        // changed too.
        QCOMPARE(codes, (QSet<QString>{ConfessionCodes::kCompleted, ConfessionCodes::kMissed,
                                       ConfessionCodes::kPending}));
        QCOMPARE(tones.size(), 3); // three statuses, three tones apart
    }

    // ---- the queries -----------------------------------------------------

    void insertStoresTheEncodedRowLogsAndAnnounces()
    {
        TempAppData appData;
        ConfessionFixture fx(appData);
        const qint64 priest = fx.addPriest("a@x.eg");
        const qint64 confessor = fx.addConfessor(priest, "مينا");
        // Created before the inserts, as a spy records only what is emitted after it is attached.
        // The same holds for the log capture.
        QSignalSpy changes(&TestSupport::changes(), &DataChanges::changed);
        LogCapture log;

        Confession c = sample();
        c.confessorId = confessor;
        c.priestId = priest;
        // The date carries 23:59 while the confession time is 07:03, so the stored row shows which
        // of the two each column is taken from.
        c.confessionDate = DateTime::fromLocal(QDate(2024, 3, 9), QTime(23, 59));
        c.confessionTime = {7, 3};
        const qint64 first = await(TestSupport::database().insertConfession(c));
        // The same record is stored twice: its id is unset, so each insert makes a new row with
        // the next id, and two equal confessions are not refused at this level.
        const qint64 second = await(TestSupport::database().insertConfession(c));

        QVERIFY(first > 0);
        QCOMPARE(second, first + 1);
        QCOMPARE(log.linesStartingWith("✅"),
                 QStringList({"✅ تم حفظ الاعتراف برقم: " + QString::number(first),
                              "✅ تم حفظ الاعتراف برقم: " + QString::number(second)}));
        const Rows stored = fx.db().query("SELECT * FROM confessions WHERE id = ?", {first});
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().value("confession_date").toString(), QString("2024-03-09"));
        QCOMPARE(stored.first().value("confession_time").toString(), QString("07:03"));
        // After the two texts are checked by hand, the whole row is compared with the encoding of
        // the same record carrying its new id.
        QCOMPARE(stored.first(), c.copyWith(first).toRow());
        // The signal arrives through the event loop, so the check waits for it. It asks for at
        // least one and does not fix the number for two inserts.
        QTRY_VERIFY(!changes.isEmpty());
    }

    void updateRewritesEveryColumnAndAnnouncesBothConfessors()
    {
        TempAppData appData;
        ConfessionFixture fx(appData);
        const qint64 priest = fx.addPriest("a@x.eg");
        const qint64 mina = fx.addConfessor(priest, "مينا");
        const qint64 bishoy = fx.addConfessor(priest, "بيشوي");
        // Stored with values that differ from sample() in date, time, status and duration, so a
        // column left out of the update would keep its old value and be noticed.
        const qint64 id = fx.addConfession(mina, priest, "2025-06-01", "10:00", "pending", 20);
        QSignalSpy changes(&TestSupport::changes(), &DataChanges::changed);

        Confession edited = sample();
        edited.confessorId = bishoy;
        edited.priestId = priest;
        // Clearing a field must reach the table as a null, which the comparison of whole rows
        // below covers.
        edited.spiritualState.reset();
        // sample() has no id, and the update finds its row by id.
        edited = edited.copyWith(id);
        QCOMPARE(await(TestSupport::database().updateConfession(edited, priest)), 1);
        QCOMPARE(fx.db().query("SELECT * FROM confessions WHERE id = ?", {id}).first(),
                 edited.toRow());
        // The confession moves from one confessor to another, yet exactly one signal is expected
        // for the whole update.
        QTRY_COMPARE(changes.size(), 1);

        // No such row: nothing changes, nobody is told.
        QCOMPARE(
            await(TestSupport::database().updateConfession(edited.copyWith(id + 100), priest)),
            0);
        // A missing id must not turn the update into an insert.
        QCOMPARE(fx.db().scalar("SELECT COUNT(*) FROM confessions").toLongLong(), 1);
        // Gives a late signal time to arrive. Without the wait, the count below could pass simply
        // because nothing had been delivered yet.
        QTest::qWait(50);
        QCOMPARE(changes.size(), 1);
    }

    void deleteRemovesOneRowAndAnnouncesItsConfessor()
    {
        TempAppData appData;
        ConfessionFixture fx(appData);
        const qint64 priest = fx.addPriest("a@x.eg");
        const qint64 confessor = fx.addConfessor(priest, "مينا");
        const qint64 keep = fx.addConfession(confessor, priest, "2025-06-01", "10:00", "missed");
        const qint64 gone = fx.addConfession(confessor, priest, "2025-06-02", "10:00", "pending");
        // The confessor's stamp is set to the day of the confession that is about to go, to see
        // whether the delete touches it.
        fx.db().execute("UPDATE confessors SET last_confession_date = ? WHERE id = ?",
                        {"2025-06-02T00:00:00.000", confessor});
        QSignalSpy changes(&TestSupport::changes(), &DataChanges::changed);

        QCOMPARE(await(TestSupport::database().deleteConfession(gone, priest)), 1);
        // Deleting the same id again is not an error. It reports zero rows.
        QCOMPARE(await(TestSupport::database().deleteConfession(gone, priest)), 0);

        // Joins all remaining ids into one text, so this checks both that one row is left and that
        // it is the right one.
        QCOMPARE(fx.db().scalar("SELECT group_concat(id) FROM confessions").toString(),
                 QString::number(keep));
        // The delete leaves the stamp alone. It still names 2 June, although the confession of
        // that day is gone.
        QCOMPARE(fx.db().scalar("SELECT last_confession_date FROM confessors").toString(),
                 QString("2025-06-02T00:00:00.000"));
        QTRY_COMPARE(changes.size(), 1);
        QTest::qWait(50);
        // Two calls, one signal: the delete that removed nothing is not announced.
        QCOMPARE(changes.size(), 1);
    }

    void confessionsForDateJoinsNamesAndOrdersByTime()
    {
        TempAppData appData;
        ConfessionFixture fx(appData);
        const qint64 priest = fx.addPriest("a@x.eg");
        const qint64 other = fx.addPriest("b@x.eg");
        const qint64 mina = fx.addConfessor(priest, "مينا");
        const qint64 marina = fx.addConfessor(priest, "مارينا");
        const qint64 theirs = fx.addConfessor(other, "كيرلس");
        // Recorded out of time order, so the sorted result cannot come from insertion order by
        // chance.
        fx.addConfession(mina, priest, "2025-06-15", "09:30", "pending");
        fx.addConfession(marina, priest, "2025-06-15", "08:00", "completed", 30);
        fx.addConfession(mina, priest, "2025-06-15", "16:15", "missed");
        // Same time: in the order they were recorded.
        fx.addConfession(marina, priest, "2025-06-15", "09:30", "pending");
        fx.addConfession(theirs, other, "2025-06-15", "08:30", "pending");
        // The priest's row naming another priest's confessor shows neither.
        fx.addConfession(theirs, priest, "2025-06-15", "10:00", "pending");
        // The days on either side guard against a range that reaches too far.
        fx.addConfession(mina, priest, "2025-06-14", "10:00", "pending");
        fx.addConfession(mina, priest, "2025-06-16", "10:00", "pending");
        // Exact date match only: a text with a time part is another value.
        fx.addConfession(mina, priest, "2025-06-15T11:00:00.000", "11:00", "pending");
        // A row whose confessor is gone is left out by the inner join.
        fx.db().execute("PRAGMA foreign_keys = OFF");
        // No confessor has this id, so the insert works only because foreign key checks were
        // switched off just above.
        fx.addConfession(9999, priest, "2025-06-15", "12:00", "pending");

        // The time of day in the argument must not matter. Only the date is compared with the
        // stored text.
        const QList<DayConfession> rows = await(TestSupport::database().getConfessionsForDate(
            priest, DateTime::fromLocal(QDate(2025, 6, 15), QTime(22, 45))));

        QStringList times;
        QStringList names;
        for (const DayConfession &r : rows) {
            times.append(r.time);
            names.append(r.confessorName);
        }
        // Four of the ten stored rows are left. The two at 09:30 look alike here, so the names
        // below are needed to show that the one recorded first comes first.
        QCOMPARE(times, QStringList({"08:00", "09:30", "09:30", "16:15"}));
        QCOMPARE(names, QStringList({"مارينا", "مينا", "مارينا", "مينا"}));
        // Every column of the confession is read.
        const DayConfession &first = rows.at(0);
        // The list item holds its values as texts, the duration included, while the confession
        // inside it holds the duration as a number. Both are read from the same row and must
        // agree.
        QCOMPARE(first.date, std::optional<QString>("2025-06-15"));
        QCOMPARE(first.duration, std::optional<QString>("30"));
        QCOMPARE(first.status, std::optional<QString>("completed"));
        QVERIFY(first.confession.has_value());
        // The item's own id and the id of the confession inside it must name the same row, as
        // either could be used to edit or delete it.
        QCOMPARE(first.confession->id, std::optional<qint64>(first.id));
        QCOMPARE(first.confession->confessorId, marina);
        QCOMPARE(first.confession->priestId, priest);
        QCOMPARE(first.confession->dateText(), QStringLiteral("2025-06-15"));
        QCOMPARE(first.confession->timeText(), QStringLiteral("08:00"));
        QCOMPARE(first.confession->duration, std::optional<qint64>(30));
        QCOMPARE(first.confession->status, QStringLiteral("completed"));
    }

    void confessionsOfAConfessor()
    {
        TempAppData appData;
        ConfessionFixture fx(appData);
        const qint64 priest = fx.addPriest("a@x.eg");
        const qint64 other = fx.addPriest("b@x.eg");
        const qint64 mina = fx.addConfessor(priest, "مينا");
        const qint64 marina = fx.addConfessor(priest, "مارينا");
        // The dates are stored out of order: May, June, then April. Neither ascending nor
        // descending ids would give the expected list.
        const qint64 a = fx.addConfession(mina, priest, "2025-05-01", "09:00", "completed");
        const qint64 b = fx.addConfession(mina, priest, "2025-06-01", "08:00", "missed");
        // This row has the right confessor but another priest, so it must not show up in the lists
        // of the first priest.
        const qint64 c = fx.addConfession(mina, other, "2025-06-01", "17:00", "pending");
        const qint64 d = fx.addConfession(mina, priest, "2025-04-01", "10:00", "completed");
        // Recorded after b for the same moment.
        const qint64 e = fx.addConfession(mina, priest, "2025-06-01", "08:00", "pending");
        fx.addConfession(marina, priest, "2025-07-01", "10:00", "pending");

        // This priest's only, newest date first, the latest time first within a
        // day, and the later recorded first at the same moment.
        const QList<Confession> all =
            await(TestSupport::database().getConfessionsByConfessorId(mina, priest));
        QList<qint64> ids;
        // The id is optional in the record, but a row read from the table has one, so it can be
        // taken directly.
        for (const Confession &x : all)
            ids.append(*x.id);
        // e and b share date and time, so the higher id puts e first. Then come May and April.
        QCOMPARE(ids, QList<qint64>({e, b, a, d}));
        // c is the other priest's row, but mina is not his confessor.
        QVERIFY(
            await(TestSupport::database().getConfessionsByConfessorId(mina, other)).isEmpty());
        QVERIFY(c > 0);

        // The same rows as they are stored, by date, then the later recorded first.
        const Rows mine =
            await(TestSupport::database().getConfessionsByConfessor(mina, priest));
        ids.clear();
        for (const Row &r : mine)
            ids.append(r.value("id").toLongLong());
        QCOMPARE(ids, QList<qint64>({e, b, a, d}));
        QVERIFY(
            await(TestSupport::database().getConfessionsByConfessor(mina, other)).isEmpty());
        // A priest id that does not exist gives an empty list and not an error.
        QVERIFY(await(TestSupport::database().getConfessionsByConfessor(mina, 999)).isEmpty());
    }

    // A confessor's confessions are found through his own index, never by walking
    // every confession of the priest: with a full register the history, the
    // booking check and the form's rule would each read the whole year.
    void aConfessorsConfessionsAreSoughtByConfessor()
    {
        TempAppData appData;
        ConfessionFixture fx(appData);
        const qint64 priest = fx.addPriest("a@x.eg");
        const qint64 mina = fx.addConfessor(priest, "مينا");
        fx.addConfession(mina, priest, "2025-05-01", "09:00", "completed");

        // The observer is called from the service's worker side while this test owns the list, so
        // both take the lock before touching it.
        QMutex mutex;
        QStringList statements;
        auto &service = TestSupport::database();
        // Keeps only statements that read confessions by confessor first, which leaves out other
        // queries made by the same calls.
        TestSupport::workerWatch().observeStatements([&](const QString &sql) {
            QMutexLocker lock(&mutex);
            if (sql.contains("FROM confessions WHERE confessor_id"))
                statements.append(sql);
        });
        await(service.getConfessionsByConfessorId(mina, priest));
        await(service.getConfessionsByConfessor(mina, priest));
        await(service.validateConfessionBooking(mina, priest));
        await(service.validateFormBooking(mina, DateTime::fromLocal(QDate(2025, 6, 1)),
                                          std::nullopt, priest));
        // The observer refers to local variables, so it is removed before they go out of scope.
        TestSupport::workerWatch().observeStatements({});

        QMutexLocker lock(&mutex);
        // One statement from each of the four calls. If a query were worded differently, the
        // filter would miss it and the count would fail here instead of leaving it unchecked.
        QCOMPARE(statements.size(), 4);
        for (const QString &sql : statements) {
            // Asks SQLite how it would run the captured text. The two placeholders are filled with
            // nulls, as the plan is wanted and not the rows.
            const Rows plan = fx.db().query("EXPLAIN QUERY PLAN " + sql, QVariantList(2));
            bool seen = false;
            for (const Row &step : plan) {
                const QString detail = step.value("detail").toString();
                // The spaces around the name keep other tables out. A plain scan ends with the
                // table name and does not match either, so seen stays false and the test fails.
                if (detail.contains(" confessions "))
                    seen = detail.contains("idx_confessions_confessor_priest_date");
            }
            QVERIFY2(seen, qPrintable(sql));
        }
    }

    void oneUnreadableRowFailsTheWholeHistory()
    {
        TempAppData appData;
        ConfessionFixture fx(appData);
        const qint64 priest = fx.addPriest("a@x.eg");
        const qint64 mina = fx.addConfessor(priest, "مينا");
        fx.addConfession(mina, priest, "2025-05-01", "09:00", "completed");
        // The date is fine and only the time cannot be read. One good row sits beside it, to show
        // that the result is a failure and not a shortened list.
        fx.addConfession(mina, priest, "2025-06-01", "9h30", "completed");

        // The message quotes the stored text, which lets the bad row be found.
        QCOMPARE(failureOf(TestSupport::database().getConfessionsByConfessorId(mina, priest)),
                 QString("FormatException: Invalid time: 9h30"));
        // The raw rows are still there for whoever reads them as they are.
        QCOMPARE(await(TestSupport::database().getConfessionsByConfessor(mina, priest)).size(),
                 2);
    }

    // The form's save: the confession and its confessor's stamp land together, or
    // neither does; another priest's confessor is refused before anything is
    // written.
    void saveAndStampIsOneWrite_data()
    {
        QTest::addColumn<bool>("editing");
        // An empty text means the save must succeed, "stamp" makes the write to the confessor
        // fail, and "foreign" uses a confessor of the other priest. Each is tried for a new
        // confession and for an edit.
        QTest::addColumn<QString>("fault"); // "", "stamp", "foreign"
        QTest::newRow("new") << false << "";
        QTest::newRow("edit") << true << "";
        QTest::newRow("new, stamp fails") << false << "stamp";
        QTest::newRow("edit, stamp fails") << true << "stamp";
        QTest::newRow("new, another priest's confessor") << false << "foreign";
        QTest::newRow("edit, another priest's confessor") << true << "foreign";
    }

    void saveAndStampIsOneWrite()
    {
        QFETCH(bool, editing);
        QFETCH(QString, fault);
        TempAppData appData;
        ConfessionFixture fx(appData);
        const qint64 priest = fx.addPriest("a@x.eg");
        const qint64 other = fx.addPriest("b@x.eg");
        const qint64 mina = fx.addConfessor(priest, "مينا");
        const qint64 theirs = fx.addConfessor(other, "بيشوي");
        // The row to edit. For a new confession it stays as a neighbour and fixes the next id as
        // id + 1.
        const qint64 id = fx.addConfession(mina, priest, "2025-06-01", "10:00", "pending", 20);
        // From here on any update of a confessor is aborted by the database. The confession's own
        // write would succeed, so only a shared transaction can leave both tables unchanged.
        if (fault == "stamp")
            fx.db().execute("CREATE TRIGGER refuse BEFORE UPDATE ON confessors "
                            "BEGIN SELECT RAISE(ABORT, 'no stamp'); END");
        // Taken after all preparation, so a difference later on can only come from the save.
        const Rows confessionsBefore = fx.db().query("SELECT * FROM confessions ORDER BY id");
        const Rows confessorsBefore = fx.db().query("SELECT * FROM confessors ORDER BY id");
        // Fixes the time that updated_at is expected to show.
        TestSupport::clock().setNow(DateTime::fromLocal(QDate(2025, 6, 2), QTime(8, 30)));
        QSignalSpy changes(&TestSupport::changes(), &DataChanges::changed);

        Confession c = sample();
        c.confessorId = fault == "foreign" ? theirs : mina;
        c.priestId = priest;
        // The 15:00 must be gone from the stamp, which is written as midnight of that day.
        c.confessionDate = DateTime::fromLocal(QDate(2025, 7, 20), QTime(15, 0));
        if (editing)
            c = c.copyWith(id);
        const auto saved = TestSupport::database().saveConfessionAndStampConfessor(c, priest);
        // Reset before the result is awaited, so the expected updated_at of 08:30 relies on the
        // time being taken when the save is called and not later while it runs.
        TestSupport::clock().reset();

        if (!fault.isEmpty()) {
            const QString error = failureOf(saved);
            QVERIFY(!error.isEmpty());
            if (fault == "stamp")
                QVERIFY2(error.contains("no stamp"), qPrintable(error));
            // Both tables are compared in full, as a failed save may leave neither a new
            // confession nor a half-changed one, nor a new stamp.
            QCOMPARE(fx.db().query("SELECT * FROM confessions ORDER BY id"), confessionsBefore);
            QCOMPARE(fx.db().query("SELECT * FROM confessors ORDER BY id"), confessorsBefore);
            // Lets pending events run, so that an announcement made in spite of the failure would
            // be caught.
            QTest::qWait(20);
            QVERIFY(changes.isEmpty());
            return;
        }
        const qint64 savedId = await(saved);
        QCOMPARE(savedId, editing ? id : id + 1);
        const Rows stored = fx.db().query("SELECT * FROM confessions ORDER BY id");
        QCOMPARE(stored.size(), editing ? 1 : 2);
        // Ordered by id, the last row is the saved one in both cases: the only row after an edit,
        // the second after an insert.
        QCOMPARE(stored.last(), c.copyWith(savedId).toRow());
        const Row confessor =
            fx.db().query("SELECT * FROM confessors WHERE id = ?", {mina}).first();
        QCOMPARE(confessor.value("last_confession_date").toString(),
                 QString("2025-07-20T00:00:00.000"));
        QCOMPARE(confessor.value("updated_at").toString(), QString("2025-06-02T08:30:00.000"));
        // Only the stamp changed on the confessor.
        Row expected = confessorsBefore.first();
        // Starts from the confessor as he was and takes over only the two columns checked above. A
        // change in any other column makes the comparison fail. Mina was added first, so he is the
        // first row.
        expected.insert("last_confession_date", confessor.value("last_confession_date"));
        expected.insert("updated_at", confessor.value("updated_at"));
        QCOMPARE(confessor, expected);
        QTRY_VERIFY(!changes.isEmpty());
        // The areas are collected over all signals, because the test does not fix whether both
        // come in one signal or in several.
        DataChanges::Areas seen;
        for (const auto &args : changes)
            seen |= args.at(0).value<DataChanges::Areas>();
        QVERIFY(seen.testFlag(DataChanges::Confessions));
        QVERIFY(seen.testFlag(DataChanges::Confessors));
    }
};

QTEST_GUILESS_MAIN(TestConfession)
#include "tst_confession.moc"
