// The statistics screen and the bookings calendar without a window: the bars'
// figures and spoken texts against a small register, the drifting list's lines,
// the month grid (first weekday, month lengths), the day list opened on a date,
// the reminder's link and the printout read back from its PDF.
// Logout touches the secure store: run inside the private keyring.
#include "confession_fixture.h"
#include "config/app_routes.h"
#include "config/my_app.h"
#include "models/confession.h"
#include "models/year_statistics.h"
#include "opened_links.h"
#include "providers/providers.h"
#include "screens/calendar/calendar_screen_state.h"
#include "screens/calendar/month_grid.h"
#include "screens/confessions/day_confessions_screen_state.h"
#include "screens/pastoral/followup_screen_state.h"
#include "screens/statistics/statistics_screen_state.h"
#include "screens/statistics/year_texts.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "test_context.h"
#include "signed_in_priest.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestSupport;

// Receives the files the application asks the system to open.
class FileCatcher : public QObject {
    Q_OBJECT
public:
    // Filled by the slot below and emptied in init, so a test finds just the files opened during
    // its own run.
    QList<QUrl> opened;
public slots:
    // Called by name through QDesktopServices::setUrlHandler, which is given the string "open":
    // renaming the slot or changing its single QUrl argument breaks the link without a compile
    // error.
    void open(const QUrl &url) { opened.append(url); }
};

namespace {
// Worked examples, as the screens must say them word for word.
const QString kMonthExample = QStringLiteral("نوفمبر 2026: 34 مكتمل، 3 لم يحضر، 5 قيد الانتظار");
// Its first word also serves gridStartsOnSaturday as the expected name of the first weekday
// column.
const QString kDayExample = QStringLiteral("السبت 12 ديسمبر: 4 اعترافات");
// The figures match a confessor with completed confessions 49, 70 and 91 days ago: both gaps are
// 21 days and the last visit is 49 days back.
const QString kDriftExample = QStringLiteral("آخر اعتراف منذ 49 يوم — عادةً كل 21 يوم");

// Extracts the text by running pdftotext. A failure comes back as text rather than as an empty
// string, so the check that searches the result prints the cause.
QString pdfText(const QString &path)
{
    QProcess p;
    // The lone dash sends the text to standard output instead of a file beside the PDF.
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(p.errorString());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text as compared: compatibility forms, no spaces or direction marks. The
// extractor also moves vowel marks within a word and mirrors brackets, which
// the comparison leaves out.
QString flat(const QString &text)
{
    // The text is normalised before it is filtered. Form KC turns the presentation forms of Arabic
    // letters into the plain ones and joins a letter with its hamza, so the hamza survives as part
    // of the letter while loose vowel marks are dropped below. Both sides of a comparison must go
    // through this function.
    QString out;
    for (const QChar ch : text.normalized(QString::NormalizationForm_KC)) {
        // The range 202A to 202E holds the embedding and override marks, 200E and 200F the
        // left-to-right and right-to-left marks. They steer display and carry no text.
        if (ch.isSpace() || (ch.unicode() >= 0x202A && ch.unicode() <= 0x202E) ||
            ch.unicode() == 0x200E || ch.unicode() == 0x200F || ch.category() == QChar::Mark_NonSpacing ||
            ch == QLatin1Char('(') || ch == QLatin1Char(')'))
            continue;
        out.append(ch);
    }
    return out;
}

// Waits up to 15 seconds while the event loop runs, so that answers from the database can arrive.
// An empty or failed load counts as settled too, hence the separate check of the status in the
// tests.
template <class State> bool settled(const State &s)
{
    return QTest::qWaitFor([&s] { return s.status() != ListStatus::Loading; }, 15000);
}

// The bars and the drifting list have separate statuses, and one may finish before the other.
// Waiting for both lets a test read either part without a race.
bool yearSettled(const StatisticsScreenState &s)
{
    return QTest::qWaitFor(
        [&s] {
            return s.yearStatus() != ListStatus::Loading &&
                   s.driftingStatus() != ListStatus::Loading;
        },
        15000);
}
} // namespace

class TestYearScreens : public QObject {
    Q_OBJECT

