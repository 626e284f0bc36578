// Names and paths inside the application's Arabic sentences: the marks that
// wrap them, and how a line holding them is really laid out (the text engine
// that draws the labels), with names carrying direction controls.
#include "utils/bidi.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>

namespace {
const QChar LRI(0x2066);
const QChar RLI(0x2067);
const QChar FSI(0x2068);
const QChar PDI(0x2069);
const QChar LRO(0x202D);
const QChar RLO(0x202E);

QString str(std::initializer_list<QString> parts)
{
    QString out;
    for (const QString &p : parts)
        out += p;
    return out;
}

// Where each character of a one-line text is drawn (the left edge of its
// first glyph), the line's direction taken from its first letter, as a label
// takes it; NaN for a character without a glyph.
QList<qreal> centres(const QString &text)
{
    QTextLayout layout(text, QFont());
    QTextOption option;
    option.setTextDirection(Qt::LayoutDirectionAuto);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    QList<qreal> out;
    for (int i = 0; i < text.size(); ++i) {
        qreal x = qQNaN();
        const QList<QGlyphRun> runs = layout.glyphRuns(i, 1);
        if (!runs.isEmpty() && !runs.first().positions().isEmpty())
            x = runs.first().positions().first().x();
        out.append(x);
    }
    return out;
}

bool drawn(QChar c)
{
    return !c.isSpace() && c.category() != QChar::Other_Format;
}

struct Span {
    qsizetype from, to; // [from, to) in the composed text
};

// The visible characters of a span, in logical order, with where they are drawn.
QList<qreal> placesOf(const QString &text, const QList<qreal> &at, Span span)
{
    QList<qreal> out;
    for (qsizetype i = span.from; i < span.to; ++i)
        if (drawn(text.at(i)))
            out.append(at.at(i));
    return out;
}

bool strictly(const QList<qreal> &xs, bool increasing)
{
    for (qsizetype i = 1; i < xs.size(); ++i)
        if (increasing ? !(xs[i] > xs[i - 1]) : !(xs[i] < xs[i - 1]))
            return false;
    return true;
}

// Whether a piece of the sentence reads as written: its Arabic letters one
// after the other from the right, and each run of Latin letters or digits
// inside it from the left.
bool readsInItsOwnOrder(const QString &text, const QList<qreal> &at, Span span)
{
    QList<qreal> arabic, run;
    bool ok = true;
    auto endRun = [&] {
        ok = ok && strictly(run, true);
        run.clear();
    };
    for (qsizetype i = span.from; i < span.to; ++i) {
        const QChar c = text.at(i);
        const auto d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL) {
            endRun();
            arabic.append(at.at(i));
        } else if (d == QChar::DirL || d == QChar::DirEN) {
            run.append(at.at(i));
        } else {
            endRun();
        }
    }
    endRun();
    return ok && strictly(arabic, false);
}

bool allLeftOf(const QList<qreal> &a, const QList<qreal> &b)
{
    return a.isEmpty() || b.isEmpty() ||
           *std::max_element(a.cbegin(), a.cend()) < *std::min_element(b.cbegin(), b.cend());
}

// A line `before` + value + `after`, where `before` begins in Arabic: read from
// the right, `before` comes first, then the value, then `after`, each of the
// two pieces in its own order. For a path, its pieces between the
// "/" also come one after the other from the left, its leading "/" first.
QString orderProblem(const QString &before, const QString &value, const QString &after,
                     const QString &shownValue, bool isPath)
{
    const QString text = before + shownValue + after;
    const QList<qreal> at = centres(text);
    const Span b{0, before.size()};
    const Span v{before.size(), before.size() + shownValue.size()};
    const Span a{v.to, text.size()};
    const QList<qreal> xb = placesOf(text, at, b), xv = placesOf(text, at, v),
                       xa = placesOf(text, at, a);
    if (!readsInItsOwnOrder(text, at, b))
        return QStringLiteral("the text before the value no longer reads as written");
    if (!readsInItsOwnOrder(text, at, a))
        return QStringLiteral("the text after the value no longer reads as written");
    if (!allLeftOf(xv, xb))
        return QStringLiteral("the value is not left of the text before it");
    if (!allLeftOf(xa, xv))
        return QStringLiteral("the text after the value is not left of it");
    if (isPath) {
        // The pieces of the path, in order, each left of the next.
        QList<QList<qreal>> pieces;
        QList<qreal> piece;
        qsizetype i = v.from;
        for (const QChar c : shownValue) {
            if (c == u'/') {
                pieces.append(piece);
                piece = {at.at(i)};
                pieces.append(piece);
                piece.clear();
            } else if (drawn(c)) {
                piece.append(at.at(i));
            }
            ++i;
        }
        pieces.append(piece);
        pieces.removeIf([](const QList<qreal> &p) { return p.isEmpty(); });
        for (qsizetype k = 1; k < pieces.size(); ++k)
            if (!allLeftOf(pieces[k - 1], pieces[k]))
                return QStringLiteral("the path's pieces are out of order");
        if (value.startsWith(u'/') && at.at(v.from + shownValue.indexOf(u'/')) !=
                                          *std::min_element(xv.cbegin(), xv.cend()))
            return QStringLiteral("the leading \"/\" is not the path's leftmost character");
    }
    return {};
}
} // namespace

