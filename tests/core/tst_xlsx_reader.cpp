// The workbook reader: what other programs write reads as the same cells, the
// forms only hand-made files use, our own export read back, and every hostile
// file refused with its own message.
#include "services/xlsx_reader.h"
#include "services/xlsx_writer.h"

#include <QDir>
#include <QtTest>

#include <zip.h>

using Xlsx::CellText;
using Xlsx::ReadSheet;

Q_DECLARE_METATYPE(CellText)

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(QELVORA_XLSX_FIXTURES "/") + name;
}

// "B3" → the cell at row 2, column 1; nothing when outside what was read.
CellText cellAt(const ReadSheet &sheet, const QString &reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        column = column * 26 + (reference[i].unicode() - u'A' + 1);
    const int row = reference.mid(i).toInt() - 1;
    if (row >= sheet.rows.size() || column - 1 >= sheet.rows[row].size())
        return std::nullopt;
    return sheet.rows[row][column - 1];
}

QString show(const CellText &cell)
{
    return cell ? QLatin1Char('"') + *cell + QLatin1Char('"') : QStringLiteral("<missing>");
}

QString show(const QList<CellText> &row)
{
    QStringList out;
    for (const CellText &cell : row)
        out.append(show(cell));
    return QLatin1Char('[') + out.join(QStringLiteral(", ")) + QLatin1Char(']');
}

CellText text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const CellText missing = std::nullopt;

QString refusal(const std::function<void()> &read)
{
    try {
        read();
    } catch (const Xlsx::ReadError &e) {
        return e.message();
    }
    return QStringLiteral("<read without error>");
}

QString refusalOf(const QByteArray &bytes, const Xlsx::ReadLimits &limits = {})
{
    return refusal([&] { Xlsx::readBytes(bytes, limits); });
}

// What a read gives: its sheets, or its refusal.
QString outcome(const std::function<QList<ReadSheet>()> &read)
{
    try {
        QStringList out;
        for (const ReadSheet &sheet : read()) {
            out.append(QStringLiteral("sheet ") + sheet.name);
            for (const QList<CellText> &row : sheet.rows)
                out.append(show(row));
        }
        return out.join(QStringLiteral(" || "));
    } catch (const Xlsx::ReadError &e) {
        return QStringLiteral("refused: ") + e.message();
    }
}

// The fast read and the reference read through QXmlStreamReader alone.
QPair<QString, QString> bothReads(const QByteArray &bytes)
{
    return {outcome([&] { return Xlsx::readBytes(bytes); }),
            outcome([&] { return Xlsx::readBytesThroughStreamReader(bytes); })};
}

// A workbook of one sheet "ورقة" whose part is `sheet`, with shared texts when given.
QByteArray workbook(const QByteArray &sheet, const QByteArray &sharedStrings = {})
{
    QTemporaryDir dir;
    const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("w.xlsx")).toLocal8Bit();
    int error = 0;
    zip_t *zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return {};
    QList<QByteArray> kept; // libzip reads the buffers at close
    const auto add = [&](const char *name, const QByteArray &bytes) {
        kept.append(bytes);
        zip_source_t *source = zip_source_buffer(zip, kept.last().constData(),
                                                 zip_uint64_t(kept.last().size()), 0);
        zip_file_add(zip, name, source, ZIP_FL_OVERWRITE);
    };
    add("[Content_Types].xml",
        R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>)");
    add("_rels/.rels",
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    add("xl/workbook.xml",
        QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name=")") +
            QStringLiteral("ورقة").toUtf8() + R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    QByteArray rels =
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)";
    if (!sharedStrings.isEmpty()) {
        rels += R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)";
        add("xl/sharedStrings.xml", sharedStrings);
    }
    add("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
    add("xl/worksheets/sheet1.xml", sheet);
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return {};
    }
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray mainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A sheet part of the given rows, in the usual wrapping.
QByteArray sheetOf(const QByteArray &rows, const QByteArray &prolog = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)")
{
    return prolog + "<worksheet xmlns=\"" + mainNs + "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

} // namespace

