// The confessor record: reading a row strictly, writing all columns in order,
// copying with changes, and the marital-status labels.
#include "models/confessor.h"
#include "models/marital_status.h"
#include "test_support.h"
#include "utils/app_exception.h"

#include <QMetaProperty>
#include <QtTest>

using namespace TestSupport;

namespace {
// The order matters as much as the names: toRowWritesEveryColumnInOrder compares this list with
// the keys of a written row, position by position, so a new column has to be added here at the
// place where toRow writes it.
const QStringList kColumns{"id",
                           "priest_id",
                           "full_name",
                           "age",
                           "phone1",
                           "phone2",
                           "phone3",
                           "whatsapp",
                           "address",
                           "city",
                           "governorate",
                           "marital_status",
                           "number_of_children",
                           "occupation",
                           "workplace",
                           "work_address",
                           "is_deacon",
                           "joined_date",
                           "last_confession_date",
                           "additional_notes",
                           "wife_name",
                           "birth_date",
                           "created_at",
                           "updated_at"};

// A stored row with every column holding a value, as SQLite hands it back.
Row fullRow()
{
    // Integers are qint64 and dates are already in the form toRow writes, because roundTrip
    // expects this row back with equal values and equal value types. The keys follow the order of
    // kColumns, since the key lists are compared in order too.
    return Row{{"id", qint64(7)},
               {"priest_id", qint64(2)},
               {"full_name", QStringLiteral("مينا جرجس")},
               {"age", qint64(35)},
               {"phone1", "01012345678"},
               {"phone2", "01112345678"},
               {"phone3", "01212345678"},
               {"whatsapp", "01012345678"},
               {"address", QStringLiteral("12 شارع شبرا")},
               {"city", QStringLiteral("شبرا")},
               {"governorate", QStringLiteral("القاهرة")},
               {"marital_status", "married"},
               {"number_of_children", qint64(3)},
               {"occupation", QStringLiteral("مهندس")},
               {"workplace", QStringLiteral("شركة")},
               {"work_address", QStringLiteral("وسط البلد")},
               {"is_deacon", qint64(1)},
               {"joined_date", "2020-01-05T00:00:00.000"},
               {"last_confession_date", "2025-03-01T14:05:09.123456"},
               {"additional_notes", QStringLiteral("ملاحظة")},
               {"wife_name", QStringLiteral("مريم")},
               {"birth_date", "1990-03-07T00:00:00.000"},
               {"created_at", "2024-05-01T09:30:00.250"},
               {"updated_at", "2024-06-01T10:00:00.000"}};
}

// The same person with every nullable column NULL and the wife's name empty, as
// the form stores a new single confessor.
Row sparseRow()
{
    // Starting from fullRow keeps the two fixtures in step. Each insert here replaces the value of
    // an existing key and has to leave that key at its position, as roundTrip compares the key
    // order of this row with the written one.
    Row row = fullRow();
    for (const char *key : {"phone2", "phone3", "city", "governorate", "workplace", "work_address",
                            "last_confession_date", "additional_notes", "birth_date"})
        row.insert(key, QVariant());
    // An empty text is not the same as NULL here: QString("") makes a valid QVariant, while
    // QVariant() above is an invalid one. Both must survive a read and a write as they are.
    row.insert("wife_name", QString(""));
    row.insert("is_deacon", qint64(0));
    row.insert("number_of_children", qint64(0));
    return row;
}

// Stands for "the key is not in the row at all".
const QVariant kMissing(QStringLiteral("<no such key>"));

// Row is taken by value, so the caller's fixture is not changed. Passing QVariant() stores a NULL
// under the key, whereas passing kMissing takes the key itself away, which lets a data table cover
// both cases through one column.
Row withValue(Row row, const QString &key, const QVariant &value)
{
    // The type is compared first so that only a text can match the marker; integers, reals, blobs
    // and NULL go straight to insert.
    if (value.typeId() == kMissing.typeId() && value == kMissing)
        row.remove(key);
    else
        row.insert(key, value);
    return row;
}
} // namespace

