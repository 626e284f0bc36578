// The register in and out of workbooks: the export read back cell by cell, the
// import's row rules on real files, and how the database stores an import (one
// transaction, a refused row skipped, any other failure storing nothing).
#include "confessor_fixture.h"
#include "models/confessor.h"
#include "services/confessor_spreadsheet.h"
#include "services/database_service.h"
#include "services/xlsx_reader.h"
#include "services/xlsx_writer.h"
#include "test_support.h"
#include "utils/clock.h"
#include "utils/private_file.h"

#include <QtTest>

using namespace TestSupport;
using namespace ConfessorSheet;
using Xlsx::CellText;

// Lets the data tables carry a row of cells through QVariant, for addColumn and QFETCH. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<CellText>)

namespace {
// A cell that was never written, as opposed to t(""), a cell holding the empty text. The import
// treats them differently: a missing WhatsApp cell takes the first telephone, an empty one stays
// empty.
const CellText kMissing = std::nullopt;

// The result always holds a value, so t("") is a present cell with no characters in it.
CellText t(const char *text)
{
    return QString::fromUtf8(text);
}

// Makes present cells throughout, also from empty strings; rows with unwritten cells are built by
// hand with kMissing.
QList<CellText> texts(const QStringList &cells)
{
    QList<CellText> out;
    for (const QString &c : cells)
        out.append(c);
    return out;
}

// A workbook file in `dir` with one sheet of `rows` (a QString cell is a text, a
// number a number, a null QVariant an unwritten cell).
QString writeWorkbook(const QTemporaryDir &dir, const QList<QVariantList> &rows,
                      const QString &name = QStringLiteral("in.xlsx"))
{
    // The name is the caller's to vary: a second workbook with the same name in the same directory
    // would replace the first.
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the fixture");
    // The file is flushed and closed when the function returns, so the caller can read the
    // finished workbook from the path.
    file.write(Xlsx::encode({Xlsx::Sheet{QStringLiteral("Data"), rows}}));
    return path;
}

// Three columns are enough, since a cell's column is known by its position. The wording does not
// matter either: other tests use a header of just "h".
const QVariantList kHeader{QStringLiteral("الاسم"), QStringLiteral("السن"),
                           QStringLiteral("الهاتف")};
} // namespace

// The export is checked by reading its file back with the workbook reader. The import runs in
// three steps: readWorkbook() turns a file into sheets, planImport() applies the row rules and
// counts skipped rows, and importConfessors() stores the planned rows. Tests of the rules or the
// storing start from sheets built in memory, those of the reading from real files.
class TestConfessorSpreadsheet : public QObject {
    Q_OBJECT

    DatabaseService &db = TestSupport::database();
    std::unique_ptr<TempAppData> m_appData;
    qint64 m_priestId = 0;

    // Opens its own connection on each call and so sees committed rows only. Ordered by id, the
    // rows come in the order they were stored.
    Rows stored()
    {
        return openDirect(m_appData->databasePath())
            ->query(QStringLiteral("SELECT * FROM confessors ORDER BY id"));
    }

    // Passes on the planned rows only. Rows the plan has already skipped stay in plan.skipped and
    // do not appear in the tally.
    ImportTally store(const ImportPlan &plan, ImportProgress progress = {})
    {
        return await(db.importConfessors(plan.rows, m_priestId, std::move(progress)));
    }

private slots:
    void initTestCase() { setTimeZone("Africa/Cairo"); }

    void init()
    {
        m_appData = std::make_unique<TempAppData>();
        // The import stamps its rows with this time, which rowRules() compares as text. The clock
        // has to be set before a plan is made.
        TestSupport::clock().setNow(DateTime::fromLocal(QDate(2025, 3, 1), QTime(14, 5, 9)));
        m_priestId = await(db.insertPriest(samplePriestRecord(QStringLiteral("p@example.com"))));
    }