    DatabaseService &service = TestSupport::database();
    // Made anew by init for each test and dropped by cleanup. The screen states are locals of the
    // test functions, so they are gone before the world they work with.
    std::unique_ptr<SignedInPriest> m_world;
    // Holds the config folder and the Downloads path of one test, so that a printout cannot land
    // in the real Downloads folder or be counted by the next test.
    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_savedConfigHome;
    FileCatcher m_files;
    // The signed-in priest, whose register the screens show. Rows of m_other are there to prove
    // that they stay out.
    qint64 m_priest = 0;
    qint64 m_other = 0;

    // Reads m_world, so it may be called only between init and cleanup.
    ScreenCollaborators with() const
    {
        return m_world->collaborators();
    }

    // Gives the path only: init names this folder in user-dirs.dirs but creates no more than the
    // config folder.
    QString downloads() const { return m_home->filePath(QStringLiteral("Downloads")); }

    // Adds one booking at 10:00 and returns its id. A priest of 0 means the signed-in one, and an
    // empty state leaves the column as the fixture wrote it.
    qint64 book(qint64 confessor, const QString &date, const QString &status,
                const QString &state = {}, qint64 priest = 0)
    {
        const qint64 id = m_world->fixture().addConfession(confessor, priest ? priest : m_priest, date,
                                              QStringLiteral("10:00"), status);
        // The state is set by a second statement, after the row has its id.
        if (!state.isEmpty())
            m_world->fixture().db().execute(QStringLiteral("UPDATE confessions SET spiritual_state = ? WHERE id = ?"),
                               {state, id});
        return id;
    }

    // A confessor whose completed confessions lie `daysAgo` days before today.
    qint64 withCompleted(const QString &name, const QList<int> &daysAgo)
    {
        const qint64 c = m_world->fixture().addConfessor(m_priest, name);
        // Taken from the test clock in local time, the same today the screens count from. With 14
        // December 2026 as today, 49 days ago is 26 October.
        const QDate today = TestSupport::clock().now().toLocal().date();
        for (int d : daysAgo)
            book(c, today.addDays(-d).toString(Qt::ISODate), QStringLiteral("completed"));
        return c;
    }

    // Confessions around the month boundaries of the twelve months shown
    // (January to December 2026), and rows that must stay out.
    void bookTheYear()
    {
        // The rows give January a total of 1, November 5 and December 1. The other nine months
        // stay empty and must still appear as bars.
        const qint64 c = m_world->fixture().addConfessor(m_priest, QStringLiteral("مينا"));
        book(c, "2025-12-31", "completed"); // the month before the twelve
        book(c, "2026-01-01", "completed", "good");
        book(c, "2026-11-01", "completed", "good");
        book(c, "2026-11-01", "completed", "difficult");
        book(c, "2026-11-15", "pending");
        // A status outside completed, missed and pending, which must be counted under other and
        // not be lost from the total.
        book(c, "2026-11-20", "odd");
        // The last day of November, and a missed booking that still has a spiritual state: it
        // counts once among the statuses and once among the states.
        book(c, "2026-11-30", "missed", "medium");
        book(c, "2026-12-14", "pending");
        // Counting this row by mistake would raise November from 5 to 6 and its good states from 1
        // to 2.
        const qint64 stranger = m_world->fixture().addConfessor(m_other, QStringLiteral("غريب"));
        book(stranger, "2026-11-10", "completed", "good", m_other);
    }

private slots:
    void initTestCase()
    {
        // Set before any date is worked out, since today and the month boundaries depend on the
        // local zone.
        setTimeZone("Africa/Cairo");
        useOwnSecureStore();
        clearSecureStore();
        MyApp::configure(*qGuiApp);
        OpenedLinks::install();
        m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        // From here on, QDesktopServices::openUrl hands file URLs to m_files instead of starting a
        // viewer.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_files, "open");
    }

