// The spiritual-law screen without a window: the register beside the form, the
// form filled from the stored law, the row a save writes, the message and the
// exact link a send opens (caught by a URL handler, so no browser starts), and
// failures that say so while the form keeps what was typed.
// Logout touches the secure store: run inside the private keyring.
#include "confessor_fixture.h"
#include "models/confessor.h"
#include "opened_links.h"
#include "screen_messages.h"
#include "screens/confessors/confessor_list_model.h"
#include "screens/pastoral/spiritual_law_screen_state.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "signed_in_priest.h"
#include "test_context.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

using namespace TestSupport;

namespace {
// Names come back in the model's own order, so comparing with a list checks the sorting as well as
// who is shown.
QStringList namesOf(const ConfessorListModel *model)
{
    QStringList names;
    for (const Confessor &c : model->items())
        names.append(c.fullName);
    return names;
}

// The message as the priest's confessor receives it, piece by piece.
QString expectedMessage(const QString &name, const QString &hours, const QString &psalms,
                        const QString &jesus, const QString &oldT, const QString &newT,
                        const QString &book, const QString &fast, const QString &communion,
                        const QString &meeting, const QString &other)
{
    // The wording is spelled out here instead of being taken from lawMessage(), so a changed
    // heading, emoji or blank line fails the comparison. The arguments go in as they are: hours
    // must already be joined with " - ", and the switches given as "نعم" or "لا".
    QString m;
    m += QStringLiteral("ابني/ابنتي الغالي/ة\n");
    m += name;
    m += QStringLiteral("\n\nالقانون الروحي لهذا الأسبوع\n\n📖 صلوات الأجبية:\n");
    m += hours;
    m += QStringLiteral("\n\n📜 عدد المزامير:\n");
    m += psalms;
    m += QStringLiteral("\n\n🙏 صلاة يسوع:\n");
    m += jesus;
    m += QStringLiteral("\n\n📘 العهد القديم:\n");
    m += oldT;
    m += QStringLiteral("\n\n📗 العهد الجديد:\n");
    m += newT;
    m += QStringLiteral("\n\n📚 الكتاب الروحي:\n");
    m += book;
    m += QStringLiteral("\n\n✝️ صوم الأربعاء والجمعة:\n");
    m += fast;
    m += QStringLiteral("\n\n⛪ التناول:\n");
    m += communion;
    m += QStringLiteral("\n\n🏛 الاجتماع الأسبوعي:\n");
    m += meeting;
    m += QStringLiteral("\n\n📝 أنشطة أخرى:\n");
    m += other;
    m += QStringLiteral("\n\nالرب يبارك حياتك ويعطيك نمواً روحياً دائماً ❤️\n");
    return m;
}

// The text of a wa.me link's `text` key, decoded.
QString messageOf(const QUrl &link)
{
    // FullyDecoded turns the percent escapes back into text, which hides how the link was escaped.
    // Tests that care only about the wording use this; theLinkCarriesTheWholeLaw looks at the raw
    // bytes itself.
    return QUrlQuery(link).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
}
} // namespace

// Each test gets a fresh signed-in priest from init(), adds confessors, opens the screen state and
// drives it as the page would. Results are read from three sides: the state's properties and
// signals, the rows in the database file, and the links caught by OpenedLinks. The helpers below
// wait for the asynchronous work, so the tests read as straight steps.
class TestSpiritualLawScreen : public QObject {
    Q_OBJECT

    DatabaseService &db = TestSupport::database();
    // Filled by init() and dropped by cleanup(), so the helpers that use it or m_priest may run
    // only inside a test.
    std::unique_ptr<SignedInPriest> m_world;
    Priest m_priest;

    // A connection of its own to the same database file, going round `db`. Tests use it to read
    // what was really written, to plant rows the form would not produce, and to break tables
    // without the screen being told. The caller owns it; in `direct()->query(...)` it closes at
    // the end of the statement.
    std::unique_ptr<SqliteConnection> direct()
    {
        return openDirect(m_world->appData().databasePath());
    }

    // Returns the new confessor's id. The default number is one a link can be made from; tests
    // about the number itself pass their own.
    qint64 add(const QString &name, const QString &whatsapp = QStringLiteral("01012345678"))
    {
        Confessor c = sampleConfessor(m_priest.id.value(), name);
        c.whatsapp = whatsapp;
        return await(db.insertConfessor(c));
    }

