// The confessors list's spreadsheet actions without a window: what the export
// writes and says, and the import as its progress dialog follows it, to the
// summary the list shows. The file dialog is replaced by a chosen path.
// Logout touches the secure store: run inside the private keyring.
#include "confessor_fixture.h"
#include "models/confessor.h"
#include "providers/providers.h"
#include "screen_messages.h"
#include "screens/confessors/confessors_list_screen_state.h"
#include "screens/confessors/upload_progress_dialog_state.h"
#include "services/auth_service.h"
#include "services/confessor_spreadsheet.h"
#include "services/database_service.h"
#include "services/xlsx_reader.h"
#include "services/xlsx_writer.h"
#include "signed_in_priest.h"
#include "test_context.h"
#include "test_support.h"
#include "utils/clock.h"
#include "utils/private_file.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace TestSupport;

namespace {
// Waits up to 15 seconds and returns false on timeout, so callers wrap it in QVERIFY. The status
// alone is not enough: the source must exist and have no reading under way, or a test could look
// at a value about to be replaced. It can also return at once on the value already held, so after
// a write a test still has to wait for the new count.
bool settled(const ConfessorsListScreenState &s)
{
    return QTest::qWaitFor(
        [&s] {
            return s.status() != ListStatus::Loading && s.source() &&
                   !s.source()->isReading();
        },
        15000);
}

// Column order of the fixture sheets: name, age, phone. The rows from person() follow the same
// order, so change the two together.
const QVariantList kHeader{QStringLiteral("الاسم"), QStringLiteral("السن"),
                           QStringLiteral("الهاتف")};

// One data row with the age fixed at 30. An invalid QVariant as the phone makes a row without one,
// which the import is expected to skip. Rows left at the default share the phone 010, and the
// four-row test expects all of them to be stored.
QVariantList person(const QString &name, const QVariant &phone = QStringLiteral("010"))
{
    return {name, 30, phone};
}

// One progress change of the upload dialog as it was seen, with atMs counted from the moment the
// list announced the dialog, not from the start of the test.
struct Step {
    int progress;
    QString status;
    qint64 atMs;
};
} // namespace

// Each test runs in a world of its own, built in init() and dropped in cleanup(). Screens are
// locals of the test, so they are destroyed before the world whose collaborators they were given.
class TestSpreadsheetScreens : public QObject {
    Q_OBJECT

    DatabaseService &db = TestSupport::database();
    std::unique_ptr<SignedInPriest> m_world;
    // Lives as long as the test object, not one test, so fixtures written under the same name
    // would overwrite each other.
    QTemporaryDir m_files;
    qint64 m_priestId = 0;

    QString downloads() { return PrivateFile::downloadsFolder(); }

    // Lists plain files only. A folder bearing an export's name is not seen here, nor removed by
    // init(), so the failed-write test has to remove its own.
    QStringList exports()
    {
        return QDir(downloads()).entryList({QStringLiteral("confessors_*.xlsx")}, QDir::Files);
    }

    // Counts through a separate connection to the database file, so the answer does not lean on
    // the list or its cached reading. The query has no filter by priest.
    qint64 storedCount()
    {
        return openDirect(m_world->appData().databasePath())
            ->scalar(QStringLiteral("SELECT count(*) FROM confessors"))
            .toLongLong();
    }

    std::unique_ptr<ConfessorsListScreenState> openList()
    {
        return std::make_unique<ConfessorsListScreenState>(nullptr, m_world->collaborators());
    }

