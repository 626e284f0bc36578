// A confessor's details without a window: the sections and the rows that show
// only when set, the history with its own status table, the not-found view, and
// both following writes made elsewhere (an edit, a booking, a delete).
#include "confession_fixture.h"
#include "confessor_fixture.h"
#include "models/confession.h"
#include "models/confessor.h"
#include "providers/providers.h"
#include "screens/confessors/confession_history_model.h"
#include "screens/confessors/confessor_details_screen_state.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "test_context.h"
#include "signed_in_priest.h"
#include "test_support.h"
#include "utils/clock.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace TestSupport;

namespace {
using Section = QList<QPair<QString, QString>>;

// The shown sections as { title: [(label, value)] }, in order.
QList<QPair<QString, Section>> shown(const ConfessorDetailsScreenState &s)
{
    // Goes through the same variant maps the screen hands out, so a test compares titles, labels
    // and values in display order. A key missing from a map reads as an empty string instead of
    // failing here.
    QList<QPair<QString, Section>> out;
    for (const QVariant &v : s.sections()) {
        const QVariantMap section = v.toMap();
        Section rows;
        for (const QVariant &r : section.value("rows").toList())
            rows.append({r.toMap().value("label").toString(), r.toMap().value("value").toString()});
        out.append({section.value("title").toString(), rows});
    }
    return out;
}

// Gives an empty list when no section has this title, so a check that a label is absent also
// passes when the whole section is gone.
QStringList labelsOf(const ConfessorDetailsScreenState &s, const QString &title)
{
    QStringList labels;
    for (const auto &[t, rows] : shown(s)) {
        if (t == title) {
            for (const auto &[label, value] : rows)
                labels.append(label);
        }
    }
    return labels;
}

// Each history row as "date|time|label|colour".
QStringList historyOf(const ConfessorDetailsScreenState &s)
{
    QStringList out;
    // history() cannot be called on a const state, hence the cast; the model is only read here.
    const ConfessionHistoryModel *m = const_cast<ConfessorDetailsScreenState &>(s).history();
    for (int row = 0; row < m->rowCount(); ++row) {
        const QModelIndex i = m->index(row);
        // The tone is stored as an int and turned back into its enum key, so a failed comparison
        // reads "Warning" and not a number. A value outside the enum leaves the last field empty.
        out.append(QStringList{m->data(i, ConfessionHistoryModel::DateTextRole).toString(),
                               m->data(i, ConfessionHistoryModel::TimeTextRole).toString(),
                               m->data(i, ConfessionHistoryModel::StatusLabelRole).toString(),
                               QString::fromLatin1(QMetaEnum::fromType<Tone::Value>().valueToKey(
                                   m->data(i, ConfessionHistoryModel::StatusToneRole).toInt()))}
                       .join('|'));
    }
    return out;
}

// The confessor and his history load separately, so both must have left Loading. Empty and Error
// count as settled too, so callers still check which one they got. Returns false after 15 seconds,
// which is why each call sits in QVERIFY.
bool settled(const ConfessorDetailsScreenState &s)
{
    return QTest::qWaitFor(
        [&s] {
            return s.status() != ListStatus::Loading && s.historyStatus() != ListStatus::Loading;
        },
        15000);
}

// The id stays unset, as for a record not yet stored; a caller that needs one sets it. The
// creation time is fixed, so records built twice from the same arguments do not differ by the
// moment they were made.
Confession confessionOf(qint64 confessor, qint64 priest, const QDate &day, int h, int m)
{
    Confession c;
    c.confessorId = confessor;
    c.priestId = priest;
    c.confessionDate = DateTime::fromLocal(day);
    c.confessionTime = {h, m};
    c.status = QStringLiteral("pending");
    c.createdAt = DateTime::fromLocal(QDate(2025, 1, 1), QTime(8, 0));
    return c;
}
} // namespace

