// The confession form without a window, on a real file with a pinned clock: what
// a save writes and when it refuses, the clash check that follows the duration
// field, the quick notes, the alerts shown for a picked confessor, and a save
// that cannot run twice or leave half of itself behind.
// Logout touches the secure store: run inside the private keyring.
#include "confession_fixture.h"
#include "confessor_fixture.h"
#include "models/confession.h"
#include "providers/providers.h"
#include "screen_messages.h"
#include "screens/confessions/record_confession_screen_state.h"
#include "services/auth_service.h"
#include "services/booking_rules.h"
#include "services/database_service.h"
#include "services/secure_storage_service.h"
#include "signed_in_priest.h"
#include "test_context.h"
#include "test_support.h"
#include "utils/clock.h"
#include "utils/text_input.h"

#include <QSignalSpy>
#include <QtTest>

using namespace TestSupport;

namespace {
// Builds the instant from local wall-clock time, so its meaning depends on the zone that
// initTestCase sets. Leaving out the hour and minute gives midnight.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0)
{
    return DateTime::fromLocal(QDate(y, mo, d), QTime(h, mi));
}

// The day the clock is pinned to in init(), as the ISO text the confession_date column holds. The
// two must move together, or a form opened for "today" is no longer on the clock's day.
const QString kToday = QStringLiteral("2025-03-10");

// The whole refusal text for a clash, compared character for character: the line break belongs to
// it, and the free time comes last with nothing after it.
QString conflictText(const QString &next)
{
    return QStringLiteral("يوجد تضارب في الموعد.\nأول وقت متاح: ") + next;
}
} // namespace

// QtTest calls init() and cleanup() around each test function and around each data row, so every
// row starts with a fresh signed-in priest and two confessors without history. Tests may change
// the clock, the tables or the triggers without undoing it for the next one.
class TestRecordConfession : public QObject {
    Q_OBJECT

    std::unique_ptr<SignedInPriest> m_world;
    // Borrowed from m_world, so it is valid only between init() and cleanup().
    ConfessionFixture *m_fx = nullptr;
    qint64 m_priest = 0;
    qint64 m_confessor = 0; // the one the form records for
    qint64 m_other = 0;     // another confessor of the same priest

    // The fixed order by id lets a test take the whole table before an action and compare it with
    // the table afterwards, as failedStampLeavesNoConfession does.
    Rows confessions()
    {
        return m_fx->db().query(QStringLiteral("SELECT * FROM confessions ORDER BY id"));
    }
    Rows confessionsOf(qint64 confessorId)
    {
        return m_fx->db().query(
            QStringLiteral("SELECT * FROM confessions WHERE confessor_id = ? ORDER BY id"),
            {confessorId});
    }
    // NULL until a save stamps the confessor, which is how the refusal tests prove that nothing
    // was written outside the confessions table either.
    QVariant lastConfessionDate(qint64 confessorId)
    {
        return m_fx->db().scalar(
            QStringLiteral("SELECT last_confession_date FROM confessors WHERE id = ?"),
            {confessorId});
    }

    // A form for a new confession of m_confessor on `date`, opened and settled.
    std::unique_ptr<RecordConfessionScreenState> newForm(const QString &date = kToday)
    {
        // The date and confessor are given before open(). setConfessorId presets the person as a
        // caller of the form would; it is not a pick, so the booking answer, late badge and visit
        // alert stay unset until a test calls pickConfessor.
        auto s = std::make_unique<RecordConfessionScreenState>(nullptr, m_world->collaborators());
        s->setDate(date);
        s->setConfessorId(m_confessor);
        s->open();
        settle(*s);
        return s;
    }

    // Opens the form on a stored confession, read back through Confession::fromRow. The id must
    // exist, since the first row is taken unchecked. The form gets its date apart from the row, so
    // a booking on another day needs that day passed as well.
    std::unique_ptr<RecordConfessionScreenState> editForm(qint64 confessionId,
                                                          const QString &date = kToday)
    {
        const Rows rows = m_fx->db().query(QStringLiteral("SELECT * FROM confessions WHERE id = ?"),
                                           {confessionId});
        auto s = std::make_unique<RecordConfessionScreenState>(nullptr, m_world->collaborators());
        s->setDate(date);
        s->setConfession(QVariant::fromValue(Confession::fromRow(rows.first())));
        s->open();
        settle(*s);
        return s;
    }

    // The register has arrived and every question asked so far is answered.
    static void settle(RecordConfessionScreenState &s)
    {
        // A timeout here marks the test as failed but returns from settle() only; the test that
        // called it carries on to its next line.
        QVERIFY(QTest::qWaitFor(
            [&s] { return s.pickerStatus() != ListStatus::Loading; }, 15000));
        // An empty job queued on the database worker ends after the questions queued before it, so
        // waiting for it waits for them. Their answers still have to reach the form through the
        // event loop, hence the processEvents calls that follow.
        await(TestSupport::workerWatch().occupy(TestSupport::database(), [] {}));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        // Set once before any test builds a DateTime, because at() and the expected timestamps are
        // all local time.
        setTimeZone("Africa/Cairo");
        useOwnSecureStore();
    }