    // The screen, opened once the register is shown.
    std::unique_ptr<SpiritualLawScreenState> open(int expectedCount)
    {
        // No parent is given, so the returned pointer is the only owner. `expectedCount` must be
        // the whole register, which means the confessors have to be added before this call.
        auto s = std::make_unique<SpiritualLawScreenState>(nullptr, m_world->collaborators());
        const bool shown = QTest::qWaitFor(
            [&] {
                return s->status() == ListStatus::Ready &&
                       s->confessors()->count() == expectedCount;
            },
            15000);
        // QVERIFY cannot be used in a function that returns a value, so a timeout only warns and
        // the screen is handed back as it is; the caller's own checks then fail.
        if (!shown)
            qWarning("the register was not shown");
        return s;
    }

    // True means that reading ended and `id` is selected, not that the law was read: after a
    // failed read it is still true, so a test that cares must ask lawReady() too. The wait works
    // only because select() raises lawLoading() before it returns; raised later, the wait would
    // end at once with the old form still showing.
    static bool pick(SpiritualLawScreenState &s, qint64 id)
    {
        s.select(id);
        return QTest::qWaitFor([&] { return !s.lawLoading(); }, 15000) && s.selectedId() == id;
    }

    // The values are picked to be awkward: the hours are chosen against the book's order, one text
    // holds "&" and "?", another a line break. Communion is left alone, so it stays off while the
    // other two switches are on. A misspelt name in setProperty would not fail here, it would only
    // add a dynamic property to the object.
    static void fillForm(SpiritualLawScreenState &s)
    {
        s.setHourChosen(QStringLiteral("النوم"), true);
        s.setHourChosen(QStringLiteral("باكر"), true);
        s.setProperty("psalms", QStringLiteral("5"));
        s.setProperty("jesusPrayer", QStringLiteral("100"));
        s.setProperty("oldTestament", QStringLiteral("سفر التكوين 1"));
        s.setProperty("newTestament", QStringLiteral("متى 5 & 6?"));
        s.setProperty("spiritualBook", QStringLiteral("بستان الرهبان"));
        s.setProperty("otherActivities", QStringLiteral("زيارة مريض\nخدمة"));
        s.setProperty("fastWedFri", true);
        s.setProperty("weeklyMeeting", true);
    }

    // True means that the screen is no longer busy, not that anything was stored: a refused or
    // failed save gives true as well. Tests must look at the message or at storedLaws() for the
    // outcome. It relies on saveLaw() raising busy() before it returns.
    static bool saved(SpiritualLawScreenState &s)
    {
        s.saveLaw();
        return QTest::qWaitFor([&] { return !s.busy(); }, 15000);
    }

    // All laws of all confessors, so a size of 1 also proves that no second row was left behind.
    Rows storedLaws()
    {
        return direct()->query(QStringLiteral("SELECT * FROM spiritual_laws ORDER BY id"));
    }

private slots:
    // Set once for the whole run; whatever one test could spoil for the next is set again in
    // init().
    void initTestCase()
    {
        setTimeZone("Africa/Cairo");
        useOwnSecureStore();
        OpenedLinks::install();
    }

    // The link catcher outlives a single test: aLinkThatCannotOpenSaysSo leaves it refusing, and
    // other tests leave links in it. Both are reset here because the tests count links from zero.
    void init()
    {
        m_world = std::make_unique<SignedInPriest>(std::nullopt, "p@example.com");
        m_priest = m_world->priest();
        OpenedLinks::setRefusing(false);
        OpenedLinks::clear();
    }

    // Qt Test calls this after a failed test too. The screen states are locals of the tests, so
    // they are gone before the world they were built on.
    void cleanup() { m_world.reset(); }

    // ---- the register --------------------------------------------------------

    void searchKeepsMatchingNames_data()
    {
        // The expected lists are in the order shown, which differs from the order in which the
        // test adds the names, so every row with several names checks the sorting too.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty: everybody") << "" << QStringList{"Mina Youssef", "بطرس", "مينا"};
        QTest::newRow("other letter case") << "mINA" << QStringList{"Mina Youssef"};
        QTest::newRow("part of an Arabic name") << "ين" << QStringList{"مينا"};
        QTest::newRow("nobody") << "xyz" << QStringList{};
        // The pickers' one rule: the first phone too (the same for all three here).
        QTest::newRow("phone digits") << "0101234" << QStringList{"Mina Youssef", "بطرس", "مينا"};
        // Spaces have to count as no text at all: no name holds two spaces in a row, so a search
        // for them as typed would show nobody.
        QTest::newRow("only spaces: everybody") << "  " << QStringList{"Mina Youssef", "بطرس", "مينا"};
    }

