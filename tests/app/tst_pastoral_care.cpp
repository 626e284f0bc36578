// The follow-up list and today's birthdays without a window: who each tab keeps
// and in which colour, the birthday list following the register and the date,
// and the exact links the WhatsApp buttons open (recorded, never opened).
// Logout touches the secure store: run inside the private keyring.
#include "confessor_fixture.h"
#include "models/confessor.h"
#include "opened_links.h"
#include "providers/providers.h"
#include "screen_messages.h"
#include "screens/pastoral/birthdays_screen_state.h"
#include "screens/pastoral/followup_screen_state.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "signed_in_priest.h"
#include "test_context.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

using namespace TestSupport;

namespace {
// Reads the names from row 0 down, so comparing the result with a list checks the order as well as
// who is kept. An empty model gives an empty list. The model must have its own FullNameRole, as
// both list models used here do.
template <class Model> QStringList namesOf(const Model *model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->data(model->index(row), Model::FullNameRole).toString());
    return names;
}

// Runs the event loop until the status leaves Loading and gives false after 15 seconds, so callers
// wrap it in QVERIFY. Any other status ends the wait, Empty included.
template <class State> bool settled(const State &s)
{
    return QTest::qWaitFor([&s] { return s.status() != ListStatus::Loading; }, 15000);
}

// The message a link carries, decoded.
QString messageOf(const QUrl &url)
{
    // mid(5) drops "text=", so this holds only while text is the first and sole parameter. The
    // query is taken fully encoded so that the escapes are decoded once, here.
    return QUrl::fromPercentEncoding(url.query(QUrl::FullyEncoded).mid(5).toLatin1());
}

const QString kNoNumber = QStringLiteral("لا يوجد رقم واتساب لهذا المعترف");
} // namespace

// Each test, and each data row of a test, gets a fresh signed-in world from init() and loses it in
// cleanup(). The clock and the recorded links are shared by the whole run, so a test sets the
// clock itself when dates matter, and init() resets the links.
class TestPastoralCare : public QObject {
    Q_OBJECT

    DatabaseService &db = TestSupport::database();
    std::unique_ptr<SignedInPriest> m_world;
    Priest m_priest;
    // A second priest's id. Confessors stored under it must not reach the signed-in priest's
    // lists.
    qint64 m_other = 0;

    // A priestId of 0 means the signed-in priest, whose id is dereferenced, so init() must have
    // run. Leaving out last stores a confessor who never confessed.
    qint64 add(const QString &name, std::optional<DateTime> last = std::nullopt,
               std::optional<QDate> born = std::nullopt, qint64 priestId = 0)
    {
        Confessor c = sampleConfessor(priestId ? priestId : *m_priest.id, name);
        c.lastConfessionDate = last;
        // Without a date the sample confessor's own birthDate is left as it is.
        if (born)
            c.birthDate = DateTime::fromLocal(*born);
        return await(db.insertConfessor(c));
    }

private slots:
    // Runs once, before the first init(): the time zone has to be set before any local date is
    // built, and the store chosen before a priest signs in.
    void initTestCase()
    {
        // Cairo keeps summer time: whole days are elapsed 24-hour periods there.
        setTimeZone("Africa/Cairo");
        useOwnSecureStore();
        OpenedLinks::install();
    }

    // Runs before every data row too. A row that refuses links leaves that switched on, and links
    // recorded earlier would upset the tests that count them, so both are reset here.
    void init()
    {
        m_world = std::make_unique<SignedInPriest>(std::nullopt, "p@example.com");
        m_priest = m_world->priest();
        m_other = m_world->fixture().addPriest(QStringLiteral("o@example.com"));
        OpenedLinks::setRefusing(false);
        OpenedLinks::clear();
    }

    // The screens are locals of the test functions, so they are already gone when the world they
    // work with is destroyed.
    void cleanup() { m_world.reset(); }

    // ---- follow-up ---------------------------------------------------------