    void init()
    {
        // Nine o'clock is the time a save sees unless a test moves the clock; the updated_at
        // expected in pendingBookingNextMonthStampsThatDay comes from here.
        m_world = std::make_unique<SignedInPriest>(at(2025, 3, 10, 9, 0), "p@example.com");
        m_fx = &m_world->fixture();
        m_priest = m_world->id();
        m_confessor = m_fx->addConfessor(m_priest, QStringLiteral("مينا"));
        m_other = m_fx->addConfessor(m_priest, QStringLiteral("مارينا"));
    }

    // Runs after a failed test too. The forms are locals of the tests, so they are gone before the
    // world whose collaborators they use is destroyed here.
    void cleanup()
    {
        m_fx = nullptr;
        m_world.reset();
    }

    // ---- opening ---------------------------------------------------------

    void opensNewAndEdit()
    {
        // Moved before the form is built, since a new form takes its starting time from the clock.
        // Five past nine shows both halves of the format: the hour stays "9" while the minute is
        // "05".
        TestSupport::clock().setNow(at(2025, 3, 10, 9, 5));
        auto fresh = newForm();
        QCOMPARE(fresh->title(), QStringLiteral("تسجيل اعتراف جديد"));
        QCOMPARE(fresh->saveText(), QStringLiteral("حفظ الاعتراف"));
        QCOMPARE(fresh->timeText(), QStringLiteral("9:05")); // the hour is not padded
        QCOMPARE(fresh->status(), QStringLiteral("completed"));
        QCOMPARE(fresh->spiritualState(), QStringLiteral("good"));
        QCOMPARE(fresh->confessorId(), m_confessor);
        QVERIFY(!fresh->hasBookingResult()); // nothing before a pick in the form
        QCOMPARE(fresh->lateLevel(), 0);
        QCOMPARE(fresh->confessors()->count(), 2);

        // Each value differs from what a new form starts with (missed, not completed; the other
        // confessor; another day), so a form that ignored the row could not pass.
        const qint64 id =
            m_fx->addConfession(m_other, m_priest, "2025-03-12", "16:07", "missed", 45);
        // Fills the columns that the addConfession call above does not give.
        m_fx->db().execute(
            QStringLiteral("UPDATE confessions SET spiritual_state = 'difficult', "
                           "confession_notes = 'n', advice_given = 'a' WHERE id = ?"),
            {id});
        auto edit = editForm(id, QStringLiteral("2025-03-12"));
        QCOMPARE(edit->title(), QStringLiteral("تعديل الاعتراف"));
        QCOMPARE(edit->saveText(), QStringLiteral("تحديث"));
        QCOMPARE(edit->confessorId(), m_other);
        QCOMPARE(edit->timeText(), QStringLiteral("16:07"));
        QCOMPARE(edit->status(), QStringLiteral("missed"));
        QCOMPARE(edit->spiritualState(), QStringLiteral("difficult"));
        QCOMPARE(edit->duration(), QStringLiteral("45"));
        QCOMPARE(edit->notes(), QStringLiteral("n"));
        QCOMPARE(edit->advice(), QStringLiteral("a"));
        QCOMPARE(edit->date(), QStringLiteral("2025-03-12"));
        // The stored note is shown as text only; loading it selects no chip.
        QVERIFY(edit->selectedQuickNotes().isEmpty());
    }

    // ---- the duration and the clash check ---------------------------------