    void init()
    {
        // The tests rely on this date: the twelve months run from January to December 2026, the
        // calendar opens on December and the marked day is the 14th.
        m_world = std::make_unique<SignedInPriest>(DateTime::parse("2026-12-14T10:00:00"));
        m_priest = m_world->id();
        m_other = m_world->fixture().addPriest("b@example.com");
        OpenedLinks::clear();
        m_files.opened.clear();

        m_home = std::make_unique<QTemporaryDir>();
        QDir(m_home->path()).mkpath(QStringLiteral("config"));
        // On Linux, QStandardPaths finds the Downloads folder in this file, looked up under
        // XDG_CONFIG_HOME. Writing it here sends the printout to the test's own folder.
        QFile dirs(m_home->filePath(QStringLiteral("config/user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOWNLOAD_DIR=\"" + downloads().toUtf8() + "\"\n");
        // Closing flushes the line to disk before the variable below makes the file visible to a
        // reader.
        dirs.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->filePath(QStringLiteral("config"))));
    }

    void cleanup()
    {
        // The world goes first, while the folder and the environment it worked with are still in
        // place.
        m_world.reset();
        m_home.reset();
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
    }

    void cleanupTestCase()
    {
        // The handler points at m_files, a member of this object, and has to be taken off before
        // the object is destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        clearSecureStore();
    }

    // ---- the texts ---------------------------------------------------------

    void confessionsAreCountedInArabic_data()
    {
        // None, one and two have wordings of their own. Above that the last two digits decide: 103
        // leaves 3 and takes the plural, 112 leaves 12 and takes the accusative, while 100 and 102
        // take the plain singular.
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << qint64(0) << QStringLiteral("لا توجد اعترافات");
        QTest::newRow("one") << qint64(1) << QStringLiteral("اعتراف واحد");
        QTest::newRow("two, the dual") << qint64(2) << QStringLiteral("اعترافان");
        QTest::newRow("three, plural") << qint64(3) << QStringLiteral("3 اعترافات");
        QTest::newRow("ten, plural") << qint64(10) << QStringLiteral("10 اعترافات");
        QTest::newRow("eleven, singular accusative") << qint64(11) << QStringLiteral("11 اعترافًا");
        QTest::newRow("ninety-nine") << qint64(99) << QStringLiteral("99 اعترافًا");
        QTest::newRow("a hundred, singular") << qint64(100) << QStringLiteral("100 اعتراف");
        QTest::newRow("a hundred and two") << qint64(102) << QStringLiteral("102 اعتراف");
        QTest::newRow("a hundred and three, plural") << qint64(103) << QStringLiteral("103 اعترافات");
        QTest::newRow("a hundred and twelve") << qint64(112) << QStringLiteral("112 اعترافًا");
    }

    void confessionsAreCountedInArabic()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(YearTexts::confessionCount(count), text);
    }

    void spokenTextsFollowTheExamples()
    {
        // The field other is left alone at first, and the expected sentence then has no fourth
        // part.
        MonthTally november;
        november.year = 2026;
        november.month = 11;
        november.completed = 34;
        november.missed = 3;
        november.pending = 5;
        QCOMPARE(YearTexts::monthAnnouncement(november), kMonthExample);
        // Other statuses are named only when there are some.
        november.other = 2;
        QCOMPARE(YearTexts::monthAnnouncement(november),
                 kMonthExample + QStringLiteral("، 2 حالات أخرى"));
        // 12 December 2026 is a Saturday, so the weekday comes from the date, and 4 takes the
        // plural.
        QCOMPARE(YearTexts::dayAnnouncement(QDate(2026, 12, 12), 4), kDayExample);
        // The first argument is the days since the last confession, the second the usual gap. Both
        // are plain numbers, so a swap would compile.
        QCOMPARE(YearTexts::driftLine(49, 21), kDriftExample);
    }

    // ---- the statistics ----------------------------------------------------

    void barsCarryTheMonthsOfTheRegister()
    {
        // Booked before the screen state is made, so the first load already finds the rows.
        bookTheYear();
        StatisticsScreenState s(nullptr, with());
        QVERIFY(yearSettled(s));
        QCOMPARE(s.yearStatus(), ListStatus::Ready);

        const QList<MonthBar> bars = s.bars();
        QCOMPARE(bars.size(), 12);
        QList<qint64> totals;
        for (const MonthBar &b : bars)
            totals.append(b.total);
        // Oldest month first, and empty months keep their place with a zero. The booking of 31
        // December 2025 falls one day before the first bar and is absent from the sum of 7.
        QCOMPARE(totals, (QList<qint64>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 1}));
        QCOMPARE(bars.first().name, YearTexts::monthName(1));
        QCOMPARE(bars.first().year, 2026);

