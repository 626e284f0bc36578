// The two spans of days after which a confessor needs the priest's attention,
// through both comparisons: past the span (the lists, the dashboard's count) and
// at the span (the confession form's badge).
#include "models/pastoral_limits.h"

#include <QtTest>

class TstPastoralLimits : public QObject {
    Q_OBJECT

private slots:
    void bothSpansThroughBothComparisons_data()
    {
        QTest::addColumn<qint64>("days");
        QTest::addColumn<bool>("beyondFirst");
        QTest::addColumn<bool>("beyondSecond");
        QTest::addColumn<bool>("reachedFirst");
        QTest::addColumn<bool>("reachedSecond");
        QTest::newRow("39") << qint64(39) << false << false << false << false;
        QTest::newRow("40") << qint64(40) << false << false << true << false;
        QTest::newRow("41") << qint64(41) << true << false << true << false;
        QTest::newRow("59") << qint64(59) << true << false << true << false;
        QTest::newRow("60") << qint64(60) << true << false << true << true;
        QTest::newRow("61") << qint64(61) << true << true << true << true;
    }

    void bothSpansThroughBothComparisons()
    {
        using namespace PastoralLimits;
        QFETCH(qint64, days);
        QTEST(isBeyond(days, kFirstDays), "beyondFirst");
        QTEST(isBeyond(days, kSecondDays), "beyondSecond");
        QTEST(hasReached(days, kFirstDays), "reachedFirst");
        QTEST(hasReached(days, kSecondDays), "reachedSecond");
    }
};

QTEST_APPLESS_MAIN(TstPastoralLimits)
#include "tst_pastoral_limits.moc"