class TestXlsxReader : public QObject {
    Q_OBJECT

private slots:
    // The same confessors written by different programs read as the same cells:
    // numbers as their shortest text, a text phone keeping its zero, spaces
    // trimmed, the never-written row 3 empty, empty positions missing.
    void otherWriters_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *name : {"openpyxl.xlsx", "xlsxwriter.xlsx", "libreoffice.xlsx",
                                 "gnumeric.xlsx"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void otherWriters()
    {
        QFETCH(QString, file);
        const QList<ReadSheet> sheets = Xlsx::readFile(fixture(file));
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0].name, QStringLiteral("المعترفون"));
        const QList<QList<CellText>> expected = {
            {text("الاسم"), text("العمر"), text("الهاتف"), text("هاتف آخر"), text("المدينة")},
            {text("مينا جرجس"), text("25"), text("1012345678"), missing, text("القاهرة")},
            {},
            {text("مريم عادل"), text("31"), text("1223456789"), text("0227654321")},
            {text("بيشوي فهمي"), text("25.5"), text("01098765432"), missing, text("أسيوط")},
        };
        QCOMPARE(sheets[0].rows.size(), expected.size());
        for (qsizetype r = 0; r < expected.size(); ++r) {
            // Trailing positions without a value may be left out or kept empty.
            QList<CellText> row = sheets[0].rows[r];
            while (!row.isEmpty() && !row.last())
                row.removeLast();
            QVERIFY2(row == expected[r], qPrintable(QStringLiteral("row %1: %2, expected %3")
                                                        .arg(r + 1)
                                                        .arg(show(row), show(expected[r]))));
        }
    }

    // Cells in the forms writers use, one by one.
    void cells_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<CellText>("expected");
        const auto add = [](const char *file, const char *ref, CellText expected) {
            QTest::addRow("%s %s", file, ref)
                << QString::fromLatin1(file) << QString::fromLatin1(ref) << expected;
        };
        // Inline strings: trimmed, rich-text runs joined, phonetic guides left out.
        add("cells.xlsx", "A1", text("أ"));
        add("cells.xlsx", "B1", text("ب"));
        add("cells.xlsx", "C1", text("مينا"));
        // Numbers: their shortest decimal text.
        add("cells.xlsx", "A2", text("25"));
        add("cells.xlsx", "B2", text("25.5"));
        add("cells.xlsx", "C2", text("1012345678"));
        add("cells.xlsx", "D2", text("201012345678"));
        add("cells.xlsx", "E2", text("25"));
        add("cells.xlsx", "F2", text("0"));
        add("cells.xlsx", "G2", text("7"));
        add("cells.xlsx", "H2", text("0.1"));
        add("cells.xlsx", "I2", text("1e-07"));
        add("cells.xlsx", "J2", text("1.2345678901234569e+23"));
        add("cells.xlsx", "K2", missing); // a number cell holding letters
        // A row never written; booleans, formulas by their cached value, an
        // error value, a date kept as written, the empty text, a cell without value.
        add("cells.xlsx", "A3", missing);
        add("cells.xlsx", "A4", text("TRUE"));
        add("cells.xlsx", "B4", missing);
        add("cells.xlsx", "C4", text("FALSE"));
        add("cells.xlsx", "D4", text("3"));
        add("cells.xlsx", "F4", text("xy"));
        add("cells.xlsx", "G4", missing);
        add("cells.xlsx", "H4", text("2024-01-31"));
        add("cells.xlsx", "I4", QString());
        add("cells.xlsx", "J4", missing);
        add("cells.xlsx", "K4", missing);
        // A cell without reference follows the one before it.
        add("cells.xlsx", "A5", missing);
        add("cells.xlsx", "B5", text("ب5"));
        add("cells.xlsx", "C5", text("ج5"));
        // Prefixed elements, shared strings with runs, escapes, a bad index.
        add("prefixed.xlsx", "A1", text("مينا"));
        add("prefixed.xlsx", "B1", text("جرجس"));
        add("prefixed.xlsx", "C1", QString());
        add("prefixed.xlsx", "D1", text("a\rb_x0041_"));
        add("prefixed.xlsx", "E1", missing);
        add("prefixed.xlsx", "F1", text("1012345678"));
        // Strict namespaces and absolute part paths.
        add("strict.xlsx", "A1", text("صارم"));
        add("strict.xlsx", "B1", text("42"));
    }
    void cells()
    {
        QFETCH(QString, file);
        QFETCH(QString, reference);
        QFETCH(CellText, expected);
        const QList<ReadSheet> sheets = Xlsx::readFile(fixture(file));
        QCOMPARE(sheets.size(), 1);
        const CellText cell = cellAt(sheets[0], reference);
        QVERIFY2(cell == expected, qPrintable(show(cell) + QStringLiteral(", expected ") + show(expected)));
        // An empty text is a value, not a missing cell.
        if (expected)
            QCOMPARE(cell->isNull(), false);
    }

    // Rows up to the last one holding a value; a row's positions up to its last.
    void rowExtent_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("hand-made") << QStringLiteral("cells.xlsx") << QList<int>{3, 10, 0, 9, 3};
        QTest::newRow("prefixed") << QStringLiteral("prefixed.xlsx") << QList<int>{6};
    }
    void rowExtent()
    {
        QFETCH(QString, file);
        QFETCH(QList<int>, widths);
        const QList<ReadSheet> sheets = Xlsx::readFile(fixture(file));
        QList<int> got;
        for (const QList<CellText> &row : sheets[0].rows)
            got.append(int(row.size()));
        QCOMPARE(got, widths);
    }

    // The workbook's order, not the parts' numbering; chart sheets and external
    // targets left out; hidden sheets and relative paths with ".." read.
    void sheetOrder()
    {
        const QList<ReadSheet> sheets = Xlsx::readFile(fixture(QStringLiteral("order.xlsx")));
        QStringList names;
        QStringList firstCells;
        for (const ReadSheet &sheet : sheets) {
            names.append(sheet.name);
            firstCells.append(cellAt(sheet, QStringLiteral("A1")).value_or(QStringLiteral("?")));
        }
        QCOMPARE(names, (QStringList{QStringLiteral("الثالثة"), QStringLiteral("الأولى"),
                                     QStringLiteral("الثانية")}));
        QCOMPARE(firstCells, (QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")}));
    }

    // Our own export: every sheet in order (the empty first one too), texts and
    // numbers as written, unwritten cells missing.
    void ownExport()
    {
        QList<QVariantList> rows = {
            {QStringLiteral("الاسم"), QStringLiteral("العمر"), QStringLiteral("الهاتف")},
            {QStringLiteral("  مينا  "), 25, 1012345678LL, QVariant(), QStringLiteral("x")},
            {QStringLiteral("مريم"), 25.5, QStringLiteral("01012345678"), -3, 0.1},
        };
        for (int i = 0; i < 200; ++i)
            rows.append({QStringLiteral("اسم %1").arg(i % 50), i, 1e9 + i});
        const QByteArray bytes = Xlsx::encode(
            {{QStringLiteral("Sheet1"), {}}, {QStringLiteral("Confessors"), rows}});
        const QList<ReadSheet> sheets = Xlsx::readBytes(bytes);
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets[0].name, QStringLiteral("Sheet1"));
        QVERIFY(sheets[0].rows.isEmpty());
        QCOMPARE(sheets[1].name, QStringLiteral("Confessors"));
        QCOMPARE(sheets[1].rows.size(), rows.size());
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QList<CellText> expected;
            for (const QVariant &v : rows[r]) {
                if (v.isNull())
                    expected.append(std::nullopt);
                else if (v.typeId() == QMetaType::QString)
                    expected.append(v.toString().trimmed());
                else
                    expected.append(QString::number(v.toDouble(), 'f', v.toDouble() == std::floor(v.toDouble()) ? 0 : 1));
            }
            QVERIFY2(sheets[1].rows[r] == expected,
                     qPrintable(show(sheets[1].rows[r]) + QStringLiteral(", expected ") + show(expected)));
        }
    }

    // The large parts go through a scanner of their own: for every form of XML it
    // reads the same cells as QXmlStreamReader, and for every fault the same
    // refusal (it leaves doubtful parts to QXmlStreamReader).
    void scannerAgreesOnXml_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QByteArray>("shared");
        QTest::addColumn<QString>("expected"); // the first row, or the refusal; empty: compared only
        const QByteArray ok;
        const QString malformed = QStringLiteral("refused: الملف تالف: بيانات الجزء \u2066xl/worksheets/sheet1.xml\u2069 ليست XML صالحاً");
        const auto row = [](const QByteArray &cells) { return sheetOf("<row r=\"1\">" + cells + "</row>"); };

        QTest::newRow("entities and references")
            << row(R"(<c r="A1" t="inlineStr"><is><t>a&lt;b&gt;&amp;&quot;&apos;&#1605;&#x645;&#x1F600;</t></is></c><c r="B1" t="str"><v>&#32;x&#x20;</v></c>)")
            << ok << QStringLiteral("[\"a<b>&\"'مم😀\", \"x\"]");
        QTest::newRow("CDATA, comments, instructions inside values")
            << row(R"(<c r="A1" t="str"><v><![CDATA[<a&b>]]></v></c><c r="B1"><v>1<!-- - -->2<?pi x?>5</v></c><c r="C1" t="inlineStr"><is><r><t><![CDATA[x]]>y</t></r><rPh><t>no</t></rPh></is></c>)")
            << ok << QStringLiteral("[\"<a&b>\", \"125\", \"xy\"]");
        QTest::newRow("namespace prefixes, quotes, spacing")
            << (QByteArray("<?xml version=\'1.0\' encoding=\'utf-8\'?><x:worksheet xmlns:x=\"") + mainNs +
                "\" xmlns:q=\"urn:q\"><x:sheetData><x:row r = \'1\' q:r=\"9\"><x:c q:t=\"s\" t=\'str\' r=\"B1\" >"
                "<x:v >b</x:v ></x:c><x:c r=\"A1\" z=\">/\"><x:v>7</x:v></x:c></x:row></x:sheetData></x:worksheet >")
            << ok << QStringLiteral("[\"7\", \"b\"]");
        QTest::newRow("self-closing cells and rows, byte order mark")
            << ("\xEF\xBB\xBF" + sheetOf(R"(<row r="1"><c r="A1"/><c r="B1" t="s"><v>1</v></c><c r="C1"><f>1+1</f><v>2</v></c></row><row r="2"/>)"))
            << QByteArray(R"(<sst xmlns=")" + mainNs + R"(" uniqueCount="2"><si><t>zero</t></si><si><r><t xml:space="preserve"> on</t></r><r><t>e </t></r></si></sst>)")
            << QStringLiteral("[<missing>, \"one\", \"2\"]");
        QTest::newRow("Arabic text, comments around the root")
            << (sheetOf(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>  بيشوي فهمي  </t></is></c></row>").toUtf8(),
                        "<?xml version=\"1.0\"?>\n<!-- before -->\n") + "\n<!-- after --><?after?>\n")
            << ok << QStringLiteral("[\"بيشوي فهمي\"]");
        QTest::newRow("line ends of Windows") << row("<c r=\"A1\" t=\"str\"><v>a\r\nb</v></c>") << ok << QStringLiteral("[\"a\nb\"]");
        QTest::newRow("Latin-1 declared") << (QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") + sheetOf("<row r=\"1\"><c t=\"str\"><v>caf\xE9</v></c></row>", "")) << ok << QStringLiteral("[\"café\"]");

        QTest::newRow("end tag of another element") << row(R"(<c r="A1"><v>1</c></v>)") << ok << malformed;
        QTest::newRow("undeclared prefix") << row(R"(<p:c r="A1"><p:v>1</p:v></p:c>)") << ok << malformed;
        QTest::newRow("document type") << sheetOf("", "<?xml version=\"1.0\"?><!DOCTYPE worksheet>") << ok << malformed;
        QTest::newRow("text after the root") << (sheetOf("") + "x") << ok << QString();
        QTest::newRow("second root") << (sheetOf("") + "<worksheet/>") << ok << QString();
        QTest::newRow("undefined entity") << row(R"(<c r="A1" t="str"><v>&nbsp;</v></c>)") << ok << malformed;
        QTest::newRow("reference to no character") << row(R"(<c r="A1" t="str"><v>&#0;</v></c>)") << ok << malformed;
        QTest::newRow("entity in an attribute") << row("<c r=\"&#65;1\" t=\"str\"><v>x</v></c>") << ok << QStringLiteral("[\"x\"]");
        QTest::newRow("'<' in an attribute") << row(R"(<c r="A<1"><v>1</v></c>)") << ok << malformed;
        QTest::newRow("attribute twice") << row(R"(<c r="A1" r="B1"><v>1</v></c>)") << ok << malformed;
        QTest::newRow("']]>' in text") << row(R"(<c r="A1" t="str"><v>a]]>b</v></c>)") << ok << QString();
        QTest::newRow("'--' in a comment") << row(R"(<c r="A1"><v>1<!-- a -- b --></v></c>)") << ok << QString();
        QTest::newRow("control character") << row("<c r=\"A1\" t=\"str\"><v>a\x01</v></c>") << ok << QString();
        QTest::newRow("broken UTF-8") << row("<c r=\"A1\" t=\"str\"><v>a\xD9</v></c>") << ok << QString();
        QTest::newRow("part cut short") << sheetOf("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>").chopped(20) << ok << malformed;
        QTest::newRow("unquoted attribute") << row(R"(<c r=A1><v>1</v></c>)") << ok << malformed;
        QTest::newRow("shared texts malformed")
            << row(R"(<c r="A1" t="s"><v>0</v></c>)") << QByteArray("<sst><si><t>a</si></sst>")
            << QStringLiteral("refused: الملف تالف: بيانات الجزء \u2066xl/sharedStrings.xml\u2069 ليست XML صالحاً");
    }
    void scannerAgreesOnXml()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QByteArray, shared);
        QFETCH(QString, expected);
        const QByteArray bytes = workbook(sheet, shared);
        QVERIFY(!bytes.isEmpty());
        const auto [fast, reference] = bothReads(bytes);
        QCOMPARE(fast, reference);
        if (expected.startsWith(QStringLiteral("refused: ")))
            QCOMPARE(fast, expected);
        else if (!expected.isEmpty())
            QCOMPARE(fast.section(QStringLiteral(" || "), 1, 1), expected);
    }

    // Long parts arrive in chunks: tokens, UTF-8 sequences and texts cut at every
    // place a chunk may end read the same; a text longer than any chunk too.
    void scannerAgreesOnLargeParts()
    {
        QList<QVariantList> rows;
        for (int i = 0; i < 6000; ++i)
            rows.append({QStringLiteral("مينا جرجس %1 ـ 😀").arg(i), i * 1.5, QStringLiteral("010%1").arg(i)});
        const QByteArray exported = Xlsx::encode({{QStringLiteral("ورقة"), rows}});
        const auto [fast, reference] = bothReads(exported);
        QCOMPARE(fast, reference);
        QVERIFY(fast.contains(QStringLiteral("\"مينا جرجس 5999 ـ 😀\", \"8998.5\", \"0105999\"")));

        QByteArray cells;
        for (int i = 1; i <= 3000; ++i) {
            const QByteArray n = QByteArray::number(i);
            cells += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>" +
                     QStringLiteral("ص&amp;%1").arg(i).toUtf8() + "</t></is></c><c r=\"B" + n +
                     "\" t=\"str\"><v><![CDATA[" + QByteArray(i % 97, ']') + "]]></v></c></row>";
        }
        const QByteArray longText = QStringLiteral("نص طويل ").repeated(120'000).toUtf8();
        cells += "<row r=\"3001\"><c r=\"A3001\" t=\"str\"><v>" + longText + "</v></c></row>";
        const QByteArray bytes = workbook(sheetOf(cells));
        const auto [fastLong, referenceLong] = bothReads(bytes);
        QCOMPARE(fastLong, referenceLong);
        QVERIFY(fastLong.contains(QStringLiteral("\"ص&2999\"")));
        QVERIFY(fastLong.contains(QString::fromUtf8(longText).trimmed()));
    }

    // Every stored workbook, good or hostile, reads the same both ways.
    void scannerAgreesOnFixtures()
    {
        const QDir dir(QStringLiteral(QELVORA_XLSX_FIXTURES));
        const QStringList files = dir.entryList({QStringLiteral("*.xlsx"), QStringLiteral("*.xls")});
        QVERIFY(files.size() >= 15);
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const auto [fast, reference] = bothReads(file.readAll());
            QVERIFY2(fast == reference, qPrintable(name + QStringLiteral(": ") + fast.left(300) +
                                                   QStringLiteral(" | ") + reference.left(300)));
        }
    }

    // Hostile and broken files: each refused with its own explanation.
    void hostile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        const QString notXlsx = QStringLiteral("الملف ليس ملف Excel بصيغة xlsx، أو أنه تالف أو غير مكتمل");
        const QString bomb = QStringLiteral("نسبة ضغط بيانات الملف غير طبيعية، وقد يكون الملف ضاراً؛ لم تتم قراءته");
        QTest::newRow("bomb, declared ratio") << QStringLiteral("bomb_ratio.xlsx") << bomb;
        QTest::newRow("bomb, hidden by its header") << QStringLiteral("bomb_hidden.xlsx") << bomb;
        QTest::newRow("bomb, declared size")
            << QStringLiteral("bomb_declared.xlsx")
            << QStringLiteral("الملف يحتوي على بيانات يتجاوز حجمها بعد فك الضغط الحد المسموح به (200 ميجابايت)");
        QTest::newRow("old format")
            << QStringLiteral("old_format.xls")
            << QStringLiteral("صيغة Excel القديمة (Excel 97-2003، ملفات xls) غير مدعومة. افتح الملف "
                              "في برنامج الجداول واحفظه بصيغة xlsx ثم أعد المحاولة");
        QTest::newRow("encrypted")
            << QStringLiteral("encrypted.xlsx")
            << QStringLiteral("الملف محمي بكلمة مرور (مشفر) ولا يمكن قراءته. أزل كلمة المرور "
                              "واحفظ الملف من جديد بصيغة xlsx ثم أعد المحاولة");
        QTest::newRow("truncated") << QStringLiteral("truncated.xlsx") << notXlsx;
        QTest::newRow("not a zip") << QStringLiteral("not_a_zip.xlsx") << notXlsx;
        QTest::newRow("no workbook") << QStringLiteral("no_workbook.xlsx")
                                     << QStringLiteral("الملف لا يحتوي على مصنف Excel");
        QTest::newRow("malformed XML")
            << QStringLiteral("malformed.xlsx")
            << QStringLiteral("الملف تالف: بيانات الجزء \u2066xl/worksheets/sheet1.xml\u2069 ليست XML صالحاً");
        QTest::newRow("entity expansion")
            << QStringLiteral("entities.xlsx")
            << QStringLiteral("الملف تالف: بيانات الجزء \u2066xl/worksheets/sheet1.xml\u2069 ليست XML صالحاً");
        QTest::newRow("row past the limit")
            << QStringLiteral("too_many_rows.xlsx")
            << QStringLiteral("الورقة «\u2068الورقة\u2069» تحتوي على أكثر من 1000000 صف، وهو الحد الأقصى المسموح به");
    }
    void hostile()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QCOMPARE(refusal([&] { Xlsx::readFile(fixture(file)); }), message);
    }

    // The bounds themselves, each just inside and just past.
    void limits()
    {
        QList<QVariantList> rows;
        for (int i = 0; i < 100; ++i)
            rows.append(QVariantList{i});
        const QByteArray hundredRows = Xlsx::encode({{QStringLiteral("ورقة"), rows}});

        Xlsx::ReadLimits limits;
        limits.maxRows = 100;
        QCOMPARE(Xlsx::readBytes(hundredRows, limits)[0].rows.size(), 100);
        limits.maxRows = 99;
        QCOMPARE(refusalOf(hundredRows, limits),
                 QStringLiteral("الورقة «\u2068ورقة\u2069» تحتوي على أكثر من 99 صف، وهو الحد الأقصى المسموح به"));

        limits = {};
        limits.maxArchiveBytes = hundredRows.size();
        QCOMPARE(Xlsx::readBytes(hundredRows, limits).size(), 1);
        limits.maxArchiveBytes = hundredRows.size() - 1;
        QVERIFY(refusalOf(hundredRows, limits).startsWith(QStringLiteral("حجم الملف يتجاوز")));

        // 100 rows of one cell each hold 200 positions; far-apart cells count
        // every position between them.
        limits = {};
        limits.maxCells = 200;
        QCOMPARE(Xlsx::readBytes(hundredRows, limits)[0].rows.size(), 100);
        limits.maxCells = 199;
        QCOMPARE(refusalOf(hundredRows, limits),
                 QStringLiteral("الملف يحتوي على عدد من الخلايا يتجاوز الحد المسموح به"));
        QList<QVariantList> wide = {{1}, {}};
        wide[1].resize(500);
        wide[1][499] = 2;
        limits.maxCells = 400;
        QCOMPARE(refusalOf(Xlsx::encode({{QStringLiteral("عريضة"), wide}}), limits),
                 QStringLiteral("الملف يحتوي على عدد من الخلايا يتجاوز الحد المسموح به"));

        // A part of over 1 MB, refused under that bound by its real size.
        QList<QVariantList> long_;
        for (int r = 0; r < 40; ++r) {
            QString cell;
            for (int k = 0; cell.size() < 30000; ++k)
                cell += QString::number(qint64(r + 7) * k * 7919);
            long_.append({cell.left(30000)});
        }
        limits = {};
        limits.maxPartBytes = 1024 * 1024;
        QVERIFY(refusalOf(Xlsx::encode({{QStringLiteral("طويلة"), long_}}), limits)
                    .startsWith(QStringLiteral("الملف يحتوي على بيانات يتجاوز حجمها")));

        QCOMPARE(refusalOf(QByteArray()), QStringLiteral("الملف فارغ"));
        QVERIFY(refusal([] { Xlsx::readFile(QStringLiteral("/nonexistent/x.xlsx")); })
                    .startsWith(QStringLiteral("تعذر فتح الملف")));
    }

    // A large sheet past the row bound is refused before any of its rows is
    // kept: here the rows would use up the cell budget long before the bound,
    // so the row count's refusal shows that none was kept. A sheet within the
    // bound is read whole after its count.
    void rowsAreCountedBeforeAnyIsKept()
    {
        QList<QVariantList> rows;
        for (int i = 0; i < 200; ++i)
            rows.append(QVariantList{i});
        const QByteArray book = Xlsx::encode({{QStringLiteral("ورقة"), rows}});
        Xlsx::ReadLimits limits;
        limits.maxRows = 150;
        limits.maxCells = 100; // a row of one cell costs two
        limits.countRowsFirstBytes = 0;
        QCOMPARE(refusalOf(book, limits),
                 QStringLiteral("الورقة «\u2068ورقة\u2069» تحتوي على أكثر من 150 صف، وهو الحد "
                                "الأقصى المسموح به"));
        limits.maxRows = 200;
        limits.maxCells = 400;
        const QList<Xlsx::ReadSheet> read = Xlsx::readBytes(book, limits);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read[0].rows.size(), 200);
        QCOMPARE(read[0].rows[199].value(0), Xlsx::CellText(QStringLiteral("199")));
    }

    // Narrow rows after a wide one keep room for their own cells only: a row
    // reaching far to the right must not make every later row as wide in
    // memory (a few thousand such rows would take gigabytes).
    void narrowRowsHoldOnlyTheirCells()
    {
        QList<QVariantList> rows;
        QVariantList wide;
        wide.resize(5000);
        wide[4999] = 1;
        rows.append(wide);
        for (int i = 0; i < 20; ++i)
            rows.append(QVariantList{i, i});
        const QList<Xlsx::ReadSheet> read =
            Xlsx::readBytes(Xlsx::encode({{QStringLiteral("ورقة"), rows}}));
        QCOMPARE(read[0].rows.size(), 21);
        QCOMPARE(read[0].rows[0].size(), 5000);
        for (qsizetype r = 1; r < read[0].rows.size(); ++r) {
            QCOMPARE(read[0].rows[r].size(), 2);
            QVERIFY2(read[0].rows[r].capacity() < 16,
                     qPrintable(QString::number(read[0].rows[r].capacity())));
        }
    }
};

QTEST_GUILESS_MAIN(TestXlsxReader)
#include "tst_xlsx_reader.moc"
