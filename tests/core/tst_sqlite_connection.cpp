// Values bound to statements are stored as given and read back the same, texts
// of every size and script included, and a query keeps its bound texts for as
// many rows as it steps through.
#include "services/sqlite_connection.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace TestSupport;

class TestSqliteConnection : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SqliteConnection> m_db;

private slots:
    void init()
    {
        const QString path = m_dir.filePath(QStringLiteral("t.db"));
        QFile::remove(path);
        m_db = openDirect(path);
        m_db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, a, b, c)"));
    }

    void cleanup() { m_db.reset(); }

    void valuesComeBackAsBound_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("storedAs");
        QTest::addColumn<QVariant>("readBack");

        const QString arabic = QStringLiteral("مينا عادل — شبرا");
        const QString emoji = QStringLiteral("صلاة 🙏🏽 ✝️");
        QString longText;
        for (int i = 0; i < 800; ++i)
            longText += QStringLiteral("نص طويل %1 ").arg(i); // ~10,000 bytes of UTF-8
        // A lone surrogate has no UTF-8 form: it is stored as the replacement
        // character, which no typed text can be mistaken for.
        const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");

        QTest::newRow("empty text is not NULL")
            << QVariant(QString("")) << "text" << QVariant(QString(""));
        QTest::newRow("null text is NULL") << QVariant() << "null" << QVariant();
        QTest::newRow("ascii") << QVariant(QStringLiteral("01012345678")) << "text"
                               << QVariant(QStringLiteral("01012345678"));
        QTest::newRow("arabic") << QVariant(arabic) << "text" << QVariant(arabic);
        QTest::newRow("beyond the basic plane") << QVariant(emoji) << "text" << QVariant(emoji);
        QTest::newRow("long text") << QVariant(longText) << "text" << QVariant(longText);
        QTest::newRow("lone surrogate")
            << QVariant(lone) << "text" << QVariant(QStringLiteral("a\uFFFDb"));
        QTest::newRow("integer") << QVariant(qint64(1) << 40) << "integer"
                                 << QVariant(qint64(1) << 40);
        QTest::newRow("int") << QVariant(-7) << "integer" << QVariant(qint64(-7));
        QTest::newRow("bool") << QVariant(true) << "integer" << QVariant(qint64(1));
        QTest::newRow("real") << QVariant(25.5) << "real" << QVariant(25.5);
        QTest::newRow("blob") << QVariant(QByteArray("\x00\xFFz", 3)) << "blob"
                              << QVariant(QByteArray("\x00\xFFz", 3));
    }

    void valuesComeBackAsBound()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, storedAs);
        QFETCH(QVariant, readBack);
        // The value between two texts: each must land in its own column.
        m_db->execute(QStringLiteral("INSERT INTO t (a, b, c) VALUES (?, ?, ?)"),
                      {QStringLiteral("قبل"), value, QStringLiteral("after")});
        const Row row =
            m_db->query(QStringLiteral("SELECT a, b, typeof(b) AS kind, c FROM t")).first();
        QCOMPARE(row.value(QStringLiteral("kind")).toString(), storedAs);
        QCOMPARE(row.value(QStringLiteral("b")), readBack);
        QCOMPARE(row.value(QStringLiteral("a")).toString(), QStringLiteral("قبل"));
        QCOMPARE(row.value(QStringLiteral("c")).toString(), QStringLiteral("after"));
        // The stored bytes are the text's UTF-8, nothing more.
        if (storedAs == QLatin1String("text"))
            QCOMPARE(
                m_db->scalar(QStringLiteral("SELECT length(CAST(b AS BLOB)) FROM t")).toLongLong(),
                readBack.toString().toUtf8().size());
    }

    // Many long texts in one statement, then a query whose texts must hold for
    // every row it reads, and a statement used again with other values.
    void boundTextsLastForTheWholeStatement()
    {
        QStringList texts;
        for (int i = 0; i < 3; ++i)
            texts.append(QString(3000, QChar(u'ا' + i)) + QString::number(i));
        m_db->execute(QStringLiteral("INSERT INTO t (a, b, c) VALUES (?, ?, ?)"),
                      {texts[0], texts[1], texts[2]});
        m_db->execute(QStringLiteral("INSERT INTO t (a, b, c) VALUES (?, ?, ?)"),
                      {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
        const Row first = m_db->query(QStringLiteral("SELECT a, b, c FROM t WHERE id = 1")).first();
        QCOMPARE(first.value(QStringLiteral("a")).toString(), texts[0]);
        QCOMPARE(first.value(QStringLiteral("b")).toString(), texts[1]);
        QCOMPARE(first.value(QStringLiteral("c")).toString(), texts[2]);

        for (int i = 0; i < 50; ++i)
            m_db->execute(QStringLiteral("INSERT INTO t (a) VALUES (?)"),
                          {QStringLiteral("ن%1").arg(i, 2, 10, QLatin1Char('0'))});
        QStringList seen;
        m_db->forEachRow(QStringLiteral("SELECT a FROM t WHERE a >= ? AND a < ? ORDER BY a"),
                         {QStringLiteral("ن10"), QStringLiteral("ن20")}, [&](const Row &row) {
                             seen.append(row.value(QStringLiteral("a")).toString());
                         });
        QCOMPARE(seen.size(), 10);
        QCOMPARE(seen.first(), QStringLiteral("ن10"));
        QCOMPARE(seen.last(), QStringLiteral("ن19"));
    }
};

QTEST_GUILESS_MAIN(TestSqliteConnection)
#include "tst_sqlite_connection.moc"