class TestBidi : public QObject {
    Q_OBJECT

private slots:
    // ---- the marks -------------------------------------------------------------

    void marks_data()
    {
        QTest::addColumn<bool>("isPath");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("an Arabic name") << false << "مينا يوسف" << str({FSI, "مينا يوسف", PDI});
        QTest::newRow("a Latin name") << false << "Mina" << str({FSI, "Mina", PDI});
        QTest::newRow("empty: nothing to wrap") << false << "" << "";
        QTest::newRow("an override inside: ended by the closing mark")
            << false << str({RLO, "abc"}) << str({FSI, RLO, "abc", PDI});
        QTest::newRow("a stray closing mark of its own is dropped")
            << false << str({"a", PDI, LRO, "b"}) << str({FSI, "a", LRO, "b", PDI});
        QTest::newRow("an isolate left open is closed inside")
            << false << str({RLI, "x", LRI, "y"}) << str({FSI, RLI, "x", LRI, "y", PDI, PDI, PDI});
        QTest::newRow("a closed isolate of its own stays")
            << false << str({LRI, "x", PDI, "y"}) << str({FSI, LRI, "x", PDI, "y", PDI});
        QTest::newRow("each line on its own")
            << false << "سطر\nline" << str({FSI, "سطر", PDI, "\n", FSI, "line", PDI});
        QTest::newRow("a path of Latin names") << true << "/tmp/copy 2.db" << str({LRI, "/tmp/copy 2.db", PDI});
        QTest::newRow("a path with Arabic names: each on its own")
            << true << "/home/مينا/نسخة.db"
            << str({LRI, "/home/", LRI, "مينا", PDI, "/", LRI, "نسخة.db", PDI, PDI});
        QTest::newRow("a path with an override in a folder")
            << true << str({"/tmp/", RLO, "evil/x.db"})
            << str({LRI, "/tmp/", LRI, RLO, "evil", PDI, "/x.db", PDI});
        QTest::newRow("a Windows path")
            << true << "C:\\نسخ\\x.db" << str({LRI, "C:\\", LRI, "نسخ", PDI, "\\x.db", PDI});
        QTest::newRow("empty path") << true << "" << "";
    }

    void marks()
    {
        QFETCH(bool, isPath);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(isPath ? Bidi::path(value) : Bidi::isolate(value), shown);
    }

    // ---- the line as it is drawn -----------------------------------------------

    void linesKeepTheirOrder_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("isPath");
        const QString deleted = QStringLiteral("✅ تم حذف ");
        const QString done = QStringLiteral(" بنجاح");
        QTest::newRow("a name forced left to right")
            << deleted << str({LRO, "مينا"}) << done << false;
        QTest::newRow("a name with a stray closing mark, then an override")
            << deleted << str({PDI, LRO, "مينا"}) << done << false;
        QTest::newRow("a name opening an isolate it never closes")
            << deleted << str({LRI, "مينا"}) << QStringLiteral(" بنجاح: OK") << false;
        QTest::newRow("a path with Arabic folders")
            << QStringLiteral("البيانات السابقة محفوظة في: ") << "/home/مينا/نسخ/backup.db"
            << QStringLiteral(" اليوم") << true;
        QTest::newRow("a path with an override in a folder, a reason after it")
            << QStringLiteral("تعذر حفظ الملف ") << str({"/tmp/", RLO, "مجلد/x.db"})
            << QStringLiteral(": Permission denied") << true;
    }

    void linesKeepTheirOrder()
    {
        QFETCH(QString, before);
        QFETCH(QString, value);
        QFETCH(QString, after);
        QFETCH(bool, isPath);
        // Without the marks the line is disordered: the check sees the fault.
        QVERIFY2(!orderProblem(before, value, after, value, isPath).isEmpty(),
                 "the bare value already keeps its order");
        const QString shown = isPath ? Bidi::path(value) : Bidi::isolate(value);
        const QString problem = orderProblem(before, value, after, shown, isPath);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_MAIN(TestBidi)
#include "tst_bidi.moc"