// Each test gets a new signed-in priest, stores its rows, opens a state on one confessor and waits
// for it to settle before looking. The states are locals of the test functions, so they are gone
// before cleanup() drops the world whose collaborators they were given.
class TestConfessorDetails : public QObject {
    Q_OBJECT

    DatabaseService &db = TestSupport::database();
    // Rebuilt for each test. It must outlive every state made by open().
    std::unique_ptr<SignedInPriest> m_world;
    qint64 m_priest = 0;

    // The state may still be loading when this returns; call settled() before comparing anything.
    // It has no parent, so the returned pointer is its only owner.
    std::unique_ptr<ConfessorDetailsScreenState> open(qint64 id)
    {
        auto s = std::make_unique<ConfessorDetailsScreenState>(nullptr, m_world->collaborators());
        s->setConfessorId(id);
        return s;
    }

    // Stores through the database service, not the fixture, and returns the new row's id; the
    // record passed in keeps its own id as it was.
    qint64 add(const Confessor &c) { return await(db.insertConfessor(c)); }

private slots:
    void initTestCase()
    {
        setTimeZone("Africa/Cairo");
        useOwnSecureStore();
        clearSecureStore();
    }

    void init()
    {
        m_world = std::make_unique<SignedInPriest>(DateTime::parse("2025-03-07T10:00:00"));
        // Taken again for each test, since the id belongs to the world just built.
        m_priest = m_world->id();
    }

    // Runs after a failed test as well, so the next one does not start on this one's world.
    void cleanup()
    {
        m_world.reset();
    }

    void cleanupTestCase() { clearSecureStore(); }

    // "set" maps a field's name to its text, and the other columns are the exact labels each
    // section must then show, in order.
    void sectionsAndTheRowsShownOnlyWhenSet_data()
    {
        QTest::addColumn<QVariantMap>("set");
        QTest::addColumn<QStringList>("contact");
        QTest::addColumn<QStringList>("address");
        QTest::addColumn<QStringList>("work");
        QTest::addColumn<QStringList>("church");
        // These two rows show in every case; the last confession joins them only when its date is
        // set.
        const QStringList bareChurch{"شماس", "تاريخ الانضمام"};
        QTest::newRow("nothing optional")
            << QVariantMap() << QStringList{"الهاتف 1", "الواتس"} << QStringList{"العنوان"}
            << QStringList{"المهنة"} << bareChurch;
        QTest::newRow("second phone and city")
            << QVariantMap{{"phone2", "01111111111"}, {"city", "القاهرة"}}
            << QStringList{"الهاتف 1", "الهاتف 2", "الواتس"} << QStringList{"العنوان", "المدينة"}
            << QStringList{"المهنة"} << bareChurch;
        // The third phone is set without the second: its label stays "الهاتف 3" and does not move
        // up to fill the gap.
        QTest::newRow("third phone, governorate, work address")
            << QVariantMap{{"phone3", "01222222222"},
                           {"governorate", "الجيزة"},
                           {"workAddress", "الدقي"}}
            << QStringList{"الهاتف 1", "الهاتف 3", "الواتس"} << QStringList{"العنوان", "المحافظة"}
            << QStringList{"المهنة", "عنوان العمل"} << bareChurch;
        QTest::newRow("everything")
            << QVariantMap{{"phone2", "01111111111"}, {"phone3", "01222222222"},
                           {"city", "القاهرة"},       {"governorate", "الجيزة"},
                           {"workplace", "مصنع"},     {"workAddress", "الدقي"},
                           {"last", "2025-02-01"}}
            << QStringList{"الهاتف 1", "الهاتف 2", "الهاتف 3", "الواتس"}
            << QStringList{"العنوان", "المدينة", "المحافظة"}
            << QStringList{"المهنة", "مكان العمل", "عنوان العمل"}
            << QStringList{"شماس", "تاريخ الانضمام", "آخر اعتراف"};
    }

