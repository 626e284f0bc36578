// The click-to-chat link: how each kind of caller cleans the number, the byte
// rule of the message, and the link assembled from both.
#include "utils/whatsapp_link.h"

#include <QtTest>

using WhatsAppLink::NumberStyle;

Q_DECLARE_METATYPE(WhatsAppLink::NumberStyle)

class TestWhatsAppLink : public QObject {
    Q_OBJECT

private slots:
    void numberMakesThePath_data()
    {
        QTest::addColumn<QString>("whatsapp");
        QTest::addColumn<NumberStyle>("style");
        QTest::addColumn<QString>("path"); // as the link carries it, encoded

        const auto digits = NumberStyle::Digits;
        const auto trimmed = NumberStyle::Trimmed;
        // A national number in groups: the signs go, then "2" in front of the 0.
        QTest::newRow("groups, space and hyphen") << "010 1234-5678" << digits << "/201012345678";
        // Already international: nothing put in front once the "+" is gone.
        QTest::newRow("+20 in groups") << "+20 10 1234 5678" << digits << "/201012345678";
        QTest::newRow("20 unchanged") << "201012345678" << digits << "/201012345678";
        QTest::newRow("signs everywhere") << " -0+1 0- " << digits << "/2010";
        // Parentheses stay and hide the 0: the number is left as it is.
        QTest::newRow("parentheses") << "(010) 1234" << digits << "/(010)1234";
        // Outside input cannot reach the query or the fragment (the host is fixed).
        QTest::newRow("query and fragment signs") << "010?text=x#y/z%" << digits
                                                  << "/2010%3Ftext=x%23y/z%25";
        // The law keeps what was typed inside the number.
        QTest::newRow("law keeps space and hyphen") << " 010 1234-5678\t" << trimmed
                                                    << "/2010%201234-5678";
        QTest::newRow("law keeps the plus") << "+20 10" << trimmed << "/+20%2010";
        QTest::newRow("law, plain international") << "201012345678" << trimmed
                                                  << "/201012345678";
    }
    void numberMakesThePath()
    {
        QFETCH(QString, whatsapp);
        QFETCH(NumberStyle, style);
        QFETCH(QString, path);
        const std::optional<QString> number = WhatsAppLink::prepareNumber(whatsapp, style);
        QVERIFY(number.has_value());
        const QUrl url = WhatsAppLink::build(*number, QStringLiteral("x"));
        QVERIFY(url.isValid());
        QCOMPARE(url.toString(QUrl::FullyEncoded),
                 QStringLiteral("https://wa.me") + path + QStringLiteral("?text=x"));
        QCOMPARE(url.path(QUrl::FullyEncoded), path);
    }

    void blankNumberHasNobodyToSendTo_data()
    {
        QTest::addColumn<QString>("whatsapp");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << "   ";
        QTest::newRow("tabs and line breaks") << " \t\r\n ";
    }
    void blankNumberHasNobodyToSendTo()
    {
        QFETCH(QString, whatsapp);
        QVERIFY(!WhatsAppLink::prepareNumber(whatsapp, NumberStyle::Digits));
        QVERIFY(!WhatsAppLink::prepareNumber(whatsapp, NumberStyle::Trimmed));
    }

    void messageIsEncodedByteForByte_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("encoded");

        QTest::newRow("space and line breaks") << "a b\n\nc" << QByteArray("a%20b%0A%0Ac");
        QTest::newRow("kept as they are") << "Az09-_.!~*'()" << QByteArray("Az09-_.!~*'()");
        QTest::newRow("signs of a URL") << "+&=?/#%:;,@$"
                                        << QByteArray("%2B%26%3D%3F%2F%23%25%3A%3B%2C%40%24");
        QTest::newRow("arabic") << QStringLiteral("سلام")
                                << QByteArray("%D8%B3%D9%84%D8%A7%D9%85");
        // A heart with its variation selector, and emoji outside the BMP.
        QTest::newRow("emoji") << QStringLiteral("\u2764\uFE0F 🎉🙏")
                               << QByteArray("%E2%9D%A4%EF%B8%8F%20%F0%9F%8E%89%F0%9F%99%8F");
        QTest::newRow("carriage return, tab") << "\r\t" << QByteArray("%0D%09");
    }
    void messageIsEncodedByteForByte()
    {
        QFETCH(QString, message);
        QFETCH(QByteArray, encoded);
        QCOMPARE(WhatsAppLink::encodeMessage(message), encoded);
        // The link carries the same bytes: reading it as a URL changes none.
        const QUrl url = WhatsAppLink::build(QStringLiteral("201012345678"), message);
        QCOMPARE(url.toEncoded(), QByteArray("https://wa.me/201012345678?text=") + encoded);
        QCOMPARE(url.query(QUrl::FullyEncoded).toLatin1(), QByteArray("text=") + encoded);
        // And it reads back as the message.
        QCOMPARE(QUrl::fromPercentEncoding(url.query(QUrl::FullyEncoded).mid(5).toLatin1()),
                 message);
    }
};

QTEST_GUILESS_MAIN(TestWhatsAppLink)
#include "tst_whatsapp_link.moc"