// Qt Test runs the private slots. A slot whose name ends in _data fills a table, and the slot of
// the same name without the suffix then runs once for each row of it. QFETCH finds a column by its
// name and type, so both must agree with the addColumn call in the partner slot.
class TestConfessor : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other tests. Stored dates without a zone mark are read as local time,
    // so a fixed zone makes the results the same on every machine;
    // readDatesAreLocalUnlessMarkedUtc relies on Cairo's offset.
    void initTestCase() { setTimeZone("Africa/Cairo"); }

    // Only the integer 1 counts as true. Unlike the columns in fromRowRejects_data, a wrong type,
    // a NULL or an absent key does not throw here but reads as false.
    void deaconFlag_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("deacon");
        QTest::newRow("1") << QVariant(qint64(1)) << true;
        QTest::newRow("0") << QVariant(qint64(0)) << false;
        QTest::newRow("NULL") << QVariant() << false;
        QTest::newRow("missing") << kMissing << false;
        QTest::newRow("text 1") << QVariant("1") << false;
        QTest::newRow("2") << QVariant(qint64(2)) << false;
        QTest::newRow("-1") << QVariant(qint64(-1)) << false;
        // 1.0 and true would both turn into 1 if converted, so these two rows show that the stored
        // type decides as well as the value.
        QTest::newRow("real 1.0") << QVariant(1.0) << false;
        QTest::newRow("boolean true") << QVariant(true) << false;
    }

    void deaconFlag()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, deacon);
        const Confessor c = Confessor::fromRow(withValue(fullRow(), "is_deacon", stored));
        QCOMPARE(c.isDeacon, deacon);
        // Written back as an integer, never a boolean or a text.
        const QVariant written = c.toRow().value("is_deacon");
        // The type needs its own check because toLongLong would also turn a boolean true or the
        // text "1" into 1 and hide a change of type.
        QCOMPARE(written.typeId(), int(QMetaType::LongLong));
        QCOMPARE(written.toLongLong(), qint64(deacon ? 1 : 0));
    }

    // Each row spoils one column of an otherwise valid fullRow, so the exception can only come
    // from that column.
    void fromRowRejects_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("age NULL") << "age" << QVariant();
        QTest::newRow("age missing") << "age" << kMissing;
        QTest::newRow("age as text") << "age" << QVariant("35");
        // 35.0 is a whole number, yet it is refused: an integer column is not converted from a
        // real, just as "35" above is not converted from text.
        QTest::newRow("age as real") << "age" << QVariant(35.0);
        QTest::newRow("priest_id NULL") << "priest_id" << QVariant();
        QTest::newRow("number_of_children NULL") << "number_of_children" << QVariant();
        QTest::newRow("id as text") << "id" << QVariant("7");
        QTest::newRow("full_name NULL") << "full_name" << QVariant();
        QTest::newRow("full_name as integer") << "full_name" << QVariant(qint64(5));
        QTest::newRow("marital_status NULL") << "marital_status" << QVariant();
        // phone2 may be NULL, as sparseRow shows, but being nullable does not loosen the type: a
        // value that is present must be text.
        QTest::newRow("phone2 as integer") << "phone2" << QVariant(qint64(1012345678));
        QTest::newRow("wife_name as blob") << "wife_name" << QVariant(QByteArray("x"));
        QTest::newRow("joined_date NULL") << "joined_date" << QVariant();
        QTest::newRow("joined_date unparsable") << "joined_date" << QVariant("5/1/2020");
        QTest::newRow("created_at month 13") << "created_at" << QVariant("2024-13-01T09:30:00.000");
        QTest::newRow("created_at second 60")
            << "created_at" << QVariant("2024-05-01T09:30:60.000");
        QTest::newRow("created_at fraction without digits")
            << "created_at" << QVariant("2024-05-01T09:30:00.");
        QTest::newRow("created_at letter in the fraction")
            << "created_at" << QVariant("2024-05-01T09:30:00.12a");
        // These characters count as digits in Unicode, so a check by QChar::isDigit would let them
        // through; the reader has to accept ASCII digits only.
        QTest::newRow("created_at Arabic-Indic digits")
            << "created_at" << QVariant(QStringLiteral("٢٠٢٤-٠٥-٠١T09:30:00.000"));
        QTest::newRow("updated_at missing") << "updated_at" << kMissing;
        QTest::newRow("birth_date unparsable") << "birth_date" << QVariant("yesterday");
        // NULL is a legal birth_date, but an empty text is not taken as another way of saying NULL
        // and throws.
        QTest::newRow("birth_date empty text") << "birth_date" << QVariant("");
        QTest::newRow("last_confession_date as integer")
            << "last_confession_date" << QVariant(qint64(20250301));
    }

    void fromRowRejects()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        // The check fails if nothing is thrown and also if an exception of an unrelated type is
        // thrown, so callers can count on catching FormatException for any of these rows.
        QVERIFY_THROWS_EXCEPTION(FormatException,
                                 Confessor::fromRow(withValue(fullRow(), key, stored)));
    }

    void fromRowReadsNullablesAsEmpty()
    {
        const Confessor c = Confessor::fromRow(sparseRow());
        QVERIFY(!c.phone2 && !c.phone3 && !c.city && !c.governorate && !c.workplace &&
                !c.workAddress && !c.additionalNotes);
        QVERIFY(!c.lastConfessionDate);
        QVERIFY(!c.birthDate);
        // QString compares null and empty as equal, so what this proves is that the optional holds
        // a value: an empty name is present, while the NULL columns above leave their optionals
        // unset.
        QCOMPARE(c.wifeName, std::optional<QString>(QString()));

        // A new record (no id) still writes the key, as NULL, so the database
        // assigns the id on insert.
        Confessor fresh = c;
        fresh.id.reset();
        const Row row = fresh.toRow();
        // Presence is checked apart from the NULL check, so that a key left out of the row can't
        // pass for one written as NULL.
        QVERIFY(row.contains("id"));
        QVERIFY(row.isNull("id"));
    }

    void toRowWritesEveryColumnInOrder()
    {
        QCOMPARE(Confessor::fromRow(fullRow()).toRow().keys(), kColumns);
        // The sparse row shows that unset fields are still written in their places and not
        // skipped.
        QCOMPARE(Confessor::fromRow(sparseRow()).toRow().keys(), kColumns);
    }

    void roundTrip_data()
    {
        QTest::addColumn<Row>("row");
        QTest::newRow("every column filled") << fullRow();
        QTest::newRow("nullable columns NULL, empty wife's name") << sparseRow();
    }

    void roundTrip()
    {
        QFETCH(Row, row);
        const Row written = Confessor::fromRow(row).toRow();
        // Same values and the same value types: a NULL stays NULL (not the empty
        // text) and the empty text stays the empty text.
        QCOMPARE(written.keys(), row.keys());
        // Three checks are combined because none is enough alone: isValid separates NULL from an
        // empty text, typeId catches an integer that came back as another numeric type, and the
        // comparison catches a changed value. The message names the column with its value before
        // and after.
        for (const QString &key : row.keys()) {
            const QVariant a = row.value(key);
            const QVariant b = written.value(key);
            QVERIFY2(a.isValid() == b.isValid() && a.typeId() == b.typeId() && a == b,
                     qPrintable(key + ": " + a.toString() + " -> " + b.toString()));
        }
    }

    // The fraction is written with three digits, or with six when there is something below the
    // millisecond. So .123 stays .123, a whole second becomes .000, and .000500 needs all six
    // digits although its millisecond part is 0.
    void dateEncoding_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        QTest::newRow("milliseconds") << "2025-03-01T14:05:09.123"
                                      << "2025-03-01T14:05:09.123";
        QTest::newRow("microseconds stay six digits") << "2025-03-01T14:05:09.123456"
                                                      << "2025-03-01T14:05:09.123456";
        QTest::newRow("sub-millisecond only") << "2025-03-01T14:05:09.000500"
                                              << "2025-03-01T14:05:09.000500";
        QTest::newRow("whole second") << "2025-03-01T14:05:09"
                                      << "2025-03-01T14:05:09.000";
        QTest::newRow("SQLite's CURRENT_TIMESTAMP, local") << "2025-03-01 14:05:09"
                                                           << "2025-03-01T14:05:09.000";
        QTest::newRow("comma before the fraction") << "2025-03-01T14:05:09,5"
                                                   << "2025-03-01T14:05:09.500";
        // The seventh digit is cut off, not rounded: .1234567 gives .123456, where rounding would
        // give .123457.
        QTest::newRow("digits past six dropped") << "2025-03-01T14:05:09.1234567"
                                                 << "2025-03-01T14:05:09.123456";
        QTest::newRow("date only, local midnight") << "2025-03-01"
                                                   << "2025-03-01T00:00:00.000";
        QTest::newRow("lower-case z") << "2025-03-01T14:05:09.123z"
                                      << "2025-03-01T14:05:09.123Z";
        QTest::newRow("UTC stays UTC") << "2025-03-01T14:05:09.123Z"
                                       << "2025-03-01T14:05:09.123Z";
    }

    void dateEncoding()
    {
        QFETCH(QString, stored);
        QFETCH(QString, written);
        // The same text goes into all five date columns, required and nullable alike, so one table
        // shows that they share one way of reading and writing.
        const QStringList dateKeys{"joined_date", "last_confession_date", "birth_date",
                                   "created_at", "updated_at"};
        Row row = fullRow();
        for (const QString &key : dateKeys)
            row.insert(key, stored);
        const Row out = Confessor::fromRow(row).toRow();
        for (const QString &key : dateKeys)
            QCOMPARE(out.value(key).toString(), written);
    }

    void readDatesAreLocalUnlessMarkedUtc()
    {
        // One date has no zone mark and the other ends in Z. Read as Cairo time, 14:05:09 less two
        // hours is 12:05:09 UTC, which is the second value.
        Row row = fullRow();
        row.insert("created_at", "2025-03-01 14:05:09");
        row.insert("updated_at", "2025-03-01T12:05:09.000Z");
        const Confessor c = Confessor::fromRow(row);
        // Cairo is UTC+2 in March: both name the same moment.
        QVERIFY(!c.createdAt.isUtc());
        QVERIFY(c.updatedAt.isUtc());
        // The moments are compared as counts since the epoch, because the clock times of the two
        // dates differ.
        QCOMPARE(c.createdAt.microsecondsSinceEpoch(), c.updatedAt.microsecondsSinceEpoch());
    }

    void copyWith_data()
    {
        QTest::addColumn<Row>("base");
        // An invalid QVariant stands for an argument that is not given, since a null date must be
        // kept apart from it as a case of its own.
        QTest::addColumn<QVariant>("lastConfession"); // DateTime, or absent
        QTest::addColumn<QVariant>("updated");
        QTest::addColumn<Row>("expected"); // the changed columns only

        const DateTime t = DateTime::fromLocal(QDate(2025, 4, 2), QTime(8, 15), 123456);
        const QVariant given = QVariant::fromValue(t);
        // This QVariant is valid and holds an empty DateTime, so copyWith does receive an
        // argument, but one without a date in it. The last row expects such an argument to leave
        // the old dates in place.
        const QVariant nullDate = QVariant::fromValue(DateTime());
        // The expected text comes from the same conversion, so this test is about which columns
        // change; the format itself is checked by dateEncoding.
        const QString iso = t.toIso8601();

        QTest::newRow("nothing given") << fullRow() << QVariant() << QVariant() << Row();
        QTest::newRow("updatedAt only")
            << fullRow() << QVariant() << given << Row{{"updated_at", iso}};
        // updated_at is not listed as changed: copyWith does not stamp it by itself, so a caller
        // that wants a new time must pass one.
        QTest::newRow("lastConfessionDate only")
            << fullRow() << given << QVariant() << Row{{"last_confession_date", iso}};
        QTest::newRow("both") << fullRow() << given << given
                              << Row{{"last_confession_date", iso}, {"updated_at", iso}};
        QTest::newRow("sets a first confession date")
            << sparseRow() << given << QVariant() << Row{{"last_confession_date", iso}};
        QTest::newRow("an empty date cannot clear it")
            << fullRow() << nullDate << nullDate << Row();
    }

    void copyWith()
    {
        QFETCH(Row, base);
        QFETCH(QVariant, lastConfession);
        QFETCH(QVariant, updated);
        QFETCH(Row, expected);

        // Turns a table cell into the argument: an invalid cell becomes nullopt, while a cell
        // holding DateTime() becomes an optional that is set but contains an empty date.
        auto optionalDate = [](const QVariant &v) -> std::optional<DateTime> {
            if (!v.isValid())
                return std::nullopt;
            return v.value<DateTime>();
        };
        const Confessor original = Confessor::fromRow(base);
        const Confessor copy =
            original.copyWith(optionalDate(lastConfession), optionalDate(updated));

        // The expected row is the base with the listed changes laid over it. Comparing whole rows
        // also proves that the columns not listed kept their values.
        Row want = base;
        for (const QString &key : expected.keys())
            want.insert(key, expected.value(key));
        QCOMPARE(copy.toRow(), want);
        QCOMPARE(original.toRow(), base); // the original is untouched
    }

    // A code without a label is returned unchanged, so an unexpected stored value stays visible.
    // Matching is case-sensitive: "Married" is not "married" and comes back as it is.
    void maritalStatusLabels_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("single") << "single" << QStringLiteral("أعزب");
        QTest::newRow("married") << "married" << QStringLiteral("متزوج");
        QTest::newRow("divorced") << "divorced" << QStringLiteral("مطلق");
        QTest::newRow("widowed") << "widowed" << QStringLiteral("أرمل");
        QTest::newRow("unknown code shown as stored") << "engaged"
                                                      << "engaged";
        QTest::newRow("codes compare exactly") << "Married"
                                               << "Married";
        QTest::newRow("empty") << ""
                               << "";
    }

    void maritalStatusLabels()
    {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QCOMPARE(MaritalStatus::label(code), label);

        // The record shows the same label, also to QML through its properties.
        const Confessor c = Confessor::fromRow(withValue(fullRow(), "marital_status", code));
        const QMetaObject &mo = Confessor::staticMetaObject;
        // Confessor is read as a gadget, through its static meta-object and a plain pointer, which
        // is how its properties are reached without it being a QObject. The lookup goes by name,
        // so renaming the property breaks this test at run time and not at compile time.
        const QMetaProperty prop = mo.property(mo.indexOfProperty("maritalStatusLabel"));
        QCOMPARE(prop.readOnGadget(&c).toString(), label);
    }

    // The reverse of the label lookup. Text that matches no label is returned unchanged, so a
    // value that is already a code passes through and can be converted again without harm.
    void maritalStatusCodeForLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("أعزب") << QStringLiteral("أعزب") << "single";
        QTest::newRow("متزوج") << QStringLiteral("متزوج") << "married";
        QTest::newRow("مطلق") << QStringLiteral("مطلق") << "divorced";
        QTest::newRow("أرمل") << QStringLiteral("أرمل") << "widowed";
        QTest::newRow("a code stays") << "married"
                                      << "married";
        QTest::newRow("other text stays") << QStringLiteral("مخطوب") << QStringLiteral("مخطوب");
        // The leading space prevents a match with the label and is kept in the result, so a caller
        // has to trim the input first if it wants the code.
        QTest::newRow("not trimmed") << QStringLiteral(" أرمل") << QStringLiteral(" أرمل");
    }

    void maritalStatusCodeForLabel()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QCOMPARE(MaritalStatus::codeForLabel(text), code);
    }

    void nullableFieldsReadAsNullInQml()
    {
        const QMetaObject &mo = Confessor::staticMetaObject;
        // An unknown property name gives index -1 and an invalid QMetaProperty, and reading that
        // returns an invalid QVariant, which counts as null.
        auto read = [&](const Confessor &c, const char *name) {
            return mo.property(mo.indexOfProperty(name)).readOnGadget(&c);
        };
        const Confessor sparse = Confessor::fromRow(sparseRow());
        const Confessor full = Confessor::fromRow(fullRow());
        for (const char *name :
             {"phone2", "phone3", "city", "governorate", "workplace", "workAddress",
              "additionalNotes", "lastConfessionDate", "birthDate"}) {
            QVERIFY2(read(sparse, name).isNull(), name);
            // Reading the filled record too guards the check above: a misspelt property would read
            // as null from both records, and this line would then fail.
            QVERIFY2(!read(full, name).isNull(), name);
        }
        QCOMPARE(read(sparse, "wifeName").toString(), QString(""));
        // The text comparison alone isn't enough, because an invalid QVariant also converts to an
        // empty string. This line shows that the empty name arrives as a real value.
        QVERIFY(!read(sparse, "wifeName").isNull());
        QCOMPARE(read(full, "phone2").toString(), QString("01112345678"));
        // The stored value is 1990-03-07T00:00:00.000; the text property shows the date part
        // alone.
        QCOMPARE(read(full, "birthDateText").toString(), QString("1990-03-07"));
        QCOMPARE(read(full, "id").toLongLong(), qint64(7));
        QCOMPARE(read(full, "isDeacon").toBool(), true);
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestConfessor)
#include "tst_confessor.moc"