    // The QFile is closed when the function returns, so the workbook is flushed before the path
    // reaches the import. Failure goes to qFatal because QVERIFY returns without a value and
    // cannot be used in a function that returns one.
    QString workbook(const QList<Xlsx::Sheet> &sheets, const QString &name)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the fixture");
        file.write(Xlsx::encode(sheets));
        return path;
    }

    // Writes the bytes as they are, for files that are no workbook whatever their name says. Empty
    // bytes give a file of zero length.
    QString fileOf(const QByteArray &bytes, const QString &name)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the fixture");
        file.write(bytes);
        return path;
    }

    // Imports `path` through the list; the message the list shows at the end.
    Message importThroughList(ConfessorsListScreenState &s, const QString &path,
                              QList<Step> *steps = nullptr)
    {
        // The choice must be set and the signals connected before uploadExcel(), since a refusal
        // can send its message before that call returns.
        TestSupport::fileChoice().workbook = path;
        QSignalSpy messages(&s, &ScreenState::message);
        QElapsedTimer clock;
        // The dialog state exists only during an upload, so its progress can be followed only once
        // the list announces it. The signal may also come when upload() is null again, hence the
        // guard.
        QMetaObject::Connection follow = connect(&s, &ConfessorsListScreenState::uploadChanged, this,
                                                 [&] {
            if (!steps || !s.upload())
                return;
            UploadProgressDialogState *u = s.upload();
            clock.start();
            // Here u is a local of the outer lambda and is captured by value. The clock belongs to
            // the enclosing function and is captured by reference.
            connect(u, &UploadProgressDialogState::progressChanged, this, [steps, u, &clock] {
                steps->append({u->progress(), u->statusMessage(), clock.elapsed()});
            });
        });
        s.uploadExcel();
        const bool done = QTest::qWaitFor([&] { return !messages.isEmpty(); }, 15000);
        // The lambda holds references to locals of this function while the list outlives the call,
        // so it must be disconnected on both ways out. After a timeout the empty Message fails the
        // caller's text comparison.
        disconnect(follow);
        if (!done)
            return {};
        return lastMessage(messages);
    }

