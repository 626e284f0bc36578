// Writes of several statements: all or nothing, whichever way the code leaves the
// transaction, and steps inside it that can be undone on their own.
#include "services/transaction.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace TestSupport;

// Writes through one connection and reads the table back, often through a second connection that
// sees only committed rows. A Transaction or Savepoint that goes out of scope without commit or
// release undoes its writes, and the tests leave those scopes normally and by exception. The
// UNIQUE name column supplies a statement that fails on demand. Every test starts with a new
// database file.
class TestTransaction : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SqliteConnection> m_db;    // the writer
    std::unique_ptr<SqliteConnection> m_other; // another reader of the same file

    QStringList names(SqliteConnection &db)
    {
        QStringList out;
        // Ids rise with each insert, so the list also shows the order of writing.
        for (const Row &r : db.query(QStringLiteral("SELECT name FROM t ORDER BY id")))
            out.append(r.value(QStringLiteral("name")).toString());
        return out;
    }

    void add(const QString &name)
    {
        // Outside a Transaction the row is committed at once; inside one it shares the fate of the
        // open scopes.
        m_db->execute(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {name});
    }

private slots:
    void init()
    {
        const QString path = m_dir.filePath(QStringLiteral("t.db"));
        // The directory is shared by all tests. A file left by the previous one would make CREATE
        // TABLE fail.
        QFile::remove(path);
        m_db = openDirect(path);
        m_db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT UNIQUE)"));
        m_other = openDirect(path);
    }

    void cleanup()
    {
        // Both connections must be closed before the next init removes the file, since some
        // platforms refuse to delete an open one.
        m_other.reset();
        m_db.reset();
    }

    void exceptionRollsBackEveryStatement()
    {
        add("before");
        try {
            // Declared inside the try block, so its destructor has already rolled back when the
            // handler is reached.
            Transaction tx(*m_db);
            add("a");
            add("b");
            throw std::runtime_error("stop");
        } catch (const std::runtime_error &) {
        }
        QCOMPARE(names(*m_db), QStringList({"before"}));
        // The connection is usable again: no transaction was left open.
        add("after");
        // Read through the other connection: "after" would be missing here if it had landed in a
        // transaction still open.
        QCOMPARE(names(*m_other), QStringList({"before", "after"}));
    }

    void failingStatementRollsBackTheEarlierOnes()
    {
        add("taken");
        // The lambda bounds the transaction's life, so the rollback is over before the names are
        // read.
        const auto write = [this] {
            Transaction tx(*m_db);
            add("new");
            add("taken"); // UNIQUE fails
            tx.commit();
        };
        QVERIFY_THROWS_EXCEPTION(DatabaseException, write());
        QCOMPARE(names(*m_db), QStringList({"taken"}));
    }

    void commitKeepsAndIsUnseenBefore()
    {
        {
            Transaction tx(*m_db);
            add("a");
            add("b");
            // Another connection sees nothing until the commit.
            QCOMPARE(names(*m_other), QStringList());
            tx.commit();
            QVERIFY(tx.isCommitted());
        }
        // Read after the scope has closed, which also shows that the destructor leaves a committed
        // transaction alone.
        QCOMPARE(names(*m_other), QStringList({"a", "b"}));
    }

    void savepointsInsideACommittedTransaction_data()
    {
        QTest::addColumn<bool>("releaseOuter");
        QTest::addColumn<bool>("releaseInner");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("both rolled back") << false << false << QStringList({"a", "d"});
        QTest::newRow("inner rolled back, outer released")
            << true << false << QStringList({"a", "b", "c", "d"});
        // Releasing the inner step only hands its rows to the outer one, whose rollback then takes
        // b, inner and c together.
        QTest::newRow("inner released, outer rolled back")
            << false << true << QStringList({"a", "d"});
        QTest::newRow("both released")
            << true << true << QStringList({"a", "b", "inner", "c", "d"});
    }

    void savepointsInsideACommittedTransaction()
    {
        QFETCH(bool, releaseOuter);
        QFETCH(bool, releaseInner);
        QFETCH(QStringList, kept);
        {
            Transaction tx(*m_db);
            add("a");
            {
                Savepoint outer(*m_db);
                add("b");
                {
                    Savepoint inner(*m_db);
                    add("inner");
                    if (releaseInner)
                        inner.release();
                }
                // The inner savepoint has ended by now, so c depends on the outer one alone.
                add("c");
                if (releaseOuter)
                    outer.release();
            }
            add("d");
            tx.commit();
        }
        QCOMPARE(names(*m_other), kept);
    }

    void savepointUndoneByAnExceptionWhileTheTransactionGoesOn()
    {
        Transaction tx(*m_db);
        add("a");
        try {
            Savepoint step(*m_db);
            add("b");
            // The throw skips release, so b is undone as well, while a stays because it was
            // written before the savepoint.
            add("a"); // UNIQUE fails
            step.release();
        } catch (const DatabaseException &) {
        }
        add("c");
        tx.commit();
        QCOMPARE(names(*m_other), QStringList({"a", "c"}));
    }
};

QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"