    void cleanup()
    {
        // The clock is shared, so the fixed time must not outlast the test.
        TestSupport::clock().reset();
        m_appData.reset();
    }

    // ---- export ----------------------------------------------------------

    void exportReadsBackCellByCell()
    {
        // Three records cover the kinds of cells: this one has the optional fields filled, the
        // next has texts that are present but empty, and the last has a marital status without a
        // label of its own.
        Confessor deacon = sampleConfessor(m_priestId, QStringLiteral("بولس"));
        deacon.age = 42;
        deacon.phone2 = QStringLiteral("0222222222");
        deacon.phone3 = QStringLiteral("0333333333");
        deacon.whatsapp = QStringLiteral("01099999999");
        deacon.city = QStringLiteral("شبرا");
        deacon.governorate = QStringLiteral("القاهرة");
        deacon.maritalStatus = QStringLiteral("married");
        deacon.numberOfChildren = 3;
        deacon.workplace = QStringLiteral("مدرسة");
        deacon.workAddress = QStringLiteral("شارع 9");
        deacon.isDeacon = true;
        Confessor plain = sampleConfessor(m_priestId, QStringLiteral("أنطونيوس"));
        // An empty WhatsApp number must come out as an empty cell. The record with the unknown
        // status keeps the sample's number, so the two cases can be told apart.
        plain.whatsapp = QString(QLatin1String(""));
        plain.address = QString(QLatin1String(""));
        Confessor unknown = sampleConfessor(m_priestId, QStringLiteral("مينا"));
        unknown.maritalStatus = QStringLiteral("خاطب");
        // Inserted as مينا, بولس, أنطونيوس, which is the reverse of the order expected in the
        // sheet.
        for (const Confessor &c : {unknown, deacon, plain})
            await(db.insertConfessor(c));
        // The order of the list: by name.
        const QList<Confessor> register_ = await(db.getConfessorsByPriestId(m_priestId));

        QTemporaryDir dir;
        // The number goes into the file name unchanged, so the test can name the whole path.
        const QString path = exportPath(dir.path(), 1740830709123);
        QCOMPARE(path, dir.path() + QStringLiteral("/confessors_1740830709123.xlsx"));
        writeExport(register_, path);

        // The register is personal data: the owner can read the file, while group and others can
        // neither read nor write it.
        const QFileDevice::Permissions mode = QFile(path).permissions();
        QVERIFY(mode & QFileDevice::ReadOwner);
        QVERIFY(!(mode & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther)));