    void sectionsAndTheRowsShownOnlyWhenSet()
    {
        QFETCH(QVariantMap, set);
        QFETCH(QStringList, contact);
        QFETCH(QStringList, address);
        QFETCH(QStringList, work);
        QFETCH(QStringList, church);
        Confessor c = sampleConfessor(m_priest, QStringLiteral("مينا يوسف"));
        // A field the case leaves out becomes nullopt, not an empty string, so it is truly unset
        // when stored.
        const auto text = [&set](const char *key) -> std::optional<QString> {
            return set.contains(key) ? std::optional(set.value(key).toString()) : std::nullopt;
        };
        c.phone2 = text("phone2");
        c.phone3 = text("phone3");
        c.city = text("city");
        c.governorate = text("governorate");
        c.workplace = text("workplace");
        c.workAddress = text("workAddress");
        // The time of day is there to be dropped: 2025-02-01 at 18:30 must show as plain
        // "2025-02-01", which the loop at the end compares with the text of the case.
        if (set.contains("last"))
            c.lastConfessionDate = DateTime::fromLocal(
                QDate::fromString(set.value("last").toString(), Qt::ISODate), QTime(18, 30));
        const auto s = open(add(c));
        QVERIFY(settled(*s));
        QCOMPARE(s->status(), ListStatus::Ready);

        QStringList titles;
        for (const auto &[title, rows] : shown(*s))
            titles.append(title);
        // All five titles are expected in each case, since every section keeps at least one row
        // even when nothing optional is set.
        QCOMPARE(titles, QStringList({"البيانات الشخصية", "بيانات الاتصال", "العنوان", "العمل",
                                      "معلومات كنسية"}));
        QCOMPARE(labelsOf(*s, "البيانات الشخصية"),
                 QStringList({"الاسم", "السن", "الحالة", "الأطفال"}));
        QCOMPARE(labelsOf(*s, "بيانات الاتصال"), contact);
        QCOMPARE(labelsOf(*s, "العنوان"), address);
        QCOMPARE(labelsOf(*s, "العمل"), work);
        QCOMPARE(labelsOf(*s, "معلومات كنسية"), church);
        // A row shows the field's own value.
        for (const auto &[title, rows] : shown(*s)) {
            // Only rows that are shown get here; a missing one has already failed the label
            // comparisons above.
            for (const auto &[label, value] : rows) {
                if (label == "الهاتف 2" || label == "المدينة" || label == "مكان العمل")
                    QCOMPARE(value, set.value(label == "الهاتف 2"  ? "phone2"
                                              : label == "المدينة" ? "city"
                                                                   : "workplace")
                                        .toString());
                if (label == "آخر اعتراف")
                    QCOMPARE(value, set.value("last").toString());
            }
        }
    }

    void valuesAsTheyAreShown()
    {
        Confessor c = sampleConfessor(m_priest, QStringLiteral("أبانوب"));
        c.age = 42;
        c.maritalStatus = QStringLiteral("widowed");
        c.numberOfChildren = 3;
        c.isDeacon = true;
        // Ten minutes before midnight, so a conversion that shifted the time zone could push the
        // date off 2021-04-09, which is the text expected below.
        c.joinedDate = DateTime::fromLocal(QDate(2021, 4, 9), QTime(23, 50));
        const auto s = open(add(c));
        QVERIFY(settled(*s));
        // The initial keeps its hamza: "أ", not a bare alef.
        QCOMPARE(s->initial(), QStringLiteral("أ"));
        QCOMPARE(s->fullName(), QStringLiteral("أبانوب"));
        QCOMPARE(s->ageText(), QStringLiteral("42 سنة"));
        const auto sections = shown(*s);
        // Sections are taken by position: 0 is the personal data and 4 the church data, in the
        // order the previous test fixes. Stored codes must come out as words here, "widowed" as
        // "أرمل" and the deacon flag as "نعم".
        QCOMPARE(
            sections.at(0).second,
            Section(
                {{"الاسم", "أبانوب"}, {"السن", "42 سنة"}, {"الحالة", "أرمل"}, {"الأطفال", "3"}}));
        QCOMPARE(sections.at(4).second,
                 Section({{"شماس", "نعم"}, {"تاريخ الانضمام", "2021-04-09"}}));
        QVERIFY(s->canEdit());
    }