        // Index 10 is November because the first bar is January.
        const MonthBar &november = bars.at(10);
        QCOMPARE(november.month, 11);
        QCOMPARE((QList<qint64>{november.completed, november.missed, november.pending,
                                november.other}),
                 (QList<qint64>{2, 1, 1, 1}));
        // Three of the five November rows have a state. The pending and the odd one have none, so
        // the states add up to 3 while the statuses add up to 5.
        QCOMPARE((QList<qint64>{november.good, november.medium, november.difficult}),
                 (QList<qint64>{1, 1, 1}));
        QCOMPARE(november.statusText,
                 QStringLiteral("نوفمبر 2026: 2 مكتمل، 1 لم يحضر، 1 قيد الانتظار، 1 حالات أخرى"));
        QCOMPARE(november.stateText, QStringLiteral("نوفمبر 2026: 1 جيدة، 1 متوسطة، 1 صعبة"));
        // Zeros of the three known statuses are spoken; the part for other statuses is left out
        // when it is zero.
        QCOMPARE(bars.first().statusText,
                 QStringLiteral("يناير 2026: 1 مكتمل، 0 لم يحضر، 0 قيد الانتظار"));
        // Both maxima come from November: 5 bookings, of which 3 have a state.
        QCOMPARE(s.largestTotal(), 5);
        QCOMPARE(s.largestStateTotal(), 3);
    }

    void barsFollowAWrite()
    {
        bookTheYear();
        StatisticsScreenState s(nullptr, with());
        QVERIFY(yearSettled(s));
        QSignalSpy changed(&s, &StatisticsScreenState::yearChanged);
        const qint64 c = m_world->fixture().addConfessor(m_priest, QStringLiteral("جديد"));
        Confession added;
        added.confessorId = c;
        added.priestId = m_priest;
        added.confessionDate = DateTime::fromLocal(QDate(2026, 12, 1));
        added.confessionTime = Confession::parseTimeOfDay(QStringLiteral("09:00"));
        added.status = QStringLiteral("completed");
        added.createdAt = TestSupport::clock().now();
        // Written through the service while the screen is already loaded. The bars have to pick up
        // the change by themselves, since the test never asks for a reload.
        await(service.insertConfession(added));
        // Retried, as the reload ends some time after the write. December held one pending booking
        // and now has two.
        QTRY_COMPARE(s.bars().last().total, 2);
        QCOMPARE(s.bars().last().completed, 1);
    }

    void driftingLinesMostOverdueFirst()
    {
        // Every 21 days, the last one 49 days ago: 49 > 1.5 × 21.
        const qint64 late = withCompleted(QStringLiteral("يوسف"), {49, 70, 91});
        // Every 10 days, the last one 40 days ago: four times the habit.
        const qint64 later = withCompleted(QStringLiteral("بطرس"), {40, 50, 60});
        // On time.
        withCompleted(QStringLiteral("مرقس"), {5, 26, 47});
        StatisticsScreenState s(nullptr, with());
        QVERIFY(yearSettled(s));
        QCOMPARE(s.driftingStatus(), ListStatus::Ready);
        QCOMPARE(s.drifting().size(), 2);
        // The order follows the ratio to the habit, not the days alone: 40 / 10 = 4 comes before
        // 49 / 21 = 2.3, although 49 days is the longer absence.
        QCOMPARE(s.drifting().at(0).confessorId, later);
        QCOMPARE(s.drifting().at(1).confessorId, late);
        QCOMPARE(s.drifting().at(1).fullName, QStringLiteral("يوسف"));
        QCOMPARE(s.drifting().at(1).text, kDriftExample);

        QSignalSpy nav(&s, &ScreenState::navigationRequested);
        s.openConfessor(late);
        // The signal carries the route's name first and the map of its arguments second.
        QCOMPARE(nav.size(), 1);
        QCOMPARE(nav.first().at(0).toString(), AppRoutes::kConfessorDetails);
        QCOMPARE(nav.first().at(1).toMap().value("confessorId").toLongLong(), late);
    }

    void nobodyDriftingIsEmpty()
    {
        withCompleted(QStringLiteral("مرقس"), {5, 26, 47});
        StatisticsScreenState s(nullptr, with());
        QVERIFY(yearSettled(s));
        QCOMPARE(s.driftingStatus(), ListStatus::Empty);
        // An empty drifting list must not make the year look empty: the same three confessions
        // still fill the bars.
        QCOMPARE(s.yearStatus(), ListStatus::Ready);
    }

    void reminderIsTheFollowupsMessage()
    {
        StatisticsScreenState s(nullptr, with());
        // The local number loses its leading zero and gains Egypt's country code: 01112345678
        // becomes 201112345678 in the link.
        s.sendReminder(QStringLiteral("يوسف"), QStringLiteral("01112345678"));
        QCOMPARE(OpenedLinks::urls().size(), 1);
        const QUrl url = OpenedLinks::urls().first();
        QVERIFY2(url.toString().contains(QStringLiteral("201112345678")), qPrintable(url.toString()));
        // The query is taken fully encoded, its first five characters, the parameter's name and
        // equals sign, are cut off, and the rest is decoded once. This holds while the message is
        // the last parameter.
        const QString message =
            QUrl::fromPercentEncoding(url.query(QUrl::FullyEncoded).mid(5).toLatin1());
        QCOMPARE(message, FollowupScreenState::reminderMessage(QStringLiteral("يوسف")));
    }

    void aBarOpensItsMonthInTheCalendar()
    {
        StatisticsScreenState s(nullptr, with());
        QSignalSpy nav(&s, &ScreenState::navigationRequested);
        // Needs no loaded data: the route is built from the two arguments, so the test does not
        // wait for the screen to settle.
        s.openMonth(2026, 3);
        QCOMPARE(nav.size(), 1);
        QCOMPARE(nav.first().at(0).toString(), AppRoutes::kCalendarMonth);
        QCOMPARE(nav.first().at(1).toMap(), (QVariantMap{{"year", 2026}, {"month", 3}}));
    }

    void printWritesTheScreenAsAPdf()
    {
        bookTheYear();
        // These confessions fall on 26 October, 5 October and 14 September, so November's figures
        // stay as bookTheYear left them.
        withCompleted(QStringLiteral("يوسف"), {49, 70, 91});
        StatisticsScreenState s(nullptr, with());
        QVERIFY(yearSettled(s));
        QSignalSpy messages(&s, &ScreenState::message);
        s.printReport();
        // The message alone is not enough, as the screen may still be busy when it is sent. Both
        // conditions must hold before the folder is read.
        QVERIFY(QTest::qWaitFor([&] { return !messages.isEmpty() && !s.busy(); }, 30000));
        QVERIFY2(messages.first().at(0).toString().startsWith(QStringLiteral("✅")),
                 qPrintable(messages.first().at(0).toString()));

        const QStringList files = QDir(downloads()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString path = QDir(downloads()).filePath(files.first());
        QVERIFY(path.endsWith(QStringLiteral(".pdf")));
        // The saved file is also opened, exactly once, through the handler set in initTestCase.
        QCOMPARE(m_files.opened, QList<QUrl>{QUrl::fromLocalFile(path)});

        // With the spaces gone, November's cells run together as 21115 (2, 1, 1, 1 and the total
        // 5), or as 51112 when the extractor reads the row from the other end. The check at the
        // end accepts both.
        const QString text = flat(pdfText(path));
        for (const QString &expected :
             {YearTexts::screenTitle(), QStringLiteral("القس a@example.com"),
              YearTexts::monthlyChartTitle(), YearTexts::stateChartTitle(),
              YearTexts::driftingTitle(), YearTexts::driftingMeaning(),
              QStringLiteral("نوفمبر 2026"), QStringLiteral("يناير 2026"), QStringLiteral("يوسف"),
              kDriftExample})
            QVERIFY2(text.contains(flat(expected)), qPrintable(expected + " not in " + text));
        // November's figures in its row: completed, missed, pending, other, total.
        QVERIFY2(text.contains(QStringLiteral("21115")) || text.contains(QStringLiteral("51112")),
                 qPrintable(text));
    }

    // ---- the calendar ------------------------------------------------------

    void gridStartsOnSaturday_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        // Cells before the first day in a week that starts on Saturday. With Qt's weekday numbers
        // this is (dayOfWeek + 1) % 7: Thursday is 4 and gives 5, Saturday is 6 and gives 0.
        QTest::addColumn<int>("blanks");
        QTest::addColumn<int>("days");
        QTest::newRow("February of a leap year, from Thursday") << 2024 << 2 << 5 << 29;
        QTest::newRow("February of a common year, from Saturday") << 2025 << 2 << 0 << 28;
        QTest::newRow("a leap century, from Tuesday") << 2000 << 2 << 3 << 29;
        QTest::newRow("a century that is not leap, from Monday") << 2100 << 2 << 2 << 28;
        QTest::newRow("thirty-one days, from Sunday") << 2026 << 3 << 1 << 31;
        QTest::newRow("from Friday: six blanks") << 2026 << 5 << 6 << 31;
        QTest::newRow("thirty days") << 2026 << 11 << 1 << 30;
    }

    void gridStartsOnSaturday()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, blanks);
        QFETCH(int, days);
        // The month is chosen before open. The cells are then read without waiting, because days
        // and blanks do not depend on the bookings.
        CalendarScreenState s(nullptr, with());
        s.setYear(year);
        s.setMonth(month);
        s.open();
        QCOMPARE(s.year(), year);
        QCOMPARE(s.month(), month);

        const QList<CalendarCell> cells = s.cells();
        // No blanks follow the last day, so the last row may be short.
        QCOMPARE(cells.size(), blanks + days);
        for (int i = 0; i < cells.size(); ++i) {
            const CalendarCell &c = cells.at(i);
            if (i < blanks) {
                // A day of 0 marks a blank cell.
                QCOMPARE(c.day, 0);
                continue;
            }
            QCOMPARE(c.day, i - blanks + 1);
            // Each day under its weekday's column, Saturday first.
            const QDate date = QDate::fromString(c.date, Qt::ISODate);
            QCOMPARE(date, QDate(year, month, c.day));
            // The two lists count differently: weekdayName takes Qt's number, where Monday is 1,
            // and weekdayNames is indexed by column, where Saturday is 0.
            QCOMPARE(YearTexts::weekdayName(date.dayOfWeek()),
                     CalendarScreenState::weekdayNames().at(i % 7));
        }
        QCOMPARE(CalendarScreenState::weekdayNames().first(), kDayExample.section(' ', 0, 0));
        // Rounds up to whole weeks: May 2026 has 6 blanks and 31 days, (37 + 6) / 7 = 6 rows;
        // February 2025 fits exactly, (28 + 6) / 7 = 4.
        QCOMPARE(MonthGrid::weekCount(year, month), (blanks + days + 6) / 7);
    }

    void daysCarryTheirBookings()
    {
        const qint64 c = m_world->fixture().addConfessor(m_priest, QStringLiteral("مينا"));
        for (const char *status : {"completed", "completed", "completed", "pending"})
            book(c, "2026-12-12", status);
        book(c, "2026-12-01", "missed");
        book(c, "2026-11-30", "completed"); // the month before
        const qint64 stranger = m_world->fixture().addConfessor(m_other, QStringLiteral("غريب"));
        // On the same day as the four bookings above: if the priest were ignored, the cell would
        // show 5.
        book(stranger, "2026-12-12", "completed", {}, m_other);

        CalendarScreenState s(nullptr, with());
        s.open();
        // No month was set, so the calendar takes the clock's month, and the title is there before
        // the bookings are.
        QCOMPARE(s.title(), QStringLiteral("ديسمبر 2026"));
        QVERIFY(settled(s));
        QCOMPARE(s.status(), ListStatus::Ready);
        const QList<CalendarCell> cells = s.cells();
        // December 2026 begins on a Tuesday: three blanks.
        QCOMPARE(cells.size(), 3 + 31);
        // A day's index is the blanks plus the day less one: 3 + 11 = 14 for the 12th.
        const CalendarCell &twelfth = cells.at(3 + 11);
        QCOMPARE(twelfth.day, 12);
        QCOMPARE((QList<qint64>{twelfth.completed, twelfth.missed, twelfth.pending, twelfth.other,
                                twelfth.total}),
                 (QList<qint64>{3, 0, 1, 0, 4}));
        QCOMPARE(twelfth.accessibleName, kDayExample);
        // Statuses with no bookings are left out here, unlike in the month's sentence, which
        // speaks its zeros.
        QCOMPARE(twelfth.accessibleDescription, QStringLiteral("3 مكتمل، 1 قيد الانتظار"));
        QCOMPARE(cells.at(3).total, 1);
        QCOMPARE(cells.at(3).missed, 1);
        QCOMPARE(cells.at(3 + 1).accessibleName, QStringLiteral("الأربعاء 2 ديسمبر: لا توجد اعترافات"));

        QStringList marked;
        for (const CalendarCell &cell : cells)
            if (cell.isToday)
                marked.append(cell.date);
        QCOMPARE(marked, QStringList{"2026-12-14"});
        // The 14th has no bookings, so the word for today stands alone in its description.
        QCOMPARE(cells.at(3 + 13).accessibleDescription, QStringLiteral("اليوم"));
    }

    void monthsStepAcrossTheYear()
    {
        CalendarScreenState s(nullptr, with());
        s.setYear(2026);
        s.setMonth(1);
        s.open();
        // Attached after open, so that the three steps below are the only changes counted.
        QSignalSpy moved(&s, &CalendarScreenState::monthChanged);
        s.previousMonth();
        QCOMPARE(s.title(), QStringLiteral("ديسمبر 2025"));
        s.nextMonth();
        s.nextMonth();
        QCOMPARE(s.title(), QStringLiteral("فبراير 2026"));
        QCOMPARE(moved.size(), 3);
        // Values out of range (a route without arguments) choose nothing.
        CalendarScreenState plain(nullptr, with());
        // Year 0 and month 13 are each ignored, and the calendar stays on the clock's month.
        plain.setYear(0);
        plain.setMonth(13);
        plain.open();
        QCOMPARE(plain.title(), QStringLiteral("ديسمبر 2026"));
    }

    void aDayOpensTheDayListOnItsDate()
    {
        const qint64 c = m_world->fixture().addConfessor(m_priest, QStringLiteral("مينا"));
        book(c, "2026-12-12", "completed");
        book(c, "2026-12-12", "pending");
        book(c, "2026-12-14", "pending");

        CalendarScreenState calendar(nullptr, with());
        calendar.open();
        QSignalSpy nav(&calendar, &ScreenState::navigationRequested);
        // The day is passed on as ISO text, the same form in which the cells carry their dates.
        calendar.openDay(QStringLiteral("2026-12-12"));
        QCOMPARE(nav.size(), 1);
        QCOMPARE(nav.first().at(0).toString(), AppRoutes::kConfessionsOnDate);
        const QVariantMap arguments = nav.first().at(1).toMap();
        QCOMPARE(arguments, (QVariantMap{{"date", "2026-12-12"}}));

        // The route hands the date to the day list, which shows that day.
        const AppRoutes::Route route = AppRoutes::generateRoute(AppRoutes::kConfessionsOnDate, arguments);
        // Both route names lead to the same screen; only the date among the properties tells them
        // apart.
        QCOMPARE(route.url, AppRoutes::generateRoute(AppRoutes::kConfessionsOfDay).url);
        DayConfessionsScreenState day(nullptr, with());
        day.setDate(route.properties.value("date").toString());
        QCOMPARE(day.selectedDateText(), QStringLiteral("2026-12-12"));
        QTRY_COMPARE(day.status(), ListStatus::Ready);
        // Two of the three bookings lie on the 12th. The third is on the 14th, today, and would be
        // the one shown if the date were dropped.
        QCOMPARE(day.confessions()->count(), 2);

        // A text that is no date leaves today.
        DayConfessionsScreenState today(nullptr, with());
        // Shaped like an ISO date, but February has no 30th day, so it does not parse.
        today.setDate(QStringLiteral("2026-02-30"));
        QCOMPARE(today.selectedDateText(), QStringLiteral("2026-12-14"));
        QTRY_COMPARE(today.status(), ListStatus::Ready);
        QCOMPARE(today.confessions()->count(), 1);
    }
};

// Linked with Qt GUI, this macro creates an application object of the GUI kind, which initTestCase
// needs for qGuiApp.
QTEST_MAIN(TestYearScreens)
#include "tst_year_screens.moc"
