// Today's schedule without a window: the lines it takes from the live figures,
// and the day printed as a PDF and written as a workbook into the downloads
// folder, read back from the files. Logout touches the secure store: run inside
// the private keyring.
#include "confession_fixture.h"
#include "config/my_app.h"
#include "models/statistics_snapshot.h"
#include "providers/providers.h"
#include "screen_messages.h"
#include "screens/confessions/daily_confessions_table_screen_state.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "test_context.h"
#include "signed_in_priest.h"
#include "test_support.h"
#include "utils/clock.h"
#include "xlsx_read.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

// Receives what the application asks the system to open, so no viewer starts.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Grows with each open request and is emptied in init(), so its length shows how many times
    // the test at hand opened something.
    QList<QUrl> opened;
public slots:
    // Called by its name, given as a string in initTestCase(): it has to stay a slot called "open"
    // that takes one QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

namespace {
// A variant that holds another type converts to a default UpcomingConfession, so a wrong list
// shows up as a name mismatch instead of a crash.
QStringList namesOf(const QVariantList &lines)
{
    QStringList names;
    for (const QVariant &v : lines)
        names.append(v.value<UpcomingConfession>().fullName);
    return names;
}

// The text of a PDF as poppler reads it, in reading order.
QString pdfText(const QString &path, const QStringList &extra = {})
{
    QProcess p;
    // The options go before the path; the final "-" sends the text to standard output, so no
    // second file appears next to the PDF.
    p.start(QStringLiteral("pdftotext"), QStringList(extra) << path << QStringLiteral("-"));
    // waitForFinished() is also false when the tool can't be started. The marker is returned in
    // place of the text, so the caller's search fails and prints the cause.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(p.errorString());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text as compared: compatibility forms, no spaces or direction marks.
QString flat(const QString &text)
{
    QString out;
    // Form KC turns the joined Arabic shapes of a font back into plain letters. "مينا عادل"
    // becomes "ميناعادل", so both sides of a comparison must go through here or be written without
    // spaces.
    for (const QChar ch : text.normalized(QString::NormalizationForm_KC)) {
        if (ch.isSpace() || (ch.unicode() >= 0x202A && ch.unicode() <= 0x202E) ||
            ch.unicode() == 0x200E || ch.unicode() == 0x200F)
            continue;
        out.append(ch);
    }
    return out;
}

// The marker contains none of the strings the callers look for, so a missing tool fails their
// check and shows up in its output.
QString runTool(const QString &tool, const QString &path)
{
    QProcess p;
    p.start(tool, {path});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(tool);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// Each test gets its own signed-in priest and its own downloads folder from init(). The font, the
// secure store and the URL handler are set up once for the whole run.
class TestDailyTable : public QObject {
    Q_OBJECT

    DatabaseService &service = TestSupport::database();
    // Must outlive every screen made by open(), which works with its collaborators. The tests hold
    // their screens in locals, gone before cleanup() resets this.
    std::unique_ptr<SignedInPriest> m_world;
    // Holds both the config folder and the downloads folder of one test; resetting it deletes them
    // from the disk.
    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_savedConfigHome;
    // A member rather than a local because the handler stays registered from initTestCase() to
    // cleanupTestCase().
    UrlCatcher m_urls;
    qint64 m_priest = 0;

    // Must name the same day as the moment given to SignedInPriest in init(); the expected file
    // names and the sheet name repeat it literally.
    static QString today() { return QStringLiteral("2025-03-07"); }

    std::unique_ptr<DailyConfessionsTableScreenState> open()
    {
        return std::make_unique<DailyConfessionsTableScreenState>(nullptr,
                                                                  m_world->collaborators());
    }

    // Where the platform says the downloads go (through the user-dirs file).
    QString downloads() const { return m_home->filePath(QStringLiteral("Downloads")); }

    // Adds a new confessor on every call, even for a repeated name. Rows left at the default
    // duration of -1 are expected with an empty duration cell in the workbook and a dash in the
    // PDF.
    qint64 book(const QString &name, const QString &date, const QString &time,
                const QString &status = QStringLiteral("pending"), int duration = -1)
    {
        const qint64 c = m_world->fixture().addConfessor(m_priest, name);
        return m_world->fixture().addConfession(c, m_priest, date, time, status, duration);
    }

    // A day of five, out of order, with rows that must stay out.
    void bookTheDay()
    {
        book("مرقس سمير", today(), "10:30", "pending", 30);
        book("مينا عادل", today(), "08:00", "completed", 15);
        book("يوسف نبيل", today(), "09:15", "missed");
        book("بطرس فايز", today(), "11:45", "pending", 45);
        // A status outside the translated ones: the written table is expected to show "odd"
        // unchanged.
        book("بولس رأفت", today(), "09:00", "odd");
        book("أمس", "2025-03-06", "09:00");
        // Same day but another priest, at a time no other row uses, so that "08:30" in the output
        // would betray a missing filter by priest.
        const qint64 other = m_world->fixture().addPriest("b@example.com");
        m_world->fixture().addConfession(m_world->fixture().addConfessor(other, "غريب"), other, today(), "08:30", "pending");
    }

    // The write has ended with a message.
    static bool finished(const QSignalSpy &messages, const DailyConfessionsTableScreenState &s)
    {
        // Both conditions are needed, as the message may come before the screen stops being busy.
        // Waiting runs the event loop; a timeout comes back as false, so callers wrap this in
        // QVERIFY.
        return QTest::qWaitFor([&] { return !messages.isEmpty() && !s.busy(); }, 20000);
    }

    QStringList filesInDownloads() const
    {
        // Hidden entries and folders count too, so a leftover temporary file is noticed. A
        // downloads folder that doesn't exist gives an empty list.
        return QDir(downloads())
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private slots:
    void initTestCase()
    {
        setTimeZone("Africa/Cairo");
        useOwnSecureStore();
        clearSecureStore();
        // The application's font, as the printout uses it.
        MyApp::configure(*qGuiApp);
        // Taken before the first init() overwrites the variable; cleanup() puts it back after each
        // test.
        m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
    }

    void init()
    {
        // Ten o'clock falls in the middle of the booked times, so the day has rows both before and
        // after the current moment.
        m_world = std::make_unique<SignedInPriest>(DateTime::parse("2025-03-07T10:00:00"));
        m_priest = m_world->id();

        m_home = std::make_unique<QTemporaryDir>();
        // QFile::open() creates a file but not its parent folder, so this has to come first.
        QDir(m_home->path()).mkpath(QStringLiteral("config"));
        QFile dirs(m_home->filePath(QStringLiteral("config/user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOWNLOAD_DIR=\"" + downloads().toUtf8() + "\"\n");
        // Closing flushes the line to the disk; the lookup below reads the file by its path.
        dirs.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->filePath(QStringLiteral("config"))));
        // Guards the redirection: without it the tests would write into the real downloads folder
        // of whoever runs them. The folder itself isn't created here, and some tests rely on its
        // absence.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), downloads());
        m_urls.opened.clear();
    }

    void cleanup()
    {
        m_world.reset();
        // The read-only case takes away the write permission, and without it the temporary
        // directory couldn't delete what is inside. When a plain file stands in the folder's place
        // there is nothing to restore.
        if (QFileInfo(downloads()).isDir())
            QFile::setPermissions(downloads(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_home.reset();
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        clearSecureStore();
    }

    // ---- the table --------------------------------------------------------

    void linesAreTheFirstFourOfToday_data()
    {
        // Times and statuses are parallel lists; the position gives the name, so the first entry
        // is booked as "c0".
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no confession today") << QStringList() << QStringList() << QStringList();
        // Sorted: 08:00 c4, 08:30 c1, 09:00 c2, 10:00 c5. That makes four, so 11:00 (c0) and 16:15
        // (c3) drop out.
        QTest::newRow("six: the first four by time")
            << QStringList{"11:00", "08:30", "09:00", "16:15", "08:00", "10:00"}
            << QStringList{"pending", "pending", "pending", "pending", "pending", "pending"}
            << QStringList{"c4", "c1", "c2", "c5"};
        QTest::newRow("held or missed ones are listed too")
            << QStringList{"09:00", "08:00"} << QStringList{"completed", "missed"}
            << QStringList{"c1", "c0"};
    }

    void linesAreTheFirstFourOfToday()
    {
        QFETCH(QStringList, times);
        QFETCH(QStringList, statuses);
        QFETCH(QStringList, expected);
        for (int i = 0; i < times.size(); ++i)
            book(QStringLiteral("c%1").arg(i), today(), times.at(i), statuses.at(i));
        // Earlier in the day than any of today's times, so it would head the list if the date were
        // ignored.
        book("another day", "2025-03-08", "07:00");

        const auto s = open();
        // Checked before the event loop runs again: the screen must start out loading, even for a
        // day that turns out empty.
        QCOMPARE(s->status(), ListStatus::Loading);
        QTRY_COMPARE(s->status(), ListStatus::Ready);
        QCOMPARE(namesOf(s->lines()), expected);
        // The number counts the lines shown, not the day's bookings: with six booked the text says
        // 4.
        QCOMPARE(s->countText(),
                 QString::number(expected.size()) + QStringLiteral(" اعتراف اليوم"));
        QVERIFY(m_world->providers().statisticsProvider()->isWatched());
    }

    void linesFollowNewBookingsAndStopWithTheScreen()
    {
        book("مينا", today(), "09:00");
        auto s = open();
        QTRY_COMPARE(namesOf(s->lines()), QStringList{"مينا"});
        book("مرقس", today(), "08:00");
        // Nothing asks the screen to reload; the new booking has to reach it through the watched
        // statistics, and sort ahead of the earlier one.
        QTRY_COMPARE_WITH_TIMEOUT(namesOf(s->lines()), QStringList({"مرقس", "مينا"}), 3000);
        QCOMPARE(s->countText(), QStringLiteral("2 اعتراف اليوم"));

        s.reset();
        // No event loop runs in between, so the screen must let go of the provider in its
        // destructor.
        QVERIFY(!m_world->providers().statisticsProvider()->isWatched());
    }

    void errorShowsTheTextAlone()
    {
        const auto s = open();
        // Waiting for the first good result makes the error below come from a later refresh, not
        // from the initial load.
        QTRY_COMPARE(s->status(), ListStatus::Ready);
        // Makes the next query fail inside SQLite, whose own wording is expected below without any
        // prefix.
        m_world->fixture().db().execute("ALTER TABLE confessors RENAME TO confessors_elsewhere");
        QTRY_COMPARE_WITH_TIMEOUT(s->status(), ListStatus::Error, 3000);
        QCOMPARE(s->error(), QStringLiteral("no such table: confessors"));
        QVERIFY(s->lines().isEmpty());
    }

    // ---- printing and the workbook ----------------------------------------

    void writesTheWholeDay_data()
    {
        QTest::addColumn<bool>("pdf");
        QTest::newRow("طباعة: PDF") << true;
        QTest::newRow("Excel: XLSX") << false;
    }

    void writesTheWholeDay()
    {
        QFETCH(bool, pdf);
        bookTheDay();
        const auto s = open();
        // Connected before the button is pressed, so even a message sent at once is recorded.
        QSignalSpy messages(s.get(), &ScreenState::message);

        if (pdf)
            s->printDay();
        else
            s->exportExcel();
        // A second press while writing starts nothing.
        QVERIFY(s->busy());
        if (pdf)
            s->printDay();
        else
            s->exportExcel();

        QVERIFY(finished(messages, *s));
        const Message m = lastMessage(messages);
        QCOMPARE(messages.count(), 1);
        // Microseconds cut down to milliseconds: 1500 would give 1. The name is worked out after
        // the write, so this relies on the test clock standing still meanwhile.
        const QString name =
            QStringLiteral("daily_confessions_2025-03-07_") +
            QString::number(TestSupport::clock().now().microsecondsSinceEpoch() / 1000) +
            (pdf ? ".pdf" : ".xlsx");
        const QString path = QDir(downloads()).filePath(name);
        // The path is one left-to-right unit inside the Arabic bar.
        QCOMPARE(m.text, QStringLiteral("✅ تم تحميل الملف بنجاح: \u2066") +
                             QDir::toNativeSeparators(path) + QStringLiteral("\u2069"));
        QCOMPARE(m.color, ScreenState::kSuccess);
        QCOMPARE(filesInDownloads(), QStringList{name});
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask drops the file type and keeps the permission bits: 0100600 becomes 0600,
        // readable and writable by the owner alone.
        QCOMPARE(st.st_mode & 07777, mode_t(0600));

        // Time order, every status, nobody of another day or priest.
        const QList<QStringList> expected{
            {"مينا عادل", "08:00", "15", "مكتمل"},
            {"بولس رأفت", "09:00", "", "odd"},
            {"يوسف نبيل", "09:15", "", "لم يحضر"},
            {"مرقس سمير", "10:30", "30", "قيد الانتظار"},
            {"بطرس فايز", "11:45", "45", "قيد الانتظار"},
        };

        if (!pdf) {
            QVERIFY(m_urls.opened.isEmpty());
            const XlsxContents workbook = readXlsx(path);
            QCOMPARE(workbook.sheetNames, QStringList{"2025-03-07"});
            QCOMPARE(workbook.rows.size(), 1 + expected.size());
            QCOMPARE(workbook.rows.first(),
                     QStringList({"الاسم", "الوقت", "المدة (دقيقة)", "الحالة"}));
            for (int i = 0; i < expected.size(); ++i) {
                QStringList row = workbook.rows.at(i + 1);
                // Empty cells at the end of a row may be absent from the file. Padding evens that
                // out, while a row with too many cells still fails the comparison.
                while (row.size() < 4)
                    row.append(QString());
                QCOMPARE(row, expected.at(i));
            }
            return;
        }

        // Opened in the system's viewer, once.
        QCOMPARE(m_urls.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        const QString info = runTool(QStringLiteral("pdfinfo"), path);
        // The line break in the pattern keeps a count such as 12 from passing as 1.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
                 qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
        QVERIFY2(runTool(QStringLiteral("pdffonts"), path).contains(QStringLiteral("Tajawal")),
                 "the application's font is embedded");
        // Each line of the table in order: name, time, duration, status. The text
        // comes out glyph by glyph in presentation forms: compared in their
        // compatibility form, without spaces and direction marks.
        const QString text = flat(pdfText(path, {QStringLiteral("-raw")}));
        // The status column's title separates the heading from the rows: what precedes it is
        // checked as heading, and the search for rows starts from it.
        qsizetype at = text.indexOf(QStringLiteral("الحالة"));
        QVERIFY2(at >= 0, qPrintable(text));
        // The heading: the priest, his church, the day (poppler reads a number
        // run inside right-to-left text in either direction).
        const QString heading = text.left(at);
        // Written the way flat() leaves text, hence the church's name without its space.
        for (const QString &part : {QStringLiteral("القس"), QStringLiteral("a@example.com"),
                                    QStringLiteral("كنيسةالعذراء")})
            QVERIFY2(heading.contains(part), qPrintable(part + " in\n" + heading));
        QVERIFY2(heading.contains(QStringLiteral("2025-03-07")) ||
                     heading.contains(QStringLiteral("07-03-2025")),
                 qPrintable(heading));
        // Keeps a copy for looking at by eye. It comes before the row checks, so a failure there
        // still leaves the copy; QFile::copy() doesn't replace an existing file.
        if (qEnvironmentVariableIsSet("QELVORA_KEEP_PDF"))
            QFile::copy(path, qEnvironmentVariable("QELVORA_KEEP_PDF"));
        // Row after row; within a row the cells in whatever order they are drawn.
        for (const QStringList &line : expected) {
            // Every cell is searched from the start of its row, and the furthest end becomes the
            // start of the next. With at = 100, cells ending at 118, 107, 110 and 115 move it to
            // 118, so rows must follow in time order while cells may come in any.
            qsizetype rowEnd = at;
            for (int cell = 0; cell < 4; ++cell) {
                const QString want =
                    cell == 2 && line.at(2).isEmpty() ? QStringLiteral("—") : flat(line.at(cell));
                const qsizetype found = text.indexOf(want, at);
                QVERIFY2(found >= 0,
                         qPrintable(want + " after " + QString::number(at) + " in\n" + text));
                rowEnd = std::max(rowEnd, found + want.size());
            }
            at = rowEnd;
        }
        for (const QString &absent : {QStringLiteral("08:30"), flat("غريب"), flat("أمس")})
            QVERIFY2(!text.contains(absent), qPrintable(text));
    }

    // Neither button writes a file for a day without confessions, and neither
    // is silent: the bar says why nothing was written.
    void anEmptyDayWritesNothing_data()
    {
        QTest::addColumn<bool>("pdf");
        QTest::newRow("طباعة") << true;
        QTest::newRow("Excel") << false;
    }

    void anEmptyDayWritesNothing()
    {
        QFETCH(bool, pdf);
        // Keeps the database from being empty, so it is the date filter that leaves nothing to
        // write.
        book("أمس", "2025-03-06", "09:00");
        const auto s = open();
        QSignalSpy messages(s.get(), &ScreenState::message);
        if (pdf)
            s->printDay();
        else
            s->exportExcel();
        QVERIFY(finished(messages, *s));
        QCOMPARE(messages.count(), 1);
        const Message m = lastMessage(messages);
        QCOMPARE(m.text, QStringLiteral("لا توجد اعترافات اليوم"));
        QCOMPARE(m.color, ScreenState::kWarning);
        QVERIFY(filesInDownloads().isEmpty());
        QVERIFY(m_urls.opened.isEmpty());
    }

    void aFailedWriteGivesTheRedBar_data()
    {
        // "file" and "folder" are matched by name in the test; any other value falls through to
        // the read-only case.
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<bool>("pdf");
        QTest::newRow("the downloads folder is a file: PDF") << "file" << true;
        QTest::newRow("the downloads folder is a file: XLSX") << "file" << false;
        QTest::newRow("a folder in the file's place") << "folder" << false;
        QTest::newRow("the downloads folder is not writable") << "read-only" << true;
    }

    void aFailedWriteGivesTheRedBar()
    {
        QFETCH(QString, obstacle);
        QFETCH(bool, pdf);
        // Worked out before the write, because the "folder" case has to occupy exactly the name
        // the export will choose.
        const QString name =
            QStringLiteral("daily_confessions_2025-03-07_") +
            QString::number(TestSupport::clock().now().microsecondsSinceEpoch() / 1000) +
            (pdf ? ".pdf" : ".xlsx");
        if (obstacle == "file") {
            QFile f(downloads());
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (obstacle == "folder") {
            // Also creates the downloads folder on the way, so just the final step of writing the
            // file is blocked.
            QVERIFY(QDir().mkpath(QDir(downloads()).filePath(name)));
        } else {
            if (::geteuid() == 0)
                QSKIP("the superuser writes into any folder");
            QVERIFY(QDir().mkpath(downloads()));
            // The folder can still be entered and listed, which filesInDownloads() needs, but no
            // file can be created in it.
            QVERIFY(QFile::setPermissions(downloads(), QFile::ReadOwner | QFile::ExeOwner));
        }
        // The "folder" case already has one entry, its obstacle, so the check at the end compares
        // with this list rather than with an empty one.
        const QStringList before =
            QFileInfo(downloads()).isDir() ? filesInDownloads() : QStringList();
        bookTheDay();
        const auto s = open();
        QSignalSpy messages(s.get(), &ScreenState::message);
        if (pdf)
            s->printDay();
        else
            s->exportExcel();

        QVERIFY(finished(messages, *s));
        const Message m = lastMessage(messages);
        // Just the start is compared, as the rest of the text differs with the obstacle.
        QVERIFY2(m.text.startsWith(QStringLiteral("❌ خطأ: Exception: ")), qPrintable(m.text));
        QCOMPARE(m.color, ScreenState::kFailure);
        QVERIFY(m_urls.opened.isEmpty());
        // Nothing left behind, not even half a file.
        if (QFileInfo(downloads()).isDir())
            QCOMPARE(filesInDownloads(), before);
    }

    void withoutAPriestNothingIsRead()
    {
        bookTheDay();
        const auto s = open();
        // Signs out after the screen was created, so the export itself has to notice that the
        // priest is gone.
        await(TestSupport::auth().logout());
        QSignalSpy messages(s.get(), &ScreenState::message);
        s->exportExcel();
        QVERIFY(finished(messages, *s));
        const Message m = lastMessage(messages);
        QCOMPARE(m.text, QStringLiteral("❌ خطأ: خطأ فى بيانات الكاهن"));
        QCOMPARE(m.color, ScreenState::kFailure);
        // init() leaves the folder uncreated, so its absence shows that the export stopped before
        // touching the disk.
        QVERIFY(!QFileInfo::exists(downloads()));
    }
};

// Provides a main() with a GUI application object, which initTestCase() needs when it passes
// qGuiApp to the configuration.
QTEST_MAIN(TestDailyTable)
#include "tst_daily_table.moc"