    // Both cases must look the same from outside: a confessor of another priest is reported as not
    // found, not as an error.
    void notFound_data()
    {
        QTest::addColumn<QString>("whose");
        QTest::newRow("no such id") << "nobody";
        QTest::newRow("another priest's confessor") << "other";
    }

    void notFound()
    {
        QFETCH(QString, whose);
        qint64 id = 987654;
        if (whose == "other") {
            const qint64 other = m_world->fixture().addPriest("b@example.com");
            id = m_world->fixture().addConfessor(other, "غريب");
            // Gives the stranger a confession, so the empty history below comes from whose it is
            // and not from having no rows.
            m_world->fixture().addConfession(id, other, "2025-03-01", "09:00", "completed");
        }
        const auto s = open(id);
        QVERIFY(settled(*s));
        QCOMPARE(s->status(), ListStatus::Empty);
        QVERIFY(!s->canEdit());
        QVERIFY(s->sections().isEmpty());
        QCOMPARE(s->history()->count(), 0);
        QSignalSpy requests(s.get(), &ScreenState::navigationRequested);
        // With no confessor loaded, the edit request must do nothing: no navigation leaves the
        // state.
        s->editConfessor();
        QCOMPARE(requests.count(), 0);
    }

    void historyNewestFirstWithItsOwnStatusTable()
    {
        const qint64 c = m_world->fixture().addConfessor(m_priest, "مينا");
        // The rows are added out of order, so the order expected below must come from the reading.
        // Two share 2025-02-10: the later time, 18:30, comes before 07:00, which is shown as
        // "7:00".
        m_world->fixture().addConfession(c, m_priest, "2024-12-01", "09:05", "completed");
        m_world->fixture().addConfession(c, m_priest, "2025-02-10", "18:30", "missed");
        m_world->fixture().addConfession(c, m_priest, "2025-02-10", "07:00", "pending");
        m_world->fixture().addConfession(c, m_priest, "2025-01-15", "10:00", "postponed");
        // Another priest's confession of the same person is not his to read.
        const qint64 other = m_world->fixture().addPriest("b@example.com");
        m_world->fixture().addConfession(c, other, "2025-03-01", "09:00", "completed");
        const auto s = open(c);
        QVERIFY(settled(*s));
        QCOMPARE(s->historyStatus(), ListStatus::Ready);
        // A status the table does not know, here "postponed", is shown as its raw code in the
        // Muted tone instead of being hidden or failing.
        QCOMPARE(historyOf(*s),
                 QStringList({"2025-02-10|18:30|لم يحضر|Danger", "2025-02-10|7:00|قيد الانتظار|Warning",
                              "2025-01-15|10:00|postponed|Muted", "2024-12-01|9:05|مكتمل|Success"}));
    }

    void neverConfessed()
    {
        // No confession at all gives Empty for the history alone, and the church section leaves
        // out its last confession row.
        const auto s = open(m_world->fixture().addConfessor(m_priest, "مينا"));
        QVERIFY(settled(*s));
        QCOMPARE(s->historyStatus(), ListStatus::Empty);
        QVERIFY(!labelsOf(*s, "معلومات كنسية").contains("آخر اعتراف"));
    }