private slots:
    void initTestCase()
    {
        setTimeZone("Africa/Cairo");
        useOwnSecureStore();
        QVERIFY(m_files.isValid());
    }

    void init()
    {
        m_world = std::make_unique<SignedInPriest>(std::nullopt, "p@example.com");
        m_priestId = m_world->id();
        // Exports go to the downloads folder, not to m_files. Clearing it first lets an empty
        // exports() prove that the test itself wrote nothing.
        for (const QString &old : exports())
            QFile::remove(QDir(downloads()).filePath(old));
    }

    void cleanup()
    {
        TestSupport::fileChoice().clear();
        m_world.reset();
    }

    // ---- export -------------------------------------------------------------

    void exportBeforeTheFirstReadingDoesNothing()
    {
        await(db.insertConfessor(sampleConfessor(m_priestId, QStringLiteral("مينا"))));
        // Keeps the worker busy for 500 ms so the first reading cannot finish before
        // downloadExcel() is called. The insert is awaited beforehand, so the register is not
        // empty and the silence cannot be put down to that.
        holdDatabaseWorker(500);
        auto s = openList();
        QCOMPARE(s->status(), ListStatus::Loading);
        QSignalSpy messages(s.get(), &ScreenState::message);
        s->downloadExcel();
        QVERIFY(settled(*s));
        // Leaves time for a late message after the reading has settled, in case the request had
        // been queued instead of dropped.
        QTest::qWait(200);
        QCOMPARE(messages.count(), 0);
        QVERIFY(exports().isEmpty());
    }

    void exportWritesTheWholeRegisterWhileASearchIsShown()
    {
        for (const char *name : {"مينا", "بولس", "مينا يوسف"})
            await(db.insertConfessor(sampleConfessor(m_priestId, QString::fromUtf8(name))));
        auto s = openList();
        QVERIFY(settled(*s));
        // Only one of the three names contains the search word, so an export made from the shown
        // rows would hold one person instead of three.
        s->setSearchQuery(QStringLiteral("يوسف"));
        QVERIFY(settled(*s));
        QCOMPARE(s->confessors()->count(), 1);

        // The file name carries the clock's time in milliseconds. In Cairo, two hours ahead of UTC
        // on this date, 14:05:09.123 gives confessors_1740830709123.xlsx. The clock must be set
        // before the export starts.
        const DateTime now = DateTime::fromLocal(QDate(2025, 3, 1), QTime(14, 5, 9, 123));
        TestSupport::clock().setNow(now);
        QSignalSpy messages(s.get(), &ScreenState::message);
        s->downloadExcel();
        QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 1, 15000);

        const QString path = downloads() + QStringLiteral("/confessors_") +
                             QString::number(now.toQDateTime().toMSecsSinceEpoch()) +
                             QStringLiteral(".xlsx");
        // The path is one left-to-right unit inside the Arabic bar.
        QCOMPARE(lastMessage(messages).text, QStringLiteral("✅ تم تحميل الملف بنجاح: \u2066") +
                                                 QDir::toNativeSeparators(path) +
                                                 QStringLiteral("\u2069"));
        QCOMPARE(lastMessage(messages).color, ScreenState::kSuccess);
        QCOMPARE(lastMessage(messages).ms, 3000);
        // Qt reports the current user's rights beside the owner's, so those bits are masked off
        // first. What remains must be exactly read and write for the owner; a single right for
        // group or others fails the comparison.
        QCOMPARE(QFile(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QList<Xlsx::ReadSheet> sheets = Xlsx::readFile(path);
        QCOMPARE(sheets.size(), 2);
        QStringList names;
        // Takes the first column of the second sheet, heading included. An empty cell shows up as
        // "?" instead of vanishing from the list.
        for (const auto &row : sheets.at(1).rows)
            names.append(row.value(0).value_or(QStringLiteral("?")));
        // The names come back sorted, not in the order they were inserted: مينا went in first but
        // stands after بولس.
        QCOMPARE(names, QStringList({"الاسم الكامل", "بولس", "مينا", "مينا يوسف"}));
    }

    void exportOfAnEmptyRegisterOrAFailedWrite()
    {
        auto s = openList();
        QVERIFY(settled(*s));
        QSignalSpy messages(s.get(), &ScreenState::message);
        s->downloadExcel();
        // Compared without waiting: for an empty register the warning is sent before
        // downloadExcel() returns.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(lastMessage(messages).text, QStringLiteral("لا توجد معترفين للتحميل"));
        QCOMPARE(lastMessage(messages).color, ScreenState::kWarning);
        QCOMPARE(lastMessage(messages).ms, 3000);
        QVERIFY(exports().isEmpty());

        // A folder where the file should go: the write fails and says why.
        await(db.insertConfessor(sampleConfessor(m_priestId, QStringLiteral("مينا"))));
        // This can pass on the old empty reading, so the next line waits for the count to reach 1.
        // Exporting earlier could give the empty-register warning again.
        QVERIFY(settled(*s));
        QTRY_COMPARE(s->confessors()->count(), 1);
        const DateTime now = DateTime::fromLocal(QDate(2025, 3, 1), QTime(9, 0));
        TestSupport::clock().setNow(now);
        // Built with the same function and the same fixed time the export uses, so the folder
        // stands exactly where the file should go.
        const QString taken =
            ConfessorSheet::exportPath(downloads(), now.toQDateTime().toMSecsSinceEpoch());
        QVERIFY(QDir().mkpath(taken));
        s->downloadExcel();
        QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 2, 15000);
        QVERIFY2(lastMessage(messages).text.startsWith(QStringLiteral("❌ خطأ: ")),
                 qPrintable(lastMessage(messages).text));
        QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        QCOMPARE(lastMessage(messages).ms, 3000);
        // The failed export must leave what already occupied the path in place.
        QVERIFY(QFileInfo(taken).isDir());
        QDir(taken).removeRecursively();
    }

    // ---- import -------------------------------------------------------------

    void importOfFourRowsStepByStep()
    {
        const QString path = workbook(
            {{QStringLiteral("Data"),
              {kHeader, person("أ"), person("ب"), person("ج"), person("د")}}},
            QStringLiteral("four.xlsx"));
        auto s = openList();
        QVERIFY(settled(*s));
        QList<Step> steps;
        const Message done = importThroughList(*s, path, &steps);

        QList<int> percents;
        QStringList statuses;
        for (const Step &st : steps) {
            percents.append(st.progress);
            statuses.append(st.status);
        }
        // Reading is 10 and processing 30, then the rows share the 60 points up to 90. With four
        // rows each adds 15: 30 + 15 = 45, then 60, 75 and 90. Saving stays at 90, which is why it
        // appears twice, and the end is 100. Entries 6 and 7 are therefore "saving" and "done",
        // the pair timed below.
        QCOMPARE(percents, (QList<int>{10, 30, 45, 60, 75, 90, 90, 100}));
        QCOMPARE(statuses, (QStringList{"جاري قراءة الملف...", "جاري معالجة البيانات...",
                                        "تمت معالجة 1 من 4", "تمت معالجة 2 من 4",
                                        "تمت معالجة 3 من 4", "تمت معالجة 4 من 4",
                                        "جاري حفظ البيانات...", "اكتمل الرفع!"}));
        // The pauses: half a second on "saving", a second on "done".
        QVERIFY2(steps.at(7).atMs - steps.at(6).atMs >= 450,
                 qPrintable(QString::number(steps.at(7).atMs - steps.at(6).atMs)));
        QCOMPARE(done.text, QStringLiteral("✅ تم إضافة 4 معترف"));
        QCOMPARE(done.color, ScreenState::kSuccess);
        QCOMPARE(done.ms, 3000);
        // By the time the message arrives the list has already let go of the dialog state.
        QCOMPARE(s->upload(), nullptr);
        QCOMPARE(storedCount(), 4);
        // The register shown is read again.
        QTRY_COMPARE(s->confessors()->count(), 4);
    }

    // Of four data rows, one lacks a phone and one a name, which leaves two added and two skipped.
    // The empty sheet in front checks that the import does not give up at the first sheet.
    void summaryCountsSkippedRows()
    {
        const QString path = workbook(
            {{QStringLiteral("Sheet1"), {}},
             {QStringLiteral("Data"),
              {kHeader, person("أ"), person("بلا هاتف", QVariant()), person("ج"),
               person(QString(), QStringLiteral("011"))}}},
            QStringLiteral("skips.xlsx"));
        auto s = openList();
        QVERIFY(settled(*s));
        const Message done = importThroughList(*s, path);
        QCOMPARE(done.text, QStringLiteral("✅ تم إضافة 2 معترف\n⚠️ تم تخطي 2 صفوف"));
        QCOMPARE(storedCount(), 2);
    }

    // Rows with exact set to false end in a reason that varies with the failure, so only the start
    // of the message is fixed.
    void importRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message"); // the whole message, or its start
        QTest::addColumn<bool>("exact");
        QTest::newRow("empty file") << "empty" << "❌ الملف فارغ" << true;
        QTest::newRow("not a workbook") << "text" << "❌ فشل قراءة الملف: " << false;
        QTest::newRow("an old binary workbook") << "xls" << "❌ فشل قراءة الملف: " << false;
        QTest::newRow("header only") << "header" << "❌ الملف لا يحتوي على بيانات" << true;
        QTest::newRow("a failure in the middle")
            << "rollback" << "❌ " << false;
    }

    void importRefusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(bool, exact);
        // A person stored beforehand makes the final count of 1 tell both ways: a refused import
        // adds nothing and removes nothing.
        await(db.insertConfessor(sampleConfessor(m_priestId, QStringLiteral("قديم"))));
        QString path;
        if (kind == "empty")
            path = fileOf({}, QStringLiteral("empty.xlsx"));
        else if (kind == "text")
            path = fileOf("full_name,phone1\nمينا,010\n", QStringLiteral("text.xlsx"));
        else if (kind == "xls")
            path = fileOf(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(1024, 0),
                          QStringLiteral("old.xls"));
        else if (kind == "header")
            path = workbook({{QStringLiteral("A"), {kHeader}}, {QStringLiteral("B"), {}}},
                            QStringLiteral("header.xlsx"));
        else {
            path = workbook({{QStringLiteral("Data"),
                              {kHeader, person("أ"), person("ب"), person("ج")}}},
                            QStringLiteral("middle.xlsx"));
            // The trigger fires on the second row, when أ has already been inserted.
            // RAISE(ROLLBACK) ends the whole transaction in SQLite, so أ must vanish too and the
            // count stay at 1. It is created after the first person was stored and before the
            // import begins.
            openDirect(m_world->appData().databasePath())
                ->execute(QStringLiteral("CREATE TRIGGER lose BEFORE INSERT ON confessors "
                                         "WHEN NEW.full_name = 'ب' BEGIN "
                                         "SELECT RAISE(ROLLBACK, 'disk lost'); END"));
        }
        auto s = openList();
        QVERIFY(settled(*s));
        QElapsedTimer took;
        took.start();
        const Message done = importThroughList(*s, path);
        // A refusal has to arrive promptly; without this bound the helper would accept one after
        // almost 15 seconds.
        QVERIFY(took.elapsed() < 2000);
        // In the inexact case the text must also be longer than its prefix, so a message that
        // gives no reason fails.
        if (exact)
            QCOMPARE(done.text, message);
        else
            QVERIFY2(done.text.startsWith(message) && done.text.size() > message.size(),
                     qPrintable(done.text));
        // This failure must also tell the user that no row of the file was saved, since part of it
        // had been processed.
        if (kind == "rollback")
            QVERIFY2(done.text.contains(QStringLiteral("لم يتم حفظ أي صف من الملف")),
                     qPrintable(done.text));
        QCOMPARE(done.color, ScreenState::kFailure);
        QCOMPARE(done.ms, 3000);
        QCOMPARE(s->upload(), nullptr);
        QCOMPARE(storedCount(), 1);
    }

    void noFileChosen()
    {
        auto s = openList();
        QVERIFY(settled(*s));
        const Message done = importThroughList(*s, QString());
        QCOMPARE(done.text, QStringLiteral("❌ لم يتم اختيار ملف"));
        QCOMPARE(done.color, ScreenState::kFailure);
        QCOMPARE(done.ms, 3000);
        QCOMPARE(s->upload(), nullptr);
    }

    // No one to store the rows for: refused before a file is chosen or read.
    void noPriestLoggedIn()
    {
        // A valid workbook with one good row, so the refusal can only come from the missing
        // session.
        const QString path = workbook({{QStringLiteral("Data"), {kHeader, person("أ")}}},
                                      QStringLiteral("one.xlsx"));
        auto s = openList();
        QVERIFY(settled(*s));
        // Logged out only after the list has settled, as when a session ends with the screen
        // already open.
        await(TestSupport::auth().logout());

        TestSupport::fileChoice().workbook = path;
        QSignalSpy messages(s.get(), &ScreenState::message);
        s->uploadExcel();
        // No wait here: the refusal comes within uploadExcel() itself, and the check of asked
        // below shows that the file dialog was not reached.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(lastMessage(messages).text,
                 QStringLiteral("❌ انتهت الجلسة، يرجى تسجيل الدخول مرة أخرى"));
        QCOMPARE(lastMessage(messages).color, ScreenState::kFailure);
        QCOMPARE(TestSupport::fileChoice().asked, 0);

        // The dialog itself, had the session ended after the file was chosen:
        // the same refusal, even for a file that does not exist.
        UploadProgressDialogState dialog(m_files.filePath(QStringLiteral("none.xlsx")), db,
                                         std::nullopt);
        QSignalSpy finished(&dialog, &UploadProgressDialogState::finished);
        dialog.start();
        // The refusal is emitted inside start(), so the spy must be connected before that call,
        // and no event loop is needed.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.last().at(2).toBool(), true);
        QCOMPARE(finished.last().at(3).toString(), UploadProgressDialogState::kSessionEnded);
        QCOMPARE(storedCount(), 0);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(TestSpreadsheetScreens)
#include "tst_spreadsheet_screens.moc"