    void searchKeepsMatchingNames()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        add(QStringLiteral("مينا"));
        add(QStringLiteral("Mina Youssef"));
        add(QStringLiteral("بطرس"));
        auto s = open(3);
        // Nothing is waited for between this call and the comparison, so the filter has to act at
        // once on the names already loaded.
        s->setSearchText(text);
        QCOMPARE(namesOf(s->confessors()), shown);
    }

    // The stored texts inside the card's lines are isolated from the signs
    // before them.
    void theCardShowsTheConfessor_data()
    {
        // The whole map is compared, so a missing or an extra key fails as well. A line with
        // nothing to show keeps its key with an empty text. Dates are written without leading
        // zeros: 5 March 1990 is "1990-3-5".
        QTest::addColumn<bool>("married");
        QTest::addColumn<QVariantMap>("card");
        QTest::newRow("married, born, with a wife")
            << true
            << QVariantMap{{"initial", "م"},         {"name", "مينا يوسف"},
                           {"phone", "📞 \u206801012345678\u2069"}, {"whatsapp", "💬 \u2068010 1234\u2069"},
                           {"birth", "🎂 1990-3-5"},   {"marital", "💍 متزوج"},
                           {"wife", "👩 \u2068مريم\u2069"}};
        // For this row the test changes only the WhatsApp number, so the rest comes from
        // sampleConfessor: a new default there for the phone, the birth date or the marriage shows
        // up here.
        QTest::newRow("single, no birth date")
            << false
            << QVariantMap{{"initial", "م"},         {"name", "مينا يوسف"},
                           {"phone", "📞 \u206801012345678\u2069"}, {"whatsapp", "💬 \u2068010 1234\u2069"},
                           {"birth", ""},              {"marital", "👤 أعزب"},
                           {"wife", ""}};
    }

    void theCardShowsTheConfessor()
    {
        QFETCH(bool, married);
        QFETCH(QVariantMap, card);
        Confessor c = sampleConfessor(m_priest.id.value(), QStringLiteral("مينا يوسف"));
        c.whatsapp = QStringLiteral("010 1234");
        if (married) {
            c.maritalStatus = QStringLiteral("married");
            c.wifeName = QStringLiteral("مريم");
            c.birthDate = DateTime::fromLocal(QDate(1990, 3, 5));
        }
        const qint64 id = await(db.insertConfessor(c));
        auto s = open(1);
        // Before anyone is picked the card is an empty map, not a map of empty texts.
        QVERIFY(s->card().isEmpty());
        QVERIFY(pick(*s, id));
        QCOMPARE(s->card(), card);
    }

    void aDeletedConfessorIsNoLongerSelected()
    {
        const qint64 mina = add(QStringLiteral("مينا"));
        add(QStringLiteral("بطرس"));
        auto s = open(2);
        QVERIFY(pick(*s, mina));
        // Typed but never saved, so that clearing the form can be told from a form that was empty
        // anyway.
        s->setProperty("psalms", QStringLiteral("9"));
        // Deleted through the service and not through the screen, which has to learn of it by
        // itself.
        QCOMPARE(await(db.deleteConfessor(mina, m_priest.id.value())), 1);
        // The list follows the deletion some time later, hence the retrying comparison. The
        // selection is then checked without waiting, so it must be gone by the time the shorter
        // list shows.
        QTRY_COMPARE(s->confessors()->count(), 1);
        QVERIFY(!s->hasSelection());
        QCOMPARE(s->property("psalms").toString(), QString());
        // Nothing to save or send for nobody.
        s->saveLaw();
        s->sendLawWhatsApp();
        QVERIFY(!s->busy());
        QVERIFY(OpenedLinks::urls().isEmpty());
    }

    // ---- loading ---------------------------------------------------------------

    void theStoredLawFillsTheForm()
    {
        // Three cases in one register: مينا has a law with gaps, يوسف one with no hours, and بطرس
        // none.
        const qint64 mina = add(QStringLiteral("مينا"));
        const qint64 boutros = add(QStringLiteral("بطرس"));
        const qint64 youssef = add(QStringLiteral("يوسف"));
        // Written past the service to get NULLs and stray commas into the row. The hours
        // ",النوم,,باكر," split at the commas into five pieces, three of them empty, which leaves
        // النوم and باكر.
        auto conn = direct();
        // Empty pieces of the hours drop out; NULLs show as empty fields and
        // switches off; a stored 0 shows as "0".
        conn->execute(QStringLiteral(
                          "INSERT INTO spiritual_laws (confessor_id, priest_id, agpeya_prayers, "
                          "psalms_count, jesus_prayer, old_testament, new_testament, "
                          "spiritual_books, fast_wed_fri, communion, weekly_meeting, "
                          "other_activities) VALUES (?, ?, ',النوم,,باكر,', 0, NULL, 'تكوين', "
                          "NULL, 'كتاب', 1, NULL, 0, 'خدمة')"),
                      {mina, m_priest.id.value()});
        // The columns not named here take the table's defaults, and the form has to show those as
        // empty fields and switches that are off.
        conn->execute(QStringLiteral("INSERT INTO spiritual_laws (confessor_id, priest_id, "
                                     "agpeya_prayers, psalms_count) VALUES (?, ?, '', 12)"),
                      {youssef, m_priest.id.value()});
        auto s = open(3);

        QVERIFY(pick(*s, mina));
        // The order is the stored one; in the book's order باكر would come first.
        QCOMPARE(s->chosenHours(), (QStringList{"النوم", "باكر"}));
        // A stored 0 and a NULL must stay apart: psalms shows "0" while the Jesus prayer, stored
        // as NULL, shows nothing.
        QCOMPARE(s->property("psalms").toString(), QStringLiteral("0"));
        QCOMPARE(s->property("jesusPrayer").toString(), QString());
        QCOMPARE(s->property("oldTestament").toString(), QStringLiteral("تكوين"));
        QCOMPARE(s->property("newTestament").toString(), QString());
        QCOMPARE(s->property("spiritualBook").toString(), QStringLiteral("كتاب"));
        QCOMPARE(s->property("otherActivities").toString(), QStringLiteral("خدمة"));
        QCOMPARE(s->property("fastWedFri").toBool(), true);
        QCOMPARE(s->property("communion").toBool(), false);
        QCOMPARE(s->property("weeklyMeeting").toBool(), false);

        // An empty text of hours is no hour chosen.
        QVERIFY(pick(*s, youssef));
        QVERIFY(s->chosenHours().isEmpty());
        QCOMPARE(s->property("psalms").toString(), QStringLiteral("12"));
        QCOMPARE(s->property("oldTestament").toString(), QString());
        QCOMPARE(s->property("fastWedFri").toBool(), false);

        // Without a law: an empty form, whatever the former confessor's showed.
        QVERIFY(pick(*s, mina));
        // An unsaved change on top of the stored values: both kinds must vanish when بطرس is
        // picked.
        s->setProperty("communion", true);
        QVERIFY(pick(*s, boutros));
        QVERIFY(s->chosenHours().isEmpty());
        // The field's name is passed as the failure message, since the loop would otherwise not
        // tell which one was left filled.
        for (const char *field : {"psalms", "jesusPrayer", "oldTestament", "newTestament",
                                  "spiritualBook", "otherActivities"})
            QVERIFY2(s->property(field).toString().isEmpty(), field);
        for (const char *field : {"fastWedFri", "communion", "weeklyMeeting"})
            QVERIFY2(!s->property(field).toBool(), field);
    }

    // ---- saving ----------------------------------------------------------------

    void theChosenOrderIsKept()
    {
        const qint64 mina = add(QStringLiteral("مينا"));
        auto s = open(1);
        QVERIFY(pick(*s, mina));
        // The list grows to النوم, السادسة, باكر. Choosing النوم again changes nothing, السادسة is
        // then taken out, and the unknown الظهر is ignored, leaving النوم, باكر.
        s->setHourChosen(QStringLiteral("النوم"), true);
        s->setHourChosen(QStringLiteral("السادسة"), true);
        s->setHourChosen(QStringLiteral("باكر"), true);
        s->setHourChosen(QStringLiteral("النوم"), true); // already chosen: stays in place
        s->setHourChosen(QStringLiteral("السادسة"), false);
        s->setHourChosen(QStringLiteral("الظهر"), true); // not an hour of the book
        QCOMPARE(s->chosenHours(), (QStringList{"النوم", "باكر"}));
        // The chips themselves keep the book's order.
        QCOMPARE(s->hours(), (QStringList{"باكر", "الثالثة", "السادسة", "التاسعة", "الغروب",
                                          "النوم", "نصف الليل"}));

        QVERIFY(saved(*s));
        // The same two hours are joined in two ways: with a bare comma in the table, where loading
        // splits them again, and with " - " in the message.
        QCOMPARE(storedLaws().first().value(QStringLiteral("agpeya_prayers")).toString(),
                 QStringLiteral("النوم,باكر"));
        s->sendLawWhatsApp();
        QCOMPARE(OpenedLinks::urls().size(), 1);
        QVERIFY(messageOf(OpenedLinks::urls().first())
                    .contains(QStringLiteral("📖 صلوات الأجبية:\nالنوم - باكر\n\n")));
        // Loading again gives the same order back.
        QVERIFY(pick(*s, mina));
        QCOMPARE(s->chosenHours(), (QStringList{"النوم", "باكر"}));
    }

    void countsAreStoredAsNumbersAndSentAsTyped_data()
    {
        // Each text goes into both count fields. What can be read as a whole number is stored as
        // that number, anything else as 0, and no row expects an error.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("digits") << "33" << qint64(33);
        QTest::newRow("spaces around, a sign") << "  -4 " << qint64(-4);
        // The prefix makes it base 16: 1 × 16 + 15 = 31.
        QTest::newRow("hexadecimal") << "0x1F" << qint64(31);
        QTest::newRow("letters") << "عشرة" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        // Not cut down to 2: a text that is not a whole number counts as none.
        QTest::newRow("a fraction") << "2.5" << qint64(0);
        // One more than the largest signed 64-bit number, 9223372036854775807. It must give 0 and
        // neither wrap round nor stop at the largest value.
        QTest::newRow("past 64 bits") << "9223372036854775808" << qint64(0);
    }

    void countsAreStoredAsNumbersAndSentAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, stored);
        const qint64 mina = add(QStringLiteral("مينا"));
        auto s = open(1);
        QVERIFY(pick(*s, mina));
        s->setProperty("psalms", typed);
        s->setProperty("jesusPrayer", typed);
        QVERIFY(saved(*s));

        const Rows rows = storedLaws();
        QCOMPARE(rows.size(), 1);
        for (const char *column : {"psalms_count", "jesus_prayer"}) {
            const QVariant value = rows.first().value(QString::fromLatin1(column));
            // toLongLong() would also turn a stored text "33" into 33, so the type has to be
            // checked before the value.
            QVERIFY2(RowRead::isInteger(value), column);
            QCOMPARE(value.toLongLong(), stored);
        }
        s->sendLawWhatsApp();
        QCOMPARE(OpenedLinks::urls().size(), 1);
        const QString message = messageOf(OpenedLinks::urls().first());
        // The typed text is expected unchanged, spaces included: "  -4 " is stored as -4 yet sent
        // with its spaces, and "عشرة" is sent as the word although 0 is stored.
        QVERIFY(message.contains(QStringLiteral("📜 عدد المزامير:\n") + typed +
                                 QStringLiteral("\n\n🙏 صلاة يسوع:\n") + typed +
                                 QStringLiteral("\n\n📘")));
        // The form still shows what was typed.
        QCOMPARE(s->property("psalms").toString(), typed);
    }

    void savingTwiceLeavesOneRowOfTheLatestSave()
    {
        const qint64 mina = add(QStringLiteral("مينا"));
        auto s = open(1);
        QVERIFY(pick(*s, mina));
        QSignalSpy messages(s.get(), &ScreenState::message);

        // The first save gets a time of its own, a week before the second, so that a time left
        // over from it can be recognised in the final row.
        TestSupport::clock().setNow(DateTime::fromLocal(QDate(2025, 3, 1), QTime(10, 0), 123456));
        fillForm(*s);
        QVERIFY(saved(*s));
        QCOMPARE(lastMessage(messages).text, QStringLiteral("تم حفظ القانون الروحي بنجاح"));
        QCOMPARE(lastMessage(messages).color, ScreenState::kSuccess);

        TestSupport::clock().setNow(DateTime::fromLocal(QDate(2025, 3, 8), QTime(18, 4, 5), 0));
        // One switch goes on, one goes off and one hour is dropped, so the second save has to
        // overwrite in both directions and not merely add.
        s->setProperty("communion", true);
        s->setProperty("fastWedFri", false);
        s->setHourChosen(QStringLiteral("باكر"), false);
        QVERIFY(saved(*s));

        const Rows rows = storedLaws();
        QCOMPARE(rows.size(), 1);
        const Row &law = rows.first();
        // Both times are those of the second save: saving again does not keep the first
        // created_at, which would begin with 2025-03-01. Notes are stored as an empty text, not as
        // NULL.
        const QList<std::pair<const char *, QVariant>> expected = {
            {"confessor_id", mina},
            {"priest_id", m_priest.id.value()},
            {"agpeya_prayers", "النوم"},
            {"psalms_count", 5},
            {"jesus_prayer", 100},
            {"old_testament", "سفر التكوين 1"},
            {"new_testament", "متى 5 & 6?"},
            {"spiritual_books", "بستان الرهبان"},
            {"fast_wed_fri", 0},
            {"communion", 1},
            {"weekly_meeting", 1},
            {"other_activities", "زيارة مريض\nخدمة"},
            {"notes", ""},
            {"created_at", "2025-03-08T18:04:05.000"},
            {"updated_at", "2025-03-08T18:04:05.000"},
        };
        for (const auto &[column, value] : expected) {
            const QVariant actual = law.value(QString::fromLatin1(column));
            // A NULL turns into an empty text in toString() and would pass for the expected empty
            // notes, so it is ruled out first. Comparing as text then lets numbers of different
            // integer types match.
            QVERIFY2(!Row::isNullValue(actual), column);
            QCOMPARE(actual.toString(), value.toString());
        }
    }

    void aSaveWaitsForTheLawBeingRead()
    {
        // While the newly picked confessor's law is read, the form still holds
        // the former one's: saving it then would give him the other's law.
        const qint64 mina = add(QStringLiteral("مينا"));
        const qint64 boutros = add(QStringLiteral("بطرس"));
        auto s = open(2);
        QVERIFY(pick(*s, mina));
        fillForm(*s);
        // Keeps the database worker occupied, so the read started by select() cannot finish before
        // the calls below are made.
        holdDatabaseWorker(300);
        s->select(boutros);
        // Guards the test itself: had the law been read already, the save and the send would be
        // allowed and the checks below would mean something else.
        QVERIFY(s->lawLoading());
        s->saveLaw();
        s->sendLawWhatsApp();
        QVERIFY(!s->busy());
        QVERIFY(QTest::qWaitFor([&] { return !s->lawLoading(); }, 15000));
        // Looked at after the read has ended: the save was dropped, not put off until the form was
        // ready, and بطرس has no row with the other's law.
        QVERIFY(storedLaws().isEmpty());
        QVERIFY(OpenedLinks::urls().isEmpty());
        QVERIFY(s->chosenHours().isEmpty());
    }

    // The two rows fail at different depths: the first shows SQLite's own error text, the second a
    // refusal in the app's words. Both come after the same "خطأ: ".
    void aFailedSaveSaysSoAndKeepsTheForm_data()
    {
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the database refuses")
            << "DROP TABLE spiritual_laws"
            << "خطأ: no such table: spiritual_laws";
        QTest::newRow("the confessor is gone")
            << "DELETE FROM confessors"
            << "خطأ: Exception: لا يمكن حفظ القانون الروحي: المعترف غير موجود في سجل هذا الكاهن";
    }

    void aFailedSaveSaysSoAndKeepsTheForm()
    {
        QFETCH(QString, breakage);
        QFETCH(QString, shown);
        const qint64 mina = add(QStringLiteral("مينا"));
        auto s = open(1);
        QVERIFY(pick(*s, mina));
        fillForm(*s);
        // The message is built from the form, so this one text stands for the hours, the fields
        // and the switches together when it is compared after the failure.
        const QString before = s->lawMessage();
        // Done on a separate connection, so the screen hears nothing of it. That is why the
        // confessor stays selected even when his row is gone, unlike after db.deleteConfessor().
        direct()->execute(breakage);
        QSignalSpy messages(s.get(), &ScreenState::message);
        QVERIFY(saved(*s));

        QCOMPARE(messages.size(), 1);
        QCOMPARE(lastMessage(messages).text, shown);
        QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        QCOMPARE(s->lawMessage(), before);
        QVERIFY(s->hasSelection());
    }

    // A law that cannot be read leaves the form empty and closed to saving and
    // sending: what it held was the former confessor's law, and a save would
    // file it under the new one.
    void aFailedLoadLeavesNothingToFileUnderTheNewPick()
    {
        const qint64 mina = add(QStringLiteral("مينا"));
        const qint64 boutros = add(QStringLiteral("بطرس"));
        auto s = open(2);
        QVERIFY(pick(*s, mina));
        QVERIFY(s->lawReady());
        fillForm(*s);
        auto conn = direct();
        // Keeps the statement that created the table, so that the very same table can be made
        // again further down.
        const QString schema =
            conn->scalar(QStringLiteral(
                             "SELECT sql FROM sqlite_master WHERE name = 'spiritual_laws'"))
                .toString();
        QVERIFY(!schema.isEmpty());
        conn->execute(QStringLiteral("DROP TABLE spiritual_laws"));
        // Made before the pick, because the failed read reports its error while pick() waits.
        QSignalSpy messages(s.get(), &ScreenState::message);
        QVERIFY(pick(*s, boutros));

        QCOMPARE(messages.size(), 1);
        QCOMPARE(lastMessage(messages).text,
                 QStringLiteral("خطأ: no such table: spiritual_laws"));
        QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        QVERIFY(!s->lawReady());
        // Only the form is closed; the new confessor stays selected, so hasSelection() alone does
        // not allow a save. lawReady() has to hold as well.
        QCOMPARE(s->selectedId(), boutros);
        QVERIFY(s->chosenHours().isEmpty());
        for (const char *field : {"psalms", "jesusPrayer", "oldTestament", "newTestament",
                                  "spiritualBook", "otherActivities"})
            QVERIFY2(s->property(field).toString().isEmpty(), field);
        for (const char *field : {"fastWedFri", "communion", "weeklyMeeting"})
            QVERIFY2(!s->property(field).toBool(), field);
        QVERIFY(!s->lawMessage().contains(QStringLiteral("بستان الرهبان")));

        // The table is back: a save or a send now would reach it, yet neither
        // runs until his law has been read.
        conn->execute(schema);
        // Typing into the closed form does not open it: the stored law is still unknown, and
        // saving now could overwrite it.
        s->setProperty("psalms", QStringLiteral("7"));
        s->saveLaw();
        s->sendLawWhatsApp();
        QVERIFY(!s->busy());
        QVERIFY(OpenedLinks::urls().isEmpty());
        QVERIFY(storedLaws().isEmpty());
        // Still the single message of the failed read: the refused save and send say nothing.
        QCOMPARE(messages.size(), 1);

        // Picked again, his (empty) law is read, and from then on he has his own.
        QVERIFY(pick(*s, boutros));
        // Picking the confessor who is already selected must read again, otherwise a failed read
        // could not be repeated. That read also wipes the "7" typed while the form was closed.
        QVERIFY(s->lawReady());
        QVERIFY(s->property("psalms").toString().isEmpty());
        s->setProperty("psalms", QStringLiteral("7"));
        QVERIFY(saved(*s));
        const Rows rows = storedLaws();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("confessor_id")).toLongLong(), boutros);
        QCOMPARE(rows.first().value(QStringLiteral("psalms_count")).toLongLong(), 7);
        QCOMPARE(rows.first().value(QStringLiteral("agpeya_prayers")).toString(), QString());
    }

    void aLongerTextThanAFieldKeepsIsRefused()
    {
        const qint64 mina = add(QStringLiteral("مينا"));
        auto s = open(1);
        QVERIFY(pick(*s, mina));
        // One letter past the limit, the shortest text that has to be refused.
        s->setProperty("oldTestament", QString(SpiritualLawScreenState::kReadingMax + 1, u'ا'));
        QSignalSpy messages(s.get(), &ScreenState::message);
        // saved() is true although nothing is stored, as it only waits for the screen to be idle.
        // The text is refused as a whole and not cut to fit, so no row may appear.
        QVERIFY(saved(*s));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(lastMessage(messages).text,
                 TextInput::tooLongMessage(QStringLiteral("العهد القديم"),
                                           SpiritualLawScreenState::kReadingMax));
        QVERIFY(storedLaws().isEmpty());
    }

    // ---- sending ---------------------------------------------------------------

    void theLinkCarriesTheWholeLaw()
    {
        // The number keeps its inner space and hyphen; a leading 0 gets a 2.
        const qint64 mina = add(QStringLiteral("مينا يوسف"), QStringLiteral(" 010 123-4567 "));
        auto s = open(1);
        QVERIFY(pick(*s, mina));
        fillForm(*s);
        s->sendLawWhatsApp(); // unsaved: the form as it is
        QCOMPARE(OpenedLinks::urls().size(), 1);
        const QUrl link = OpenedLinks::urls().first();

        // Fast and meeting are "نعم" and communion is "لا", matching the switches that fillForm()
        // turns on and the one it leaves alone.
        const QString message = expectedMessage(
            QStringLiteral("مينا يوسف"), QStringLiteral("النوم - باكر"), QStringLiteral("5"),
            QStringLiteral("100"), QStringLiteral("سفر التكوين 1"), QStringLiteral("متى 5 & 6?"),
            QStringLiteral("بستان الرهبان"), QStringLiteral("نعم"), QStringLiteral("لا"),
            QStringLiteral("نعم"), QStringLiteral("زيارة مريض\nخدمة"));
        // The raw bytes are needed, because a decoded link would look the same with or without the
        // escapes. Of the number " 010 123-4567 " the outer spaces go and a 2 is put in front,
        // giving "2010 123-4567", whose inner space becomes %20.
        const QByteArray encoded = link.toEncoded();
        QVERIFY2(encoded.startsWith("https://wa.me/2010%20123-4567?text="), encoded.constData());
        // The 6 skips "?text=", leaving only the value of the key.
        const QByteArray query = encoded.mid(encoded.indexOf('?') + 6);
        // Nothing of the message is left bare: "&", "?", spaces and line breaks
        // are escaped, so the text arrives whole.
        for (const char *bare : {"&", "?", " ", "\n", "+"})
            QVERIFY2(!query.contains(bare), bare);
        QVERIFY(query.contains("%0A%0A%F0%9F%93%9C")); // the blank line before 📜
        QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(query)), message);
        QVERIFY(storedLaws().isEmpty()); // sending does not save
    }

    void noNumberOpensNothing()
    {
        // Only white space, so nothing is left once the ends are trimmed: this has to count as no
        // number and not give a link without one.
        const qint64 mina = add(QStringLiteral("مينا"), QStringLiteral(" \t "));
        auto s = open(1);
        QVERIFY(pick(*s, mina));
        QSignalSpy messages(s.get(), &ScreenState::message);
        s->sendLawWhatsApp();
        QVERIFY(OpenedLinks::urls().isEmpty());
        QCOMPARE(messages.size(), 1);
        QCOMPARE(lastMessage(messages).text, QStringLiteral("لا يوجد رقم واتساب"));
    }

    void aLinkThatCannotOpenSaysSo()
    {
        const qint64 mina = add(QStringLiteral("مينا"));
        auto s = open(1);
        QVERIFY(pick(*s, mina));
        // The number is a usable one, so the refusal by the URL handler is the only thing that can
        // go wrong here. init() turns it off again for the next test.
        OpenedLinks::setRefusing(true);
        // Both signals are watched, because this failure is told in a dialog with a title and a
        // text, and must not appear as a passing message too.
        QSignalSpy dialogs(s.get(), &ScreenState::infoRequested);
        QSignalSpy messages(s.get(), &ScreenState::message);
        s->sendLawWhatsApp();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs.first().at(0).toString(), QStringLiteral("تعذر فتح واتساب"));
        QCOMPARE(dialogs.first().at(1).toString(),
                 QStringLiteral("برجاء التأكد من تثبيت تطبيق واتساب على الجهاز"));
        QVERIFY(messages.isEmpty());
    }
};

// Provides the application object and runs the private slots. Since init() builds a new world for
// each test, a single one can also be run by giving its name on the command line.
QTEST_MAIN(TestSpiritualLawScreen)
#include "tst_spiritual_law_screen.moc"