    void tabsKeepByWholeDaysAway_data()
    {
        // The expected names stand in display order: their first letters follow the alphabet, and
        // the rest tells the case, mostly the days away.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("names");
        // The register, by name: see tabsKeepByWholeDaysAway.
        QTest::newRow("الكل") << int(FollowupListModel::All)
                              << QStringList{"أ-40", "ب-41", "ت-60", "ث-61", "ج-غدا", "ح-صيفي",
                                             "خ-لم يعترف"};
        QTest::newRow("لم يعترف بعد") << int(FollowupListModel::NeverConfessed)
                                      << QStringList{"خ-لم يعترف"};
        // The limit is strict: 60 whole days stay out, 61 are in.
        QTest::newRow("أكثر من 60 يوم") << int(FollowupListModel::Over60Days)
                                        << QStringList{"ث-61"};
        // This tab also holds those past 60 days. Someone who never confessed has no day count and
        // is in neither of the two "more than" tabs.
        QTest::newRow("أكثر من 40 يوم") << int(FollowupListModel::Over40Days)
                                        << QStringList{"ب-41", "ت-60", "ث-61"};
    }
    // Every row stores the same eight people and changes only the tab, so each limit is tried
    // against all of them.
    void tabsKeepByWholeDaysAway()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, names);
        const DateTime now = DateTime::fromLocal(QDate(2025, 5, 20), QTime(12, 0));
        TestSupport::clock().setNow(now);
        // Counts in elapsed seconds, not calendar days, and scales them to microseconds. A
        // negative argument gives a moment in the future.
        const auto ago = [&now](qint64 seconds) {
            return DateTime::fromMicrosecondsSinceEpoch(now.microsecondsSinceEpoch() -
                                                        seconds * 1000000);
        };
        constexpr qint64 day = 86400;
        add("أ-40", ago(41 * day - 1));   // 40 full days and nearly another
        add("ب-41", ago(41 * day));       // 41 to the second
        // The five hours over are dropped: this is 60 days, not more than 60.
        add("ت-60", ago(60 * day + 5 * 3600));
        add("ث-61", ago(61 * day));
        add("ج-غدا", ago(-day));          // a date in the future
        // 41 calendar days back, across the change to summer time on 25 April:
        // one hour short of 41 elapsed days.
        add("ح-صيفي", DateTime::fromLocal(QDate(2025, 4, 9), QTime(12, 0)));
        add("خ-لم يعترف");
        // At 90 days he would appear in both "more than" tabs, and under "all", if the list were
        // not limited to the signed-in priest.
        add("د-غريب", ago(90 * day), std::nullopt, m_other); // another priest's

        FollowupScreenState s(nullptr, m_world->collaborators());
        // Attached before loading ends, so it also checks the model's signals while the first rows
        // arrive and the tab changes.
        QAbstractItemModelTester tester(s.confessors());
        QVERIFY(settled(s));
        s.setFilter(filter);
        QCOMPARE(s.filter(), filter);
        QCOMPARE(namesOf(s.confessors()), names);
        QCOMPARE(s.status(), ListStatus::Ready);

        // Days and colour of every card shown.
        const QHash<QString, QVariant> days{{"أ-40", 40}, {"ب-41", 41},     {"ت-60", 60},
                                            {"ث-61", 61}, {"ج-غدا", -1},    {"ح-صيفي", 40},
                                            {"خ-لم يعترف", QVariant()}};
        // 41 to 60 days give Away40 and 61 gives Away60; 40 or fewer, a future date and no date at
        // all are Recent. The summer-time case is 41 × 24 − 1 = 983 hours, which is 40 whole days,
        // hence Recent.
        const QHash<QString, int> standing{
            {"أ-40", FollowupListModel::Recent},  {"ب-41", FollowupListModel::Away40},
            {"ت-60", FollowupListModel::Away40},  {"ث-61", FollowupListModel::Away60},
            {"ج-غدا", FollowupListModel::Recent}, {"ح-صيفي", FollowupListModel::Recent},
            {"خ-لم يعترف", FollowupListModel::Recent}};
        const FollowupListModel *m = s.confessors();
        // The loop relies on the names compared above: with no rows it would check nothing, and an
        // unknown name would be compared with a default value.
        for (int row = 0; row < m->rowCount(); ++row) {
            const QString name = m->data(m->index(row), FollowupListModel::FullNameRole).toString();
            QCOMPARE(m->data(m->index(row), FollowupListModel::DaysRole), days.value(name));
            QCOMPARE(m->data(m->index(row), FollowupListModel::StandingRole).toInt(),
                     standing.value(name));
            QCOMPARE(m->data(m->index(row), FollowupListModel::NeverConfessedRole).toBool(),
                     name == QStringLiteral("خ-لم يعترف"));
        }
    }

    // A tab that keeps nobody is the empty view; the list follows the register
    // without being asked, and a tab reads nothing from the database.
    void emptyTabAndFollowingTheRegister()
    {
        TestSupport::clock().setNow(DateTime::fromLocal(QDate(2025, 5, 20), QTime(12, 0)));
        // 19 days before the clock's date, so only the "all" tab, filter 0, keeps him.
        add("مينا", DateTime::fromLocal(QDate(2025, 5, 1), QTime(9, 0)));
        FollowupScreenState s(nullptr, m_world->collaborators());
        QVERIFY(settled(s));
        Provider *source = m_world->providers().confessorsProvider();
        // Created after the first load has settled, so that reading is not counted.
        QSignalSpy readings(source, &Provider::readingStarted);

        // Going to 0 and back to 3 shows the status turning Ready and then Empty again. It ends on
        // 3 so that the next insert lands while an empty tab is open.
        for (int filter : {1, 2, 3, 0, 3}) {
            s.setFilter(filter);
            QCOMPARE(s.status(), filter == 0 ? ListStatus::Ready
                                             : ListStatus::Empty);
        }
        QCOMPARE(readings.count(), 0);

        add("بطرس", DateTime::fromLocal(QDate(2025, 3, 1), QTime(9, 0)));
        // 1 March is 80 days back, so he enters the open tab, while the first confessor stays out.
        // The check is retried because the list is updated through the event loop.
        QTRY_COMPARE(namesOf(s.confessors()), QStringList{QStringLiteral("بطرس")});
        QCOMPARE(s.status(), ListStatus::Ready);
        // One insert costs exactly one new reading.
        QCOMPARE(readings.count(), 1);
    }

    // ---- birthdays -----------------------------------------------------------

    void birthdaysFollowTheRegisterAndTheDate()
    {
        // Ten seconds before midnight, so the 20-second step below lands at 00:00:10 on the 16th.
        TestSupport::clock().setNow(DateTime::fromLocal(QDate(2025, 3, 15), QTime(23, 59, 50)));
        add("يوسف", std::nullopt, QDate(1990, 3, 15));
        add("مرقس", std::nullopt, QDate(1990, 3, 16));
        add("ماريا", std::nullopt, QDate(1990, 3, 15), m_other);
        // Providers that look at the date every 20 ms.
        Providers quick(TestSupport::database(), TestSupport::auth(), nullptr, 20);
        // Only the providers are swapped in this copy. It holds a plain pointer to quick, which is
        // declared before the screen and so outlives it.
        ScreenCollaborators with = m_world->collaborators();
        with.providers = &quick;

        BirthdaysScreenState s(nullptr, with);
        QAbstractItemModelTester tester(s.confessors());
        QVERIFY(settled(s));
        // Day and month decide, not the year; the other priest's confessor born the same day is
        // left out.
        QCOMPARE(namesOf(s.confessors()), QStringList{QStringLiteral("يوسف")});
        QCOMPARE(s.confessors()->data(s.confessors()->index(0), BirthdayListModel::BirthdayRole)
                     .toString(),
                 QStringLiteral("15/3"));

        // Added today, born today: listed by name without reopening the screen.
        add("بطرس", std::nullopt, QDate(2004, 3, 15));
        // The extra parentheses keep the macro from splitting the list at its comma.
        QTRY_COMPARE(namesOf(s.confessors()),
                     (QStringList{QStringLiteral("بطرس"), QStringLiteral("يوسف")}));

        // Past midnight: the next day's.
        TestSupport::clock().advanceSeconds(20);
        QTRY_COMPARE(namesOf(s.confessors()), QStringList{QStringLiteral("مرقس")});

        // Nobody the day after: the empty view.
        TestSupport::clock().advanceSeconds(86400);
        QTRY_COMPARE(s.status(), ListStatus::Empty);
    }

    // ---- the WhatsApp buttons --------------------------------------------------

    void buttonsOpenTheExactLinks_data()
    {
        QTest::addColumn<bool>("birthday");
        QTest::addColumn<QString>("whatsapp");
        QTest::addColumn<QString>("path");
        // The separators go and the leading 0 gives way to 20: 010 1234-5678 becomes 201012345678.
        // A number already written with +20 loses only the plus and the separators.
        QTest::newRow("reminder, groups") << false << "010 1234-5678" << "/201012345678";
        QTest::newRow("reminder, +20") << false << "+20 10 1234 5678" << "/201012345678";
        QTest::newRow("greeting, groups") << true << "010-1234 5678" << "/201012345678";
        QTest::newRow("greeting, +20") << true << "+20 10-1234-5678" << "/201012345678";
    }
    void buttonsOpenTheExactLinks()
    {
        QFETCH(bool, birthday);
        QFETCH(QString, whatsapp);
        QFETCH(QString, path);
        const QString name = QStringLiteral("مينا يوسف");
        const QString text =
            birthday
                ? QStringLiteral("🎉 كل سنة وأنت طيب يا مينا يوسف\n\nفي هذا اليوم المميز أتمنى "
                                 "لك سنة مباركة مليئة بالسلام والفرح والنجاح.\n\nليمنحك الله "
                                 "نعمة وحكمة وقوة في كل خطوات حياتك، ويحفظك في رعايته دائمًا."
                                 "\n\nأصلي أن تكون هذه السنة سبب بركة وتعزية ونمو روحي لك.\n\n"
                                 "🎂 عيد ميلاد سعيد\n🙏 الرب يبارك حياتك ويحفظك دائمًا\n\n"
                                 "محبتي وصلواتي\n")
                : QStringLiteral("ابني/ابنتي الغالي/ة مينا يوسف\n\nافتقدتك كثيرًا حبيبي "
                                 "الغالي\n\nأرجوك حاول تحجز الاعتراف في أقرب وقت\n\nأتمنى تكون "
                                 "بخير وفي سلام دائم\n\nصلِّ من أجلي ومن أجل الكنيسة\n\nالرب "
                                 "يبارك حياتك دائمًا\n");

        FollowupScreenState followup(nullptr, m_world->collaborators());
        BirthdaysScreenState birthdays(nullptr, m_world->collaborators());
        // The cast gives both branches one common type, so the spies below can watch whichever
        // screen is under test.
        ScreenState &screen = birthday ? static_cast<ScreenState &>(birthdays) : followup;
        QSignalSpy messages(&screen, &ScreenState::message);
        QSignalSpy dialogs(&screen, &ScreenState::infoRequested);
        if (birthday)
            birthdays.openBirthdayWhatsApp(name, whatsapp);
        else
            followup.openWhatsApp(name, whatsapp);

        // Checked without waiting: the link must be recorded by the time the call returns.
        QCOMPARE(OpenedLinks::urls().size(), 1);
        const QUrl url = OpenedLinks::urls().first();
        QCOMPARE(url.scheme() + "://" + url.host() + url.path(QUrl::FullyEncoded),
                 "https://wa.me" + path);
        QCOMPARE(messageOf(url), text);
        // The link's very bytes: the message as UTF-8, every byte escaped but
        // letters, digits and - _ . ! ~ * ' ( ). Line breaks travel as %0A.
        QCOMPARE(url.toEncoded(), "https://wa.me" + path.toUtf8() + "?text=" +
                                      QUrl::toPercentEncoding(text, "!*'()"));
        QVERIFY(url.toEncoded().contains("%0A%0A"));
        // A plus could be read as a literal plus or as a space, so the spaces in the message must
        // travel as %20.
        QVERIFY(!url.toEncoded().contains('+'));
        // Unicode normalisation would put the kasra first, so this fails if the text is normalised
        // on its way into the link.
        if (!birthday) // "صلِّ": the shadda (U+0651) before the kasra (U+0650)
            QVERIFY(url.toEncoded().contains("%D8%B5%D9%84%D9%91%D9%90"));
        // Opening a link successfully shows neither the bar nor the dialog.
        QCOMPARE(messages.count(), 0);
        QCOMPARE(dialogs.count(), 0);
    }

    // No number: the bar and nothing opened. A link the system cannot open: the
    // dialog, for both screens.
    void emptyNumbersAndFailuresAreShown_data()
    {
        QTest::addColumn<bool>("birthday");
        QTest::addColumn<QString>("whatsapp");
        QTest::addColumn<bool>("refuse");
        // Spaces and a tab count as no number at all.
        QTest::newRow("reminder, blank") << false << " \t " << false;
        QTest::newRow("greeting, empty") << true << "" << false;
        // The number is a usable one, so the refusal alone causes the failure.
        QTest::newRow("reminder, refused") << false << "01012345678" << true;
        QTest::newRow("greeting, refused") << true << "01012345678" << true;
    }
    void emptyNumbersAndFailuresAreShown()
    {
        QFETCH(bool, birthday);
        QFETCH(QString, whatsapp);
        QFETCH(bool, refuse);
        OpenedLinks::setRefusing(refuse);
        FollowupScreenState followup(nullptr, m_world->collaborators());
        BirthdaysScreenState birthdays(nullptr, m_world->collaborators());
        ScreenState &screen = birthday ? static_cast<ScreenState &>(birthdays) : followup;
        QSignalSpy messages(&screen, &ScreenState::message);
        QSignalSpy dialogs(&screen, &ScreenState::infoRequested);
        if (birthday)
            birthdays.openBirthdayWhatsApp(QStringLiteral("مينا"), whatsapp);
        else
            followup.openWhatsApp(QStringLiteral("مينا"), whatsapp);

        QVERIFY(OpenedLinks::urls().isEmpty());
        // Each failure uses one channel only: a refused link raises the dialog and no bar, a
        // missing number the bar and no dialog.
        if (refuse) {
            QCOMPARE(messages.count(), 0);
            QCOMPARE(dialogs.count(), 1);
            QCOMPARE(dialogs.first().at(0).toString(), QStringLiteral("تعذر فتح واتساب"));
            QCOMPARE(dialogs.first().at(1).toString(),
                     QStringLiteral("برجاء التأكد من تثبيت تطبيق واتساب على الجهاز"));
        } else {
            QCOMPARE(dialogs.count(), 0);
            QCOMPARE(messages.count(), 1);
            QCOMPARE(lastMessage(messages).text, kNoNumber);
            QCOMPARE(lastMessage(messages).ms, 4000);
        }
    }
};

// The class is declared in this source file, so its generated moc code has to be included after
// it.
QTEST_MAIN(TestPastoralCare)
#include "tst_pastoral_care.moc"