    void historyErrorLeavesTheSections()
    {
        const qint64 c = m_world->fixture().addConfessor(m_priest, "مينا");
        // A row no record can be made of.
        m_world->fixture().addConfession(c, m_priest, "2025-01-01", "late", "completed");
        const auto s = open(c);
        QVERIFY(settled(*s));
        // The two readings fail separately: the time "late" breaks the history, while the
        // confessor and his five sections stay up.
        QCOMPARE(s->status(), ListStatus::Ready);
        QCOMPARE(s->historyStatus(), ListStatus::Error);
        QVERIFY(!s->historyError().isEmpty());
        QCOMPARE(shown(*s).size(), 5);
    }

    // ---- following what is written elsewhere ------------------------------

    void followsWritesMadeElsewhere()
    {
        const Confessor record = sampleConfessor(m_priest, QStringLiteral("مينا"));
        const qint64 id = add(record);
        // Writes here go through the service because it announces them; rows added by the fixture
        // would not make the open state read again.
        const qint64 first =
            await(db.insertConfession(confessionOf(id, m_priest, QDate(2025, 1, 5), 9, 0)));
        QVERIFY(first > 0);
        const auto s = open(id);
        QVERIFY(settled(*s));
        // Checks the model's signals and row counts against each other at every change below, and
        // fails the test on a mismatch.
        QAbstractItemModelTester tester(s->history(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The spies start after the first load, so they count only what the later writes cause.
        QSignalSpy resets(s->history(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(s->history(), &QAbstractItemModel::rowsInserted);
        QCOMPARE(historyOf(*s), QStringList{"2025-01-05|9:00|قيد الانتظار|Warning"});

        // A booking from the day list: the history gains it on top, in place.
        await(db.insertConfession(confessionOf(id, m_priest, QDate(2025, 3, 7), 11, 30)));
        QTRY_COMPARE_WITH_TIMEOUT(s->history()->count(), 2, 5000);
        QCOMPARE(historyOf(*s).first(), QStringLiteral("2025-03-07|11:30|قيد الانتظار|Warning"));
        // One row inserted and no reset: a view on the model can keep its place instead of being
        // rebuilt.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(resets.count(), 0);

        // An edit from the list (and the stamp a booking leaves).
        Confessor edited = record;
        // The record was copied before it was stored and has no id of its own; without this the
        // update would not find its row.
        edited.id = id;
        edited.fullName = QStringLiteral("مينا يوسف");
        edited.city = QStringLiteral("القاهرة");
        edited.lastConfessionDate = DateTime::fromLocal(QDate(2025, 3, 7));
        QCOMPARE(await(db.updateConfessor(edited, m_priest)), 1);
        QTRY_COMPARE_WITH_TIMEOUT(s->fullName(), QStringLiteral("مينا يوسف"), 5000);
        QVERIFY(labelsOf(*s, "العنوان").contains("المدينة"));
        QVERIFY(labelsOf(*s, "معلومات كنسية").contains("آخر اعتراف"));

        // A confession deleted from the day list leaves the history.
        QCOMPARE(await(db.deleteConfession(first, m_priest)), 1);
        // The removal must also happen in place, so the reset count below is still 0.
        QTRY_COMPARE_WITH_TIMEOUT(s->history()->count(), 1, 5000);
        QCOMPARE(resets.count(), 0);

        // The confessor deleted from the list: nothing left to show or edit.
        QCOMPARE(await(db.deleteConfessor(id, m_priest)), 1);
        // The confessor and the history are waited for one after the other, since nothing fixes
        // which of them notices the delete first.
        QTRY_COMPARE_WITH_TIMEOUT(s->status(), ListStatus::Empty, 5000);
        QVERIFY(!s->canEdit());
        QTRY_COMPARE_WITH_TIMEOUT(s->historyStatus(), ListStatus::Empty, 5000);
    }

    // The lists are confession ids in the order the model receives them. A reset is expected only
    // when kept rows change their order; rows that come or go are applied one by one.
    void historyModelAppliesReadings_data()
    {
        QTest::addColumn<QList<qint64>>("before");
        QTest::addColumn<QList<qint64>>("after");
        QTest::addColumn<bool>("reset");
        using L = QList<qint64>;
        QTest::newRow("one new on top") << L{3, 2, 1} << L{4, 3, 2, 1} << false;
        QTest::newRow("new in between and at the end") << L{5, 3} << L{5, 4, 3, 1} << false;
        QTest::newRow("removals") << L{5, 4, 3, 2, 1} << L{4, 2} << false;
        // Row 4 stays while 3 and 2 leave, 6 lands above it and 1 below. The size is 3 before and
        // after, so no count change is expected.
        QTest::newRow("removed and added together") << L{4, 3, 2} << L{6, 4, 1} << false;
        QTest::newRow("from nothing") << L{} << L{2, 1} << false;
        QTest::newRow("to nothing") << L{2, 1} << L{} << false;
        // Same ids, but 2 and 3 have swapped, which insertions and removals of other rows cannot
        // express.
        QTest::newRow("an edit moved one") << L{3, 2, 1} << L{2, 3, 1} << true;
    }

    void historyModelAppliesReadings()
    {
        QFETCH(QList<qint64>, before);
        QFETCH(QList<qint64>, after);
        QFETCH(bool, reset);
        const auto records = [](const QList<qint64> &ids, const QString &status) {
            QList<Confession> out;
            for (qint64 id : ids) {
                // The id also picks the day: id 3 falls on 4 January 2025. The model must keep the
                // order it is given and not sort by date, as the case with 2 before 3 shows.
                Confession c = confessionOf(1, 1, QDate(2025, 1, 1).addDays(int(id)), 9, 0);
                c.id = id;
                c.status = status;
                out.append(c);
            }
            return out;
        };
        ConfessionHistoryModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The first fill comes before the spies but after the tester, so it is checked for
        // consistency without being counted.
        model.setItems(records(before, "pending"));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy counts(&model, &ConfessionHistoryModel::countChanged);
        // Every kept row also changed its status: it must be redrawn.
        const QList<Confession> next = records(after, "completed");
        model.setItems(next);
        QCOMPARE(model.items(), next);
        QCOMPARE(resets.count(), reset ? 1 : 0);
        // One signal for a whole reading, not one per row: going from 5, 3 to 5, 4, 3, 1 adds two
        // rows and still counts once.
        QCOMPARE(counts.count(), before.size() == after.size() ? 0 : 1);
        // A model that matched kept rows by id and left them alone would still show the pending
        // label here.
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(
                model.data(model.index(row), ConfessionHistoryModel::StatusLabelRole).toString(),
                QStringLiteral("مكتمل"));
    }

    void editOpensTheFormWithTheConfessorAsShown()
    {
        Confessor c = sampleConfessor(m_priest, QStringLiteral("مينا"));
        c.city = QStringLiteral("طنطا");
        const qint64 id = add(c);
        const auto s = open(id);
        QVERIFY(settled(*s));
        QSignalSpy requests(s.get(), &ScreenState::navigationRequested);
        s->editConfessor();
        QCOMPARE(requests.count(), 1);
        // The signal carries the route, then its arguments, then the mode, hence the indexes 0, 1
        // and 2.
        QCOMPARE(requests.first().at(0).toString(), QStringLiteral("/confessors/form"));
        QCOMPARE(requests.first().at(2).value<ScreenState::NavigationMode>(), ScreenState::Push);
        const QVariantMap args = requests.first().at(1).toMap();
        // The confessor must be the only argument, as the whole key list is compared.
        QCOMPARE(args.keys(), QStringList{"confessor"});
        const Confessor handed = args.value("confessor").value<Confessor>();
        // The form is handed the record itself, with its id and its optional fields, and not just
        // an id to look up.
        QCOMPARE(handed.idOrZero(), id);
        QCOMPARE(handed.city, std::optional<QString>(QStringLiteral("طنطا")));
    }
};

QTEST_MAIN(TestConfessorDetails)
#include "tst_confessor_details.moc"