    // Another confession 10:15-10:45. An empty or unreadable duration counts as 15
    // minutes: from 10:00 the new one ends where the other starts; from 10:01 it
    // runs into it.
    void durationCountsFifteenWhenEmptyOrUnreadable_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<int>("minute");
        QTest::addColumn<bool>("conflict");
        QTest::newRow("empty at 10:00") << "" << 0 << false;
        QTest::newRow("empty at 10:01") << "" << 1 << true;
        QTest::newRow("letters at 10:00") << "abc" << 0 << false;
        QTest::newRow("letters at 10:01") << "abc" << 1 << true;
        // Shows that a readable number is used as it is: 10:00 plus 16 minutes ends at 10:16, one
        // minute into the booking at 10:15.
        QTest::newRow("16 minutes at 10:00") << "16" << 0 << true;
    }

    void durationCountsFifteenWhenEmptyOrUnreadable()
    {
        QFETCH(QString, duration);
        QFETCH(int, minute);
        QFETCH(bool, conflict);
        m_fx->addConfession(m_other, m_priest, kToday, "10:15", "pending", 30);
        auto s = newForm();
        QSignalSpy checked(s.get(), &RecordConfessionScreenState::conflictChecked);
        // Typed first so that the empty row is a real change of the field, as when the user clears
        // it, and not a repeat of the value it already had.
        s->setDuration(QStringLiteral("5"));
        s->setDuration(duration);
        s->setTime(10, minute);
        // Waits for a first answer, then settles, so that the state read below belongs to the last
        // of the three changes and not to an earlier one.
        QTRY_VERIFY(!checked.isEmpty());
        settle(*s);
        QCOMPARE(s->hasConflict(), conflict);
        // The other confession starts at 10:15 and lasts 30 minutes, so the first free time is
        // 10:45.
        if (conflict)
            QCOMPARE(s->nextAvailable(), QStringLiteral("10:45"));
    }

    void emptyDurationIsStoredAsNull()
    {
        // Placed where the assumed 15 minutes end: 10:00 to 10:15 only touches it, so the save
        // goes through. The 15 serves the clash check alone and must not reach the row, where an
        // unknown duration stays NULL.
        m_fx->addConfession(m_other, m_priest, kToday, "10:15", "pending", 30);
        auto s = newForm();
        s->setTime(10, 0);
        QSignalSpy closes(s.get(), &ScreenState::closeRequested);
        s->saveConfession();
        QTRY_COMPARE(closes.count(), 1);
        const Rows mine = confessionsOf(m_confessor);
        QCOMPARE(mine.size(), 1);
        QVERIFY(Row::isNullValue(mine.first().value("duration")));
        QCOMPARE(mine.first().value("confession_time").toString(), QStringLiteral("10:00"));
        QCOMPARE(mine.first().value("confession_date").toString(), kToday);
    }

    // Letters are tolerated by the clash check, which counts them as 15 minutes, but not by the
    // save. The refusal comes as a failure message quoting the text, not through bookingRefused,
    // which carries booking refusals.
    void durationOfLettersRefusesAndWritesNothing()
    {
        auto s = newForm();
        s->setTime(11, 0);
        s->setDuration(QStringLiteral("abc"));
        QSignalSpy messages(s.get(), &ScreenState::message);
        QSignalSpy closes(s.get(), &ScreenState::closeRequested);
        QSignalSpy refusals(s.get(), &RecordConfessionScreenState::bookingRefused);
        s->saveConfession();
        // saving() must drop again after a refusal, or the form could not be corrected and saved.
        QTRY_VERIFY(!s->saving());
        QCOMPARE(messages.count(), 1);
        QVERIFY2(lastMessage(messages).text.startsWith(QStringLiteral("خطأ: ")),
                 qPrintable(lastMessage(messages).text));
        QVERIFY(lastMessage(messages).text.contains(QStringLiteral("abc")));
        QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        QCOMPARE(refusals.count(), 0);
        QCOMPARE(closes.count(), 0);
        QVERIFY(confessions().isEmpty());
        QVERIFY(Row::isNullValue(lastConfessionDate(m_confessor)));
    }

    void conflictShowsTheNextFreeTimeAndWritesNothing()
    {
        // Taken from 10:00 to 10:30, while the form asks for 10:15 to 10:35. They overlap, and the
        // next free time is the end of the first, 10:30.
        m_fx->addConfession(m_other, m_priest, kToday, "10:00", "completed", 30);
        auto s = newForm();
        s->setTime(10, 15);
        s->setDuration(QStringLiteral("20"));
        settle(*s);
        QVERIFY(s->hasConflict());
        QCOMPARE(s->nextAvailable(), QStringLiteral("10:30"));

        QSignalSpy refusals(s.get(), &RecordConfessionScreenState::bookingRefused);
        QSignalSpy closes(s.get(), &ScreenState::closeRequested);
        s->saveConfession();
        QTRY_COMPARE(refusals.count(), 1);
        QCOMPARE(refusals.last().at(0).toString(), conflictText(QStringLiteral("10:30")));
        // The form stays open and usable after the refusal, which the second half of this test
        // relies on.
        QVERIFY(!s->saving());
        QCOMPARE(closes.count(), 0);
        QCOMPARE(confessions().size(), 1);

        // Moved past the other one: the alert goes and the save goes through.
        s->setTime(10, 30);
        settle(*s);
        QVERIFY(!s->hasConflict());
        s->saveConfession();
        QTRY_COMPARE(closes.count(), 1);
        QCOMPARE(confessionsOf(m_confessor).size(), 1);
    }

    // A clash that appears after the last keystroke (a booking made elsewhere) is
    // still caught: the save asks again.
    void saveChecksTheClashAgain()
    {
        auto s = newForm();
        s->setTime(10, 0);
        s->setDuration(QStringLiteral("30"));
        settle(*s);
        QVERIFY(!s->hasConflict());
        // Written straight to the table after the form got its clear answer, so the form cannot
        // know of it. It runs from 10:20 to 10:30, inside the form's 10:00 to 10:30.
        m_fx->addConfession(m_other, m_priest, kToday, "10:20", "pending", 10);
        QSignalSpy refusals(s.get(), &RecordConfessionScreenState::bookingRefused);
        s->saveConfession();
        QTRY_COMPARE(refusals.count(), 1);
        QCOMPARE(refusals.last().at(0).toString(), conflictText(QStringLiteral("10:30")));
        // The check made by the save also updates the alert on the form, so the dialog and the
        // form agree.
        QVERIFY(s->hasConflict());
        QCOMPARE(confessionsOf(m_confessor).size(), 0);
    }

    // Keystrokes faster than the database: only the last question's answer counts.
    void onlyTheLatestClashAnswerIsKept()
    {
        m_fx->addConfession(m_other, m_priest, kToday, "10:40", "pending", 10);
        auto s = newForm();
        s->setTime(10, 0);
        // setTime above asked a question of its own. A single signal at the end means that its
        // answer was dropped along with those for 5 and 50 minutes.
        QSignalSpy checked(s.get(), &RecordConfessionScreenState::conflictChecked);
        // Keeps the worker busy so that the questions pile up unanswered. From 10:00 they end at
        // 10:05, 10:50 and 10:30; only the middle one runs into the booking at 10:40, so keeping
        // that stale answer would show a false clash.
        holdDatabaseWorker(300);
        s->setDuration(QStringLiteral("5"));
        s->setDuration(QStringLiteral("50")); // clashes with 10:40
        s->setDuration(QStringLiteral("30")); // does not
        QVERIFY(checked.isEmpty());           // the interface did not wait
        QTRY_COMPARE(checked.count(), 1);
        // Gives overtaken answers time to arrive, then counts again: they must stay silent and not
        // merely come late.
        settle(*s);
        QCOMPARE(checked.count(), 1);
        QVERIFY(!s->hasConflict());
    }

    // ---- the booking rule of the form --------------------------------------

    void formRuleRefusalsReachTheDialog_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("refusal");
        // A missed confession on the same day is enough to refuse, not only a completed one.
        QTest::newRow("same day") << kToday << "missed" << BookingRules::kSameDay;
        QTest::newRow("pending in 10 days") << "2025-03-20"
                                            << "pending" << BookingRules::kPendingNear;
        QTest::newRow("completed 5 days before") << "2025-03-05"
                                                 << "completed" << BookingRules::kCooldown;
    }

    // The expected texts come from the BookingRules constants, so this checks which rule answered
    // and by which signal, not the wording.
    void formRuleRefusalsReachTheDialog()
    {
        QFETCH(QString, date);
        QFETCH(QString, status);
        QFETCH(QString, refusal);
        // The earlier confession belongs to the same person and is at 18:00, hours away from the
        // form's 11:00. Even on the same day the times do not clash, so the refusal can only come
        // from the rule about days.
        m_fx->addConfession(m_confessor, m_priest, date, "18:00", status, 30);
        auto s = newForm();
        s->setTime(11, 0);
        QSignalSpy refusals(s.get(), &RecordConfessionScreenState::bookingRefused);
        QSignalSpy messages(s.get(), &ScreenState::message);
        QSignalSpy closes(s.get(), &ScreenState::closeRequested);
        s->saveConfession();
        QTRY_COMPARE(refusals.count(), 1);
        QCOMPARE(refusals.last().at(0).toString(), refusal);
        QVERIFY(!s->saving());
        // A refusal by rule goes out through bookingRefused alone; a message as well would tell
        // the user twice.
        QCOMPARE(messages.count(), 0);
        QCOMPARE(closes.count(), 0);
        QCOMPARE(confessions().size(), 1);
        QVERIFY(Row::isNullValue(lastConfessionDate(m_confessor)));
    }

    void noConfessorChosen()
    {
        // Built by hand because newForm() presets a confessor.
        auto s = std::make_unique<RecordConfessionScreenState>(nullptr, m_world->collaborators());
        s->setDate(kToday);
        s->open();
        settle(*s);
        QSignalSpy messages(s.get(), &ScreenState::message);
        s->saveConfession();
        // Counted without waiting: a missing confessor is refused inside saveConfession itself,
        // before any answer from the database is needed.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(lastMessage(messages).text, QStringLiteral("اختر معترف"));
        QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        QVERIFY(!s->saving());
    }

    // The pick-time answer is a warning only: a pending booking long ago refuses
    // the pick, but the form's rule lets today's save through.
    void pickTimeRefusalDoesNotStopTheSave()
    {
        // Forty days before the pinned day and still pending. Compare the "pending in 10 days" row
        // of formRuleRefusalsReachTheDialog, where a pending booking ahead does stop the save.
        m_fx->addConfession(m_confessor, m_priest, "2025-01-29", "10:00", "pending", 30);
        auto s = newForm();
        s->pickConfessor(m_confessor);
        settle(*s);
        QVERIFY(s->hasBookingResult());
        QCOMPARE(s->bookingType(), QStringLiteral("pending"));
        QCOMPARE(s->bookingMessage(), QStringLiteral("لديك حجز اعتراف بالفعل"));
        QSignalSpy closes(s.get(), &ScreenState::closeRequested);
        s->saveConfession();
        QTRY_COMPARE(closes.count(), 1);
        // A successful save closes with true; cancel closes with an invalid value, so whoever
        // opened the form can tell them apart.
        QCOMPARE(closes.last().at(0), QVariant(true));
        QCOMPARE(confessionsOf(m_confessor).size(), 2);
    }

    // ---- quick notes ---------------------------------------------------------

    void quickNotesJoinInTheOrderSelected()
    {
        auto s = newForm();
        const QStringList chips = s->quickNotes();
        QCOMPARE(chips.size(), 5);
        // The heart ends with an invisible variation selector, spelled out here because an editor
        // can drop it unseen. Chips are stored as note text, so the exact characters matter.
        QCOMPARE(chips.at(2), QStringLiteral("بحاجة متابعة ❤") + QChar(0xFE0F));
        s->setNotes(QStringLiteral("typed before"));

        // Each toggle rebuilds the notes from the selected chips. Taking the first chip out and
        // putting it back moves it to the end, because the order is that of selection and not that
        // of the chip list.
        s->toggleQuickNote(chips.at(0));
        QCOMPARE(s->notes(), chips.at(0)); // what was typed is replaced
        s->toggleQuickNote(chips.at(3));
        QCOMPARE(s->notes(), QStringLiteral("هادئ 😊 • محتاج تشجيع 🙏"));
        s->toggleQuickNote(chips.at(0));
        QCOMPARE(s->notes(), QStringLiteral("محتاج تشجيع 🙏"));
        s->toggleQuickNote(chips.at(0)); // back in, now after the fourth
        QCOMPARE(s->notes(), chips.at(3) + QStringLiteral(" • ") + chips.at(0));
        QCOMPARE(s->selectedQuickNotes(), (QStringList{chips.at(3), chips.at(0)}));
        s->toggleQuickNote(chips.at(3));
        s->toggleQuickNote(chips.at(0));
        // With no chip left the notes are empty; the text typed before the first chip does not
        // come back.
        QCOMPARE(s->notes(), QString());

        s->toggleQuickNote(chips.at(1));
        s->setTime(12, 0);
        QSignalSpy closes(s.get(), &ScreenState::closeRequested);
        s->saveConfession();
        QTRY_COMPARE(closes.count(), 1);
        QCOMPARE(confessionsOf(m_confessor).first().value("confession_notes").toString(),
                 chips.at(1));
        // Advice that was not filled in is stored as NULL, not as an empty string.
        QVERIFY(Row::isNullValue(confessionsOf(m_confessor).first().value("advice_given")));
    }

    // A long paste is refused whole, naming its field; a text at the limit is kept
    // whole, to its last character.
    void notesAndAdviceOverTheLimitAreRefusedNotCut_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("advice");
        QTest::addColumn<QString>("refusal"); // empty: saved as typed
        const int max = TextInput::kNotesMax;
        // The emoji takes two UTF-16 units in a QString, so max - 2 letters plus the emoji come to
        // exactly max.
        const QString atLimit = QString(max - 2, QLatin1Char('x')) + QStringLiteral("🙏");
        QTest::newRow("notes one over") << QString(max + 1, QLatin1Char('x')) << QString()
                                        << TextInput::tooLongMessage(QStringLiteral("الملاحظات"), max);
        // Here max - 1 letters plus the two units make max + 1, and the limit falls between the
        // halves of the emoji. Cutting at the limit would leave half a character, which is why the
        // text has to be refused.
        QTest::newRow("advice ends past the limit in an emoji")
            << QString() << QString(max - 1, QLatin1Char('y')) + QStringLiteral("🙏")
            << TextInput::tooLongMessage(QStringLiteral("النصائح"), max);
        QTest::newRow("both at the limit") << atLimit << atLimit << QString();
    }

    void notesAndAdviceOverTheLimitAreRefusedNotCut()
    {
        QFETCH(QString, notes);
        QFETCH(QString, advice);
        QFETCH(QString, refusal);
        auto s = newForm();
        s->setTime(11, 0);
        s->setNotes(notes);
        s->setAdvice(advice);
        // The setter keeps an overlong text whole; the limit is applied only at the save.
        QCOMPARE(s->notes(), notes);
        QSignalSpy messages(s.get(), &ScreenState::message);
        QSignalSpy closes(s.get(), &ScreenState::closeRequested);
        s->saveConfession();
        // An empty refusal marks the row that must be saved; the others must leave the form filled
        // and the table empty.
        if (!refusal.isEmpty()) {
            QTRY_VERIFY(!s->saving());
            QCOMPARE(messages.count(), 1);
            QCOMPARE(lastMessage(messages).text, refusal);
            QCOMPARE(closes.count(), 0);
            QVERIFY(confessions().isEmpty());
            QCOMPARE(s->notes(), notes); // nothing lost from the form
            return;
        }
        QTRY_COMPARE(closes.count(), 1);
        const Row row = confessionsOf(m_confessor).first();
        QCOMPARE(row.value("confession_notes").toString(), notes);
        QCOMPARE(row.value("advice_given").toString(), advice);
    }

    // ---- alerts for a picked confessor ---------------------------------------

    void lateBadgeAndVisitAlert_data()
    {
        QTest::addColumn<int>("completedDaysAgo"); // -1: none
        QTest::addColumn<int>("missed");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("visit");
        // The levels begin at 40, 60 and 90 days, so the rows sit on those edges and just below
        // the first two. The visit alert is separate: it needs two missed confessions, whatever
        // the level.
        QTest::newRow("39 days") << 39 << 0 << 0 << "" << false;
        QTest::newRow("40 days") << 40 << 0 << 1 << "📅 يحتاج اعتراف قريب (40 يوم)" << false;
        QTest::newRow("59 days") << 59 << 1 << 1 << "📅 يحتاج اعتراف قريب (59 يوم)" << false;
        QTest::newRow("60 days") << 60 << 0 << 2 << "⚠ متأخر عن الاعتراف (60 يوم)" << false;
        QTest::newRow("65 days, two missed")
            << 65 << 2 << 2 << "⚠ متأخر عن الاعتراف (65 يوم)" << true;
        QTest::newRow("90 days") << 90 << 0 << 3 << "🔥 متأخر جدًا عن الاعتراف (90 يوم)" << false;
        // Without a completed confession there is nothing to count days from, so the level stays 0
        // and no text is shown.
        QTest::newRow("only one missed") << -1 << 1 << 0 << "" << false;
        QTest::newRow("only two missed") << -1 << 2 << 0 << "" << true;
    }

    void lateBadgeAndVisitAlert()
    {
        QFETCH(int, completedDaysAgo);
        QFETCH(int, missed);
        QFETCH(int, level);
        QFETCH(QString, text);
        QFETCH(bool, visit);
        const QDate today(2025, 3, 10);
        if (completedDaysAgo >= 0) {
            m_fx->addConfession(m_other, m_priest,
                                today.addDays(-completedDaysAgo).toString(Qt::ISODate), "10:00",
                                "completed", 30);
            // An older completed one never counts over the latest.
            m_fx->addConfession(m_other, m_priest,
                                today.addDays(-completedDaysAgo - 200).toString(Qt::ISODate),
                                "10:00", "completed", 30);
        }
        // Three hundred days back and further: missed confessions count towards the visit alert
        // however old they are, and they do not change the day count of the late badge.
        for (int i = 0; i < missed; ++i)
            m_fx->addConfession(m_other, m_priest,
                                today.addDays(-300 - 30 * i).toString(Qt::ISODate), "10:00",
                                "missed", 30);
        // Another priest's confessions of the same person are not his to count.
        const qint64 otherPriest = m_fx->addPriest(QStringLiteral("q@example.com"));
        // If these were counted, the completed one nine days ago would clear the badge in the rows
        // from 40 days on, and the two missed ones would raise the visit alert in the rows that
        // expect none.
        for (int i = 0; i < 3; ++i)
            m_fx->addConfession(m_other, otherPriest, "2025-03-0" + QString::number(i + 1), "10:00",
                                i == 0 ? "completed" : "missed", 30);

        TestSupport::clock().setNow(at(2025, 3, 10, 23, 30)); // late in the day: still whole days
        auto s = newForm();
        s->pickConfessor(m_other);
        settle(*s);
        QCOMPARE(s->confessorId(), m_other);
        QCOMPARE(s->lateLevel(), level);
        QCOMPARE(s->lateText(), text);
        QCOMPARE(s->needsVisit(), visit);
        if (visit)
            QCOMPARE(s->visitText(), QStringLiteral("⚠ يحتاج افتقاد — لم يحضر أكثر من مرة"));
        // The pick also asks whether this person may book, and that answer arrives whether or not
        // there is an alert.
        QVERIFY(s->hasBookingResult());
    }

    // A later pick's answers replace an earlier one's.
    void laterPickWins()
    {
        // This history gives the first pick the highest late level (129 days) and a visit alert,
        // while the second person has none. Anything left over from the first pick would therefore
        // show in the checks below.
        m_fx->addConfession(m_other, m_priest, "2024-11-01", "10:00", "completed", 30);
        m_fx->addConfession(m_other, m_priest, "2024-10-01", "10:00", "missed", 30);
        m_fx->addConfession(m_other, m_priest, "2024-09-01", "10:00", "missed", 30);
        auto s = newForm();
        s->pickConfessor(m_other);
        s->pickConfessor(m_confessor);
        settle(*s);
        QCOMPARE(s->confessorId(), m_confessor);
        QCOMPARE(s->lateLevel(), 0);
        QVERIFY(!s->needsVisit());
        QCOMPARE(s->bookingType(), QStringLiteral("allowed"));
    }

    void pickerSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // A search of spaces alone counts as no search, and the full list comes sorted by name,
        // with the Latin one ahead of the Arabic ones.
        QTest::newRow("two spaces show all") << "  " << QStringList{"Mina", "مارينا", "مينا"};
        QTest::newRow("case ignored") << "MIN" << QStringList{"Mina"};
        QTest::newRow("phone as typed") << "0155" << QStringList{"Mina"};
        QTest::newRow("nothing") << "zz" << QStringList{};
    }

    void pickerSearch()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        // Added before the form opens, because the form searches the register it loaded at that
        // point.
        const qint64 mina = m_fx->addConfessor(m_priest, QStringLiteral("Mina"));
        m_fx->db().execute(
            QStringLiteral("UPDATE confessors SET phone1 = '01550000000' WHERE id = ?"), {mina});
        auto s = newForm();
        s->setSearchText(text);
        QStringList shown;
        // Read straight after setSearchText with no settling: the filter works on the loaded list
        // and does not wait for the database.
        for (const Confessor &c : s->confessors()->items())
            shown.append(c.fullName);
        QCOMPARE(shown, names);
    }

    // ---- writing -------------------------------------------------------------

    void unchangedEditOfTheOnlyConfessionSaves()
    {
        const qint64 id =
            m_fx->addConfession(m_confessor, m_priest, kToday, "10:00", "completed", 30);
        // The day rule has to leave this row out as well, or the confession would be refused for
        // being on its own day.
        auto s = editForm(id);
        QVERIFY(!s->hasConflict()); // its own row is left out of the check
        // Moved between opening and saving so that created_at below shows which moment is used: an
        // edit writes the time of the save into it, while the id and the confession's own time
        // stay.
        TestSupport::clock().setNow(at(2025, 3, 10, 11, 0));
        QSignalSpy closes(s.get(), &ScreenState::closeRequested);
        QSignalSpy messages(s.get(), &ScreenState::message);
        QSignalSpy refusals(s.get(), &RecordConfessionScreenState::bookingRefused);
        s->saveConfession();
        QTRY_COMPARE(closes.count(), 1);
        QCOMPARE(closes.last().at(0), QVariant(true));
        QCOMPARE(refusals.count(), 0);
        QCOMPARE(lastMessage(messages).text, QStringLiteral("✅ تم حفظ الاعتراف بنجاح"));
        QCOMPARE(lastMessage(messages).color, ScreenState::kSuccess);
        QCOMPARE(lastMessage(messages).ms, 4000);
        const Rows rows = confessions();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("id").toLongLong(), id);
        QCOMPARE(rows.first().value("confession_time").toString(), QStringLiteral("10:00"));
        QCOMPARE(rows.first().value("duration").toLongLong(), 30);
        QCOMPARE(rows.first().value("created_at").toString(),
                 QStringLiteral("2025-03-10T11:00:00.000"));
        // The stamp is the day of the confession at midnight, not the 10:00 of the row or the
        // 11:00 of the save.
        QCOMPARE(lastConfessionDate(m_confessor).toString(),
                 QStringLiteral("2025-03-10T00:00:00.000"));
    }

    void pendingBookingNextMonthStampsThatDay()
    {
        auto s = newForm(QStringLiteral("2025-04-15"));
        s->setStatus(QStringLiteral("pending"));
        s->setSpiritualState(QStringLiteral("medium"));
        // Stored below as "09:05": the column pads the hour although the form shows it unpadded.
        s->setTime(9, 5);
        s->setDuration(QStringLiteral("25"));
        s->setAdvice(QStringLiteral("صلاة"));
        QSignalSpy closes(s.get(), &ScreenState::closeRequested);
        s->saveConfession();
        QTRY_COMPARE(closes.count(), 1);
        const Rows rows = confessionsOf(m_confessor);
        QCOMPARE(rows.size(), 1);
        const Row &row = rows.first();
        QCOMPARE(row.value("confession_date").toString(), QStringLiteral("2025-04-15"));
        QCOMPARE(row.value("confession_time").toString(), QStringLiteral("09:05"));
        QCOMPARE(row.value("duration").toLongLong(), 25);
        QCOMPARE(row.value("status").toString(), QStringLiteral("pending"));
        QCOMPARE(row.value("spiritual_state").toString(), QStringLiteral("medium"));
        QVERIFY(Row::isNullValue(row.value("confession_notes")));
        QCOMPARE(row.value("advice_given").toString(), QStringLiteral("صلاة"));
        QCOMPARE(row.value("priest_id").toLongLong(), m_priest);
        // The stamp follows the date of the confession even when it is pending and still ahead,
        // while updated_at below takes the clock's time.
        QCOMPARE(lastConfessionDate(m_confessor).toString(),
                 QStringLiteral("2025-04-15T00:00:00.000"));
        QCOMPARE(m_fx->db()
                     .scalar(QStringLiteral("SELECT updated_at FROM confessors WHERE id = ?"),
                             {m_confessor})
                     .toString(),
                 QStringLiteral("2025-03-10T09:00:00.000"));
        // The stamp touches the chosen confessor only.
        QVERIFY(Row::isNullValue(lastConfessionDate(m_other)));
    }

    void failedStampLeavesNoConfession_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("new") << false;
        QTest::newRow("edit") << true;
    }

    void failedStampLeavesNoConfession()
    {
        QFETCH(bool, editing);
        const qint64 id =
            editing ? m_fx->addConfession(m_confessor, m_priest, kToday, "10:00", "pending", 30)
                    : 0;
        // Taken after the row to edit exists, so one comparison serves both cases: empty for the
        // new form, the untouched booking for the edit.
        const Rows before = confessions();
        // Makes the update of the confessor fail inside SQLite. Saving the confession and stamping
        // the confessor must succeed or fail together, so this one error has to undo both. Opening
        // the form only reads confessors, so it is not affected.
        m_fx->db().execute(QStringLiteral("CREATE TRIGGER refuse_stamp BEFORE UPDATE ON confessors "
                                          "BEGIN SELECT RAISE(ABORT, 'stamp refused'); END"));
        auto s = editing ? editForm(id) : newForm();
        // The time and the status both differ from the stored 10:00 and pending, so a
        // half-finished edit would show in the comparison.
        s->setTime(14, 0);
        s->setStatus(QStringLiteral("completed"));
        QSignalSpy messages(s.get(), &ScreenState::message);
        QSignalSpy closes(s.get(), &ScreenState::closeRequested);
        s->saveConfession();
        QTRY_VERIFY(!s->saving());
        QCOMPARE(closes.count(), 0);
        QCOMPARE(messages.count(), 1);
        QVERIFY(lastMessage(messages).text.startsWith(QStringLiteral("خطأ: ")));
        QVERIFY(lastMessage(messages).text.contains(QStringLiteral("stamp refused")));
        QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        QCOMPARE(confessions(), before); // neither the new row nor the edit
        QVERIFY(Row::isNullValue(lastConfessionDate(m_confessor)));

        // With the fault gone the same form saves.
        m_fx->db().execute(QStringLiteral("DROP TRIGGER refuse_stamp"));
        // The failed attempt must leave the form ready for another. One row at 14:00 is expected
        // in both cases: inserted by the new form, or changed in place by the edit.
        s->saveConfession();
        QTRY_COMPARE(closes.count(), 1);
        QCOMPARE(confessionsOf(m_confessor).size(), 1);
        QCOMPARE(confessionsOf(m_confessor).first().value("confession_time").toString(),
                 QStringLiteral("14:00"));
    }

    void doublePressSavesOnce()
    {
        auto s = newForm();
        s->setTime(12, 0);
        QSignalSpy closes(s.get(), &ScreenState::closeRequested);
        QSignalSpy refusals(s.get(), &RecordConfessionScreenState::bookingRefused);
        QSignalSpy saving(s.get(), &RecordConfessionScreenState::savingChanged);
        // Holds the first save at its database checks, so the later presses arrive while it is
        // still undecided.
        holdDatabaseWorker(200);
        s->saveConfession();
        QVERIFY(s->saving()); // unavailable from the first press, checks included
        s->saveConfession();
        // Lets the event loop run between presses, so the third one is also tested after pending
        // events have been handled, not only within the same call.
        QTest::qWait(50);
        s->saveConfession();
        QTRY_COMPARE(closes.count(), 1);
        // Time for a stray second save to finish and close again before the counts are taken.
        QTest::qWait(100);
        QCOMPARE(closes.count(), 1);
        QCOMPARE(refusals.count(), 0); // a second write would meet the first's day
        QCOMPARE(confessionsOf(m_confessor).size(), 1);
        QCOMPARE(saving.count(), 1); // on at the first press, and stays on as it closes
    }

    void cancelClosesWithoutAnAnswer()
    {
        auto s = newForm();
        s->setDuration(QStringLiteral("30"));
        QSignalSpy closes(s.get(), &ScreenState::closeRequested);
        s->cancel();
        QCOMPARE(closes.count(), 1);
        // The invalid value means no answer, unlike the true of a save.
        QVERIFY(!closes.last().at(0).isValid());
        // A write started by cancel would run on the worker, so it gets time to show before the
        // table is read.
        QTest::qWait(50);
        QVERIFY(confessions().isEmpty());
    }
};

// Supplies main() with an application object, whose event loop delivers the answers the tests wait
// for. The moc file is included after it because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(TestRecordConfession)
#include "tst_record_confession.moc"