        const QList<Xlsx::ReadSheet> sheets = Xlsx::readFile(path);
        // The workbook holds an empty Sheet1 first and the data in the second sheet. An import
        // therefore has to cope with an empty sheet in front.
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets.at(0).name, QStringLiteral("Sheet1"));
        QVERIFY(sheets.at(0).rows.isEmpty());
        QCOMPARE(sheets.at(1).name, QStringLiteral("Confessors"));
        // One header row and three data rows. Numbers are compared as text, known marital codes
        // appear as Arabic labels, خاطب passes through as it is, and the deacon flag becomes نعم
        // or لا.
        const QList<QList<CellText>> expected{
            texts({"الاسم الكامل", "السن", "الهاتف 1", "الهاتف 2", "الهاتف 3", "الواتس",
                   "العنوان", "المدينة", "المحافظة", "الحالة الاجتماعية", "عدد الأطفال",
                   "المهنة", "مكان العمل", "عنوان العمل", "شماس"}),
            texts({"أنطونيوس", "30", "01012345678", "", "", "", "", "", "", "أعزب", "0", "مهندس",
                   "", "", "لا"}),
            texts({"بولس", "42", "01012345678", "0222222222", "0333333333", "01099999999",
                   "شبرا", "شبرا", "القاهرة", "متزوج", "3", "مهندس", "مدرسة", "شارع 9", "نعم"}),
            texts({"مينا", "30", "01012345678", "", "", "01012345678", "شبرا", "", "", "خاطب",
                   "0", "مهندس", "", "", "لا"}),
        };
        const QList<QList<CellText>> &rows = sheets.at(1).rows;
        // The sizes are compared before the loops, because QCOMPARE leaves the test on a mismatch
        // and at() must not be called out of range.
        QCOMPARE(rows.size(), expected.size());
        for (int r = 0; r < rows.size(); ++r) {
            QCOMPARE(rows.at(r).size(), 15);
            for (int c = 0; c < 15; ++c) {
                // An empty cell is the empty text, never missing and never "null".
                QVERIFY2(rows.at(r).at(c).has_value(), qPrintable(QStringLiteral("row %1 column %2")
                                                                      .arg(r)
                                                                      .arg(c)));
                QCOMPARE(*rows.at(r).at(c), *expected.at(r).at(c));
            }
        }
    }

    // ---- import: the row rules ---------------------------------------------

    void rowRules_data()
    {
        QTest::addColumn<QList<CellText>>("row");
        // A null QVariant in the map stands for a column that must be NULL, while "" stands for an
        // empty text that must not be NULL.
        QTest::addColumn<QVariantMap>("expected"); // empty: the row is skipped

        // Gives the row that a name and a first telephone alone produce, with the given changes
        // laid over it. WhatsApp repeats the telephone, address and occupation are empty texts,
        // the other optional texts are NULL, and the status is single.
        const auto full = [](QVariantMap changes) {
            QVariantMap m{{"full_name", "مينا"}, {"age", 0},          {"phone1", "010"},
                          {"phone2", QVariant()}, {"phone3", QVariant()}, {"whatsapp", "010"},
                          {"address", ""},     {"city", QVariant()}, {"governorate", QVariant()},
                          {"marital_status", "single"},
                          {"number_of_children", 0},
                          {"occupation", ""},  {"workplace", QVariant()},
                          {"work_address", QVariant()}, {"is_deacon", 0}};
            // Inserting under an existing key replaces the default, so a case lists only what
            // differs.
            for (auto it = changes.cbegin(); it != changes.cend(); ++it)
                m.insert(it.key(), it.value());
            return m;
        };

        QTest::newRow("only name and phone: the rest by default")
            << QList<CellText>{t("مينا"), kMissing, t("010")} << full({});
        // Defaults are for unwritten cells only: here WhatsApp does not become 010 and the marital
        // status does not become single. The age and the number of children, being numbers, still
        // come out as 0.
        QTest::newRow("empty texts stay empty texts, not NULL, no fallback")
            << QList<CellText>{t("مينا"), t(""), t("010"), t(""), t(""), t(""), t(""), t(""),
                               t(""), t(""), t(""), t(""), t(""), t(""), t("")}
            << full({{"phone2", ""}, {"phone3", ""}, {"whatsapp", ""}, {"city", ""},
                     {"governorate", ""}, {"marital_status", ""}, {"workplace", ""},
                     {"work_address", ""}});
        // Fifteen columns are read; the sixteenth cell, زيادة, must leave no trace and must not
        // cause the row to be skipped.
        QTest::newRow("every column, labels to codes, further columns ignored")
            << QList<CellText>{t("بولس"), t("42"), t("011"), t("012"), t("013"), t("014"),
                               t("شبرا"), t("القاهرة"), t("مصر"), t("أرمل"), t("2"), t("مدرس"),
                               t("مدرسة"), t("شارع 9"), t("نعم"), t("زيادة")}
            << QVariantMap{{"full_name", "بولس"}, {"age", 42}, {"phone1", "011"},
                           {"phone2", "012"}, {"phone3", "013"}, {"whatsapp", "014"},
                           {"address", "شبرا"}, {"city", "القاهرة"}, {"governorate", "مصر"},
                           {"marital_status", "widowed"}, {"number_of_children", 2},
                           {"occupation", "مدرس"}, {"workplace", "مدرسة"},
                           {"work_address", "شارع 9"}, {"is_deacon", 1}};
        // The fourth label, أرمل, is covered by the full row above.
        for (const char *label : {"أعزب", "متزوج", "مطلق"}) {
            const QString code = QString::fromUtf8(label) == QStringLiteral("أعزب") ? "single"
                                 : QString::fromUtf8(label) == QStringLiteral("متزوج")
                                     ? "married"
                                     : "divorced";
            // The status is the tenth column, so the unwritten cells in between keep their
            // defaults while this one is set.
            QTest::addRow("label %s", label)
                << QList<CellText>{t("مينا"), kMissing, t("010"), kMissing, kMissing, kMissing,
                                   kMissing, kMissing, kMissing, t(label)}
                << full({{"marital_status", code}});
        }
        QTest::newRow("a code or another wording is kept as it is")
            << QList<CellText>{t("مينا"), kMissing, t("010"), kMissing, kMissing, kMissing,
                               kMissing, kMissing, kMissing, t("خاطب")}
            << full({{"marital_status", "خاطب"}});
        // Text that is not a whole number gives 0 and does not cost the row. 25.5 is neither cut
        // to 25 nor rounded to 26.
        QTest::newRow("letters in the age, 25.5 children: 0")
            << QList<CellText>{t("مينا"), t("خمسة"), t("010"), kMissing, kMissing, kMissing,
                               kMissing, kMissing, kMissing, kMissing, t("25.5")}
            << full({});
        // The prefix 0x makes the number hexadecimal: 1F is 1 × 16 + 15 = 31. A leading plus sign
        // is accepted as well.
        QTest::newRow("an age in hexadecimal and with spaces, as typed numbers are read")
            << QList<CellText>{t("مينا"), t("0x1F"), t("010"), kMissing, kMissing, kMissing,
                               kMissing, kMissing, kMissing, kMissing, t("+3")}
            << full({{"age", 31}, {"number_of_children", 3}});
        // Another word for yes leaves the flag at 0.
        QTest::newRow("deacon only for نعم")
            << QList<CellText>{t("مينا"), kMissing, t("010"), kMissing, kMissing, kMissing,
                               kMissing, kMissing, kMissing, kMissing, kMissing, kMissing,
                               kMissing, kMissing, t("yes")}
            << full({});
        QTest::newRow("no name") << QList<CellText>{kMissing, t("30"), t("010")} << QVariantMap();
        QTest::newRow("an empty name") << QList<CellText>{t(""), t("30"), t("010")}
                                       << QVariantMap();
        // U+200B is a zero-width space. The text has a length of one, so a plain test for
        // emptiness would let this row through.
        QTest::newRow("a name of invisible characters")
            << QList<CellText>{QString(QChar(0x200B)), t("30"), t("010")} << QVariantMap();
        // The row ends after two cells. A row shorter than the columns is treated as if the rest
        // were unwritten, so the telephone is missing.
        QTest::newRow("no first telephone") << QList<CellText>{t("مينا"), t("30")}
                                            << QVariantMap();
        QTest::newRow("an empty first telephone")
            << QList<CellText>{t("مينا"), t("30"), t("")} << QVariantMap();
        QTest::newRow("a row never written") << QList<CellText>{} << QVariantMap();
        // At 101 characters the row is skipped, not shortened. The next case shows that 100 is
        // still accepted.
        QTest::newRow("a name longer than a name may be")
            << QList<CellText>{QString(101, QChar(0x645)), kMissing, t("010")} << QVariantMap();
        QTest::newRow("a name of exactly the longest length")
            << QList<CellText>{QString(100, QChar(0x645)), kMissing, t("010")}
            << full({{"full_name", QString(100, QChar(0x645))}});
        // The first telephone is valid and the overlong one is the second, with 21 digits. One
        // optional field over its limit is enough to skip the whole row.
        QTest::newRow("a telephone longer than a telephone may be")
            << QList<CellText>{t("مينا"), kMissing, t("010"), QString(21, QLatin1Char('1'))}
            << QVariantMap();
        QTest::newRow("an address longer than an address may be")
            << QList<CellText>{t("مينا"), kMissing, t("010"), kMissing, kMissing, kMissing,
                               QString(201, QLatin1Char('a'))}
            << QVariantMap();
    }

    // Each case is one data row below a header, planned and stored.
    void rowRules()
    {
        QFETCH(QList<CellText>, row);
        QFETCH(QVariantMap, expected);
        // The first row is taken as the header whatever it says, so the row under test stands
        // second.
        const Xlsx::ReadSheet sheet{QStringLiteral("Data"), {texts({"h"}), row}};
        const ImportPlan plan = planImport({sheet}, m_priestId, TestSupport::clock().now());
        QVERIFY(plan.hasData);
        // The row must be accounted for exactly once, either planned or skipped.
        QCOMPARE(plan.rows.size() + plan.skipped, 1);
        // A skipped row leaves nothing to store, so the checks on the database do not apply.
        if (expected.isEmpty()) {
            QCOMPARE(plan.skipped, 1);
            return;
        }
        QCOMPARE(plan.skipped, 0);
        const ImportTally tally = store(plan);
        QCOMPARE(tally.added, 1);
        const Rows rows = stored();
        QCOMPARE(rows.size(), 1);
        const Row &r = rows.first();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QVariant got = r.value(it.key());
            // NULL and the empty text both turn into "" with toString(), so they have to be told
            // apart before the values are compared.
            if (it.value().isNull()) {
                QVERIFY2(Row::isNullValue(got), qPrintable(it.key() + " should be NULL"));
            } else {
                QVERIFY2(!Row::isNullValue(got), qPrintable(it.key() + " should not be NULL"));
                // Compared as text, since the map's numbers and the database's may differ in type:
                // 42 equals 42 whether held as int or as long long.
                QCOMPARE(got.toString(), it.value().toString());
            }
        }
        QCOMPARE(r.value("priest_id").toLongLong(), m_priestId);
        // The clock's time with three digits of fraction. Joining, creation and last update all
        // get this one moment.
        const QString now = QStringLiteral("2025-03-01T14:05:09.000");
        QCOMPARE(r.value("joined_date").toString(), now);
        QCOMPARE(r.value("created_at").toString(), now);
        QCOMPARE(r.value("updated_at").toString(), now);
        // The workbook has no column for these fields, so they stay NULL after an import.
        for (const char *key : {"last_confession_date", "additional_notes", "wife_name",
                                "birth_date"})
            QVERIFY2(Row::isNullValue(r.value(key)), key);
    }

    // A workbook with numbers stored as numbers, a sheet without a header, a
    // sheet with the header only, and an empty one.
    void sheetsOfARealFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.xlsx"));
        {
            // The inner block closes the file before the workbook is read, so no bytes are left in
            // its buffer.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(Xlsx::encode({
                Xlsx::Sheet{QStringLiteral("Empty"), {}},
                Xlsx::Sheet{QStringLiteral("HeaderOnly"), {kHeader}},
                Xlsx::Sheet{QStringLiteral("Numbers"),
                            {kHeader,
                             {QStringLiteral("مينا"), 25.5, 1012345678},
                             {QStringLiteral("بولس"), 25, 1012345679}}},
                // No header: its first row is taken as one, neither added nor skipped.
                Xlsx::Sheet{QStringLiteral("NoHeader"),
                            {{QStringLiteral("أول"), 30, QStringLiteral("011")},
                             {QStringLiteral("ثان"), 31, QStringLiteral("012")}}},
            }));
        }
        const ImportPlan plan =
            planImport(readWorkbook(path), m_priestId, TestSupport::clock().now());
        // Three rows are planned: two from Numbers and the second row of NoHeader. The empty sheet
        // and the one with only a header add nothing to either count.
        QCOMPARE(plan.skipped, 0);
        QCOMPARE(plan.rows.size(), 3);
        // The total belongs to the row's own sheet, not to the workbook: 2 for a row of Numbers, 1
        // for the row of NoHeader.
        QCOMPARE(plan.rows.at(0).sheetTotal, 2);
        QCOMPARE(plan.rows.at(2).sheetTotal, 1);
        store(plan);
        const Rows rows = stored();
        QCOMPARE(rows.size(), 3);
        // A telephone typed as a number must come out as plain digits, without a decimal part or
        // an exponent.
        QCOMPARE(rows.at(0).value("phone1").toString(), QStringLiteral("1012345678"));
        QCOMPARE(rows.at(0).value("age").toLongLong(), 0); // 25.5 is not an integer
        QCOMPARE(rows.at(1).value("age").toLongLong(), 25);
        // The WhatsApp fallback also works when the first telephone was a numeric cell.
        QCOMPARE(rows.at(1).value("whatsapp").toString(), QStringLiteral("1012345679"));
        QCOMPARE(rows.at(2).value("full_name").toString(), QStringLiteral("ثان"));
    }

    void noDataRowAnywhere()
    {
        QTemporaryDir dir;
        // hasData is what separates a workbook without data rows from one whose rows were all
        // skipped; in both cases the plan's list of rows is empty.
        const ImportPlan headerOnly = planImport(readWorkbook(writeWorkbook(dir, {kHeader})),
                                                 m_priestId, TestSupport::clock().now());
        QVERIFY(!headerOnly.hasData);
        // A row below the header that is skipped still makes a sheet with data.
        const ImportPlan skippedOnly =
            planImport(readWorkbook(writeWorkbook(dir, {kHeader, {QStringLiteral("بلا هاتف")}},
                                                  QStringLiteral("b.xlsx"))),
                       m_priestId, TestSupport::clock().now());
        QVERIFY(skippedOnly.hasData);
        // The only data row has a name but no telephone, so it is counted as skipped.
        QCOMPARE(skippedOnly.skipped, 1);
        QVERIFY(skippedOnly.rows.isEmpty());
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // the whole message, or its start
        // The empty file has a fixed message. The others end in a reason that comes from the
        // reading, so only their start is compared.
        QTest::addColumn<bool>("exact");
        QTest::newRow("no bytes") << QByteArray() << kEmptyFile << true;
        QTest::newRow("a text file") << QByteArray("name,phone\nمينا,010\n") << kReadFailed
                                     << false;
        // The length is given because the bytes contain zeros, at which a QByteArray made from a
        // plain C string would end.
        QTest::newRow("a cut archive") << QByteArray("PK\x03\x04\x14\x00\x00\x00", 8)
                                       << kReadFailed << false;
        // Eight leading bytes and 504 zeros make a file of 512 bytes, so this is not merely a file
        // too short to read.
        QTest::newRow("an old binary workbook")
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')
            << kReadFailed << false;
    }

    void unreadableFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(bool, exact);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.xlsx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed before reading, since the bytes may otherwise still sit in the buffer and the
        // file would look empty.
        file.close();
        try {
            readWorkbook(path);
            // Reached only when no exception was thrown; it fails the test and leaves it.
            QFAIL("read");
        } catch (const ImportError &e) {
            if (exact)
                QCOMPARE(e.message(), message);
            else {
                QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
                // The message must be longer than the fixed start, so that the user is also told
                // why the reading failed.
                QVERIFY(e.message().size() > message.size()); // with its reason
            }
        }
    }

    // A path that does not exist is reported like an unreadable file, through the same
    // ImportError, and not as an empty workbook.
    void missingFile()
    {
        try {
            readWorkbook(m_appData->path() + QStringLiteral("/nothing.xlsx"));
            QFAIL("read");
        } catch (const ImportError &e) {
            QVERIFY(e.message().startsWith(kReadFailed));
        }
    }

    // ---- import: our own export back ----------------------------------------

    void roundTripOfTheExport()
    {
        Confessor married = sampleConfessor(m_priestId, QStringLiteral("بولس"));
        married.maritalStatus = QStringLiteral("married");
        married.isDeacon = true;
        married.city = QStringLiteral("شبرا");
        married.numberOfChildren = 2;
        Confessor bare = sampleConfessor(m_priestId, QStringLiteral("مينا"));
        // An empty WhatsApp number must not turn into the first telephone on its way through the
        // workbook.
        bare.whatsapp = QString(QLatin1String(""));
        bare.maritalStatus = QStringLiteral("widowed");
        // Inserted in name order, بولس before مينا. The export lists by name, so the copies are
        // stored in the same order as the originals.
        await(db.insertConfessor(married));
        await(db.insertConfessor(bare));
        const QList<Confessor> before = await(db.getConfessorsByPriestId(m_priestId));

        QTemporaryDir dir;
        const QString path = exportPath(dir.path(), 1);
        writeExport(before, path);
        const ImportPlan plan =
            planImport(readWorkbook(path), m_priestId, TestSupport::clock().now());
        QCOMPARE(plan.skipped, 0);
        // The import adds and does not look for existing people: the two records become four rows.
        QCOMPARE(store(plan).added, 2);

        const Rows rows = stored();
        QCOMPARE(rows.size(), 4);
        // These are the fifteen columns of the workbook. Dates, notes and the wife's name are not
        // exported and cannot come back.
        const QStringList kept{"full_name", "age", "phone1", "phone2", "phone3", "whatsapp",
                               "address", "city", "governorate", "marital_status",
                               "number_of_children", "occupation", "workplace", "work_address",
                               "is_deacon"};
        // The originals are rows 0 and 1 and their copies rows 2 and 3, so the copy of row i is at
        // i + 2.
        for (int i = 0; i < 2; ++i) {
            const Row &original = rows.at(i);
            const Row &copy = rows.at(i + 2);
            QVERIFY(copy.value("id") != original.value("id"));
            for (const QString &key : kept) {
                const QVariant a = original.value(key);
                const QVariant b = copy.value(key);
                if (Row::isNullValue(a)) // a NULL goes out as the empty text and stays one
                    QCOMPARE(b.toString(), QString(QLatin1String("")));
                else
                    QCOMPARE(b.toString(), a.toString());
                // The copy is never NULL, because the export writes an empty text for a NULL and
                // the import keeps empty texts.
                QVERIFY2(!Row::isNullValue(b), qPrintable(key));
            }
        }
    }

    // ---- import: how the database stores it -----------------------------------

    void progressAndCommitInOrder()
    {
        QList<CellText> header = texts({"h"});
        Xlsx::ReadSheet sheet{QStringLiteral("Data"), {header}};
        for (const char *name : {"أ", "ب", "ج", "د"})
            sheet.rows.append({t(name), kMissing, t("010")});
        const ImportPlan plan = planImport({sheet}, m_priestId, TestSupport::clock().now());

        QList<int> percents;
        // Starts at -1 so that a callback that was never called differs from one that saw no rows.
        int storedWhenSaving = -1;
        ImportProgress progress;
        // The callbacks capture locals by reference, which holds because store() waits for the
        // import's result before these go out of scope.
        progress.rowStored = [&](int processed, int total) {
            percents.append(progressPercent(processed, total));
        };
        // Called after the last row is stored and before the commit, the moment at which a second
        // connection must still find the table empty.
        progress.saving = [&] {
            // Nothing is visible to another connection before the commit.
            storedWhenSaving = int(stored().size());
        };
        const ImportTally tally = store(plan, progress);
        // Four rows move the percentage in steps of 15, from 45 to 90. The last row does not reach
        // 100, since the commit is still to come.
        QCOMPARE(percents, (QList<int>{45, 60, 75, 90}));
        QCOMPARE(storedWhenSaving, 0);
        QCOMPARE(tally.added, 4);
        QCOMPARE(tally.failed, 0);
        QCOMPARE(stored().size(), 4);
    }

    void aRefusedRowIsSkippedAndTheRestStored()
    {
        // RAISE(ABORT) undoes the one insert and leaves the transaction open, so the import can go
        // on with the next row.
        openDirect(m_appData->databasePath())
            ->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON confessors "
                                     "WHEN NEW.full_name = 'سيئ' BEGIN "
                                     "SELECT RAISE(ABORT, 'refused'); END"));
        Xlsx::ReadSheet sheet{QStringLiteral("Data"), {texts({"h"})}};
        for (const char *name : {"أ", "سيئ", "ج"})
            sheet.rows.append({t(name), kMissing, t("010")});
        const ImportTally tally =
            store(planImport({sheet}, m_priestId, TestSupport::clock().now()));
        // A row the database refuses counts as failed in the tally. It passed the row rules, so
        // the plan does not count it as skipped.
        QCOMPARE(tally.added, 2);
        QCOMPARE(tally.failed, 1);
        const Rows rows = stored();
        QCOMPARE(rows.size(), 2);
        // The row after the refused one is stored too: the import does not stop at the first
        // refusal.
        QCOMPARE(rows.at(1).value("full_name").toString(), QStringLiteral("ج"));
    }

    void aFailureInTheMiddleStoresNothing()
    {
        // The database gives up the whole transaction at the second row.
        openDirect(m_appData->databasePath())
            ->execute(QStringLiteral("CREATE TRIGGER lose BEFORE INSERT ON confessors "
                                     "WHEN NEW.full_name = 'ب' BEGIN "
                                     "SELECT RAISE(ROLLBACK, 'disk lost'); END"));
        Xlsx::ReadSheet sheet{QStringLiteral("Data"), {texts({"h"})}};
        for (const char *name : {"أ", "ب", "ج", "د"})
            sheet.rows.append({t(name), kMissing, t("010")});
        // Shows whether the import got as far as announcing the commit.
        bool saving = false;
        ImportProgress progress;
        progress.saving = [&] { saving = true; };
        // The failure has to reach the caller. A tally with one failed row would hide that the
        // first row is gone as well.
        const QString failure = failureOf(
            db.importConfessors(planImport({sheet}, m_priestId, TestSupport::clock().now()).rows,
                                m_priestId, progress));
        QVERIFY2(failure.contains(QStringLiteral("disk lost")), qPrintable(failure));
        QVERIFY(!saving);
        // RAISE(ROLLBACK) ends the transaction, so the first row, already inserted, is undone.
        // Rows three and four must not be stored on their own after that.
        QCOMPARE(stored().size(), 0);
        // The connection is usable afterwards.
        QCOMPARE(await(db.insertConfessor(sampleConfessor(m_priestId, QStringLiteral("و")))) > 0,
                 true);
    }

    // Whatever a record says, the rows belong to the priest the import is for.
    void rowsAreThePriests()
    {
        const qint64 other =
            await(db.insertPriest(samplePriestRecord(QStringLiteral("other@example.com"))));
        // The plan is built by hand, because planImport() is itself given the priest and could not
        // show what the database does with a record that names another.
        ImportPlan plan;
        plan.rows.append(ImportRow{sampleConfessor(other, QStringLiteral("مينا")), 1});
        store(plan);
        // The id given to the import wins over the one in the record, as with an update.
        QCOMPARE(stored().first().value("priest_id").toLongLong(), m_priestId);
    }
};

QTEST_GUILESS_MAIN(TestConfessorSpreadsheet)
#include "tst_confessor_spreadsheet.moc"
