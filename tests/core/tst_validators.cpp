// The password digest and strength rule, and the four field validators with
// their messages and the order in which they are checked.
#include "services/encryption_service.h"
#include "utils/text_input.h"
#include "utils/validators.h"

#include <QRegularExpression>
#include <QtTest>

using Message = std::optional<QString>;
using Validator = Message (*)(const std::optional<QString> &);

namespace {
// Runs tables of texts through the password digest, the strength rule, the field validators and
// the text cleaning, and compares exact results. The validator tables share one layout, which
// addColumns must set up before addRow or addAbsentAndEmpty fills it, and check then calls the
// validator it is given. An empty expected message stands for no message at all. Several texts
// break more than one rule, so the message they get shows which rule is checked first.
const QString kOk; // an empty expected message: the text is accepted

const QString kEmailRequired = QStringLiteral("البريد الإلكتروني مطلوب");
const QString kEmailInvalid = QStringLiteral("البريد الإلكتروني غير صحيح");
const QString kPhoneRequired = QStringLiteral("رقم الهاتف مطلوب");
const QString kPhoneEleven = QStringLiteral("رقم الهاتف يجب أن يكون 11 رقم");
const QString kPhoneShort = QStringLiteral("رقم الهاتف قصير جداً");
const QString kPhoneInvalid = QStringLiteral("رقم الهاتف غير صحيح");
const QString kPasswordRequired = QStringLiteral("كلمة المرور مطلوبة");
const QString kPasswordShort = QStringLiteral("كلمة المرور قصيرة جداً (8 أحرف على الأقل)");
const QString kPasswordUpper = QStringLiteral("كلمة المرور يجب أن تحتوي على حرف كبير");
const QString kPasswordLower = QStringLiteral("كلمة المرور يجب أن تحتوي على حرف صغير");
const QString kPasswordDigit = QStringLiteral("كلمة المرور يجب أن تحتوي على رقم");
const QString kPasswordSymbol = QStringLiteral("كلمة المرور يجب أن تحتوي على رمز خاص");
const QString kAgeRequired = QStringLiteral("السن مطلوب");
const QString kAgeRange = QStringLiteral("السن يجب أن يكون بين 1 و 120");

// An emoji: one character on screen, two UTF-16 code units.
const QString kEmoji = QStringLiteral("😀");

void addColumns()
{
    // Kept apart from the value because an absent optional and an empty string are different
    // inputs.
    QTest::addColumn<bool>("absent");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
}

void addRow(const char *name, const QString &value, const QString &message)
{
    QTest::newRow(name) << false << value << message;
}

// Both inputs must give the same message, so a validator may not treat a missing value as
// accepted.
void addAbsentAndEmpty(const QString &message)
{
    QTest::newRow("absent") << true << QString() << message;
    QTest::newRow("empty") << false << QString() << message;
}

void check(Validator validate)
{
    QFETCH(bool, absent);
    QFETCH(QString, value);
    QFETCH(QString, message);
    const Message got = validate(absent ? std::nullopt : std::optional<QString>(value));
    // This alone would let a validator return an empty string for an accepted text; the next
    // comparison demands that it returns no value.
    QCOMPARE(got.value_or(QString()), message);
    QCOMPARE(got.has_value(), !message.isEmpty());
}
} // namespace

class TestValidators : public QObject {
    Q_OBJECT

    const EncryptionService encryption{};

private slots:
    void digestIsSha256OfTheUtf8Bytes_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty")
            << ""
            << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
        QTest::newRow("abc") << "abc"
                             << "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
        // Arabic letters take two bytes each in UTF-8, so hashing another encoding of the text
        // would give a different digest.
        QTest::newRow("Arabic")
            << "كلمة السر ١٢٣"
            << "84be5b357f0063ac31b18778b926010483bb5a7a4afd7c108378c34e81f124fd";
        QTest::newRow("as typed")
            << "Password1"
            << "19513fdc9da4fb72a4a05eb66917548d3c90ff94d5419e1f2363eea89dfee1dd";
        // Differs from the row above by one space and has another digest: nothing is trimmed
        // before hashing.
        QTest::newRow("trailing space kept")
            << "Password1 "
            << "97ca95580fd7ade73d531a5876cc45c94ae1ad6cd90daebc22735cc7dea76a63";
    }

    void digestIsSha256OfTheUtf8Bytes()
    {
        QFETCH(QString, password);
        QFETCH(QString, digest);
        const QString got = encryption.hashPassword(password);
        QCOMPARE(got, digest);
        // Static, so the pattern is built once and not again for each data row.
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
        QVERIFY(hex.match(got).hasMatch());
    }

    void verifyPasswordComparesTheDigestExactly()
    {
        const QString digest = encryption.hashPassword(QStringLiteral("Secret12"));
        QVERIFY(encryption.verifyPassword(QStringLiteral("Secret12"), digest));
        // The comparison is case-sensitive, so a digest stored in capitals does not match even the
        // right password.
        QVERIFY(!encryption.verifyPassword(QStringLiteral("Secret12"), digest.toUpper()));
        QVERIFY(!encryption.verifyPassword(QStringLiteral("secret12"), digest));
        QVERIFY(!encryption.verifyPassword(QStringLiteral("Secret12 "), digest));
        // An empty stored digest matches nothing, because even the empty password hashes to 64
        // characters.
        QVERIFY(!encryption.verifyPassword(QString(), QString()));
    }

    void isPasswordStrong_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("strong");
        // A capital, a small letter and a digit in eight characters are enough. This rule asks for
        // no symbol, unlike validatePassword.
        QTest::newRow("eight with all three") << "Abcdefg1" << true;
        QTest::newRow("underscore is fine") << "Abc_def1" << true;
        // The Arabic letters count towards the length: 4 + 3 + 1 = 8.
        QTest::newRow("other characters allowed") << "كاهنAa1ن" << true;
        QTest::newRow("seven") << "Abcdef1" << false;
        QTest::newRow("no capital") << "abcdefg1" << false;
        QTest::newRow("no small letter") << "ABCDEFG1" << false;
        QTest::newRow("no digit") << "Abcdefgh" << false;
        // É is the only capital here, so a test for any Unicode capital would wrongly accept it.
        QTest::newRow("accented capital is not A-Z") << "Ébcdefg1" << false;
        // Unicode calls this character a digit too, so the rule must test for 0-9 and not for
        // digits in general.
        QTest::newRow("Arabic-Indic digit is not 0-9") << "Abcdefg١" << false;
        QTest::newRow("empty") << "" << false;
    }

    void isPasswordStrong()
    {
        QFETCH(QString, password);
        QFETCH(bool, strong);
        QCOMPARE(EncryptionService::isPasswordStrong(password), strong);
    }

    void validateEmail_data()
    {
        addColumns();
        addAbsentAndEmpty(kEmailRequired);
        addRow("plain", "priest@church.org", kOk);
        addRow("every allowed character", "a.b_c%d+e-f@sub-domain.example.eg", kOk);
        addRow("two-letter ending", "x@y.co", kOk);
        addRow("one-letter ending", "x@y.c", kEmailInvalid);
        // The validator does not trim, so a caller that wants to forgive outer spaces has to
        // remove them first.
        addRow("leading space", " priest@church.org", kEmailInvalid);
        addRow("trailing space", "priest@church.org ", kEmailInvalid);
        // In many regular expressions $ also matches before a final newline. This row fails if the
        // pattern is anchored that way.
        addRow("trailing newline", "priest@church.org\n", kEmailInvalid);
        addRow("no at sign", "priest.church.org", kEmailInvalid);
        addRow("two at signs", "priest@@church.org", kEmailInvalid);
        addRow("space inside", "abouna mina@church.org", kEmailInvalid);
        addRow("Arabic name", "كاهن@church.org", kEmailInvalid);
        addRow("digit in the ending", "priest@church.o1", kEmailInvalid);
    }

    void validateEmail() { check(&Validators::validateEmail); }

    void validatePhoneNumber_data()
    {
        addColumns();
        addAbsentAndEmpty(kPhoneRequired);
        addRow("mobile", "01012345678", kOk);
        // Spaces count towards the length: nine digits and two spaces make the eleven that a text
        // starting with 01 needs.
        addRow("mobile with spaces", "010 1234 56", kOk);
        // Without the 01 start the exact length does not apply, and ten characters are enough.
        addRow("ten digits not starting 01", "0223456789", kOk);
        // Plus, parentheses, hyphen and space are all allowed, and no upper limit stops these 16
        // characters.
        addRow("international with signs", "+20 (2) 2345-678", kOk);
        // The length rule comes before the character rule.
        addRow("01, eleven with a letter", "0101234567a", kPhoneInvalid);
        addRow("01, twelve digits", "010123456789", kPhoneEleven);
        addRow("01, ten digits", "0101234567", kPhoneEleven);
        // The 01 start is looked at first, so even this short text is told about eleven digits and
        // not that it is too short.
        addRow("01, short with a letter", "01x", kPhoneEleven);
        addRow("nine digits", "022345678", kPhoneShort);
        addRow("short with a letter", "abc", kPhoneShort);
        // Eleven characters pass the minimum of ten, so the letters are what is reported.
        addRow("ten with letters", "02-2345abcd", kPhoneInvalid);
        // These eleven digits do not begin with the ASCII 01, so they pass the length rule and
        // fail on their characters.
        addRow("Arabic-Indic digits", "٠١٠١٢٣٤٥٦٧٨", kPhoneInvalid);
        // Lengths are UTF-16 code units: the emoji counts twice.
        addRow("01, nine digits and an emoji", "012345678" + kEmoji, kPhoneInvalid);
        // Eight digits plus two code units reach ten, so the message is about the characters and
        // not the length.
        addRow("eight digits and an emoji", "22345678" + kEmoji, kPhoneInvalid);
    }

    void validatePhoneNumber() { check(&Validators::validatePhoneNumber); }

    void validatePassword_data()
    {
        addColumns();
        addAbsentAndEmpty(kPasswordRequired);
        addRow("acceptable", "Abcdef1!", kOk);
        // Has a capital, a small letter, a digit and a symbol, so only its length of seven can be
        // at fault.
        addRow("seven", "Abcde1!", kPasswordShort);
        addRow("short before anything else", "abc", kPasswordShort);
        addRow("no capital", "abcdefg1!", kPasswordUpper);
        // Lacks a capital, a digit and a symbol; the capital is asked for first.
        addRow("nothing but small letters", "abcdefgh", kPasswordUpper);
        addRow("no small letter", "ABCDEFG1!", kPasswordLower);
        addRow("no digit", "Abcdefgh!", kPasswordDigit);
        addRow("underscore is not a symbol", "Abcdef1_", kPasswordSymbol);
        // Four characters plus twice two code units give eight, although only six are seen on
        // screen.
        addRow("emoji counts twice", "Ab1!" + kEmoji + kEmoji, kOk);

        // The twenty symbols, and characters that look like symbols but are not.
        const QString symbols = QStringLiteral("!@#$%^&*(),.?\":{}|<>");
        // Guards the escaped literal: a symbol lost while editing it would otherwise just drop a
        // row unnoticed.
        QCOMPARE(symbols.size(), 20);
        // Abcdef1 has seven characters and lacks only a symbol, so the added one completes the
        // length and alone decides the result.
        for (const QChar c : symbols)
            QTest::addRow("symbol %s", qPrintable(QString(c)))
                << false << ("Abcdef1" + QString(c)) << kOk;
        // The same base as above, so these texts are long enough and the missing symbol is the
        // only reason left.
        for (const QChar c : QStringLiteral("_-+=[]/\\~`';"))
            QTest::addRow("not a symbol %s", qPrintable(QString(c)))
                << false << ("Abcdef1" + QString(c)) << kPasswordSymbol;
        addRow("space is not a symbol", "Abcdef1 ", kPasswordSymbol);
    }

    void validatePassword() { check(&Validators::validatePassword); }

    void validateAge_data()
    {
        addColumns();
        addAbsentAndEmpty(kAgeRequired);
        addRow("thirty", "30", kOk);
        // Outer spaces are ignored here, unlike in the email check.
        addRow("spaces around", " 30 ", kOk);
        addRow("lowest", "1", kOk);
        addRow("highest", "120", kOk);
        addRow("plus sign", "+30", kOk);
        // The number's base is taken from its prefix, so 0x10 is read as 16 and lies in range.
        addRow("hexadecimal", "0x10", kOk);
        addRow("zero", "0", kAgeRange);
        addRow("121", "121", kAgeRange);
        // 7 * 16 + 9 = 121, one above the limit: the range applies to the value and not to the
        // digits typed.
        addRow("hexadecimal 121", "0x79", kAgeRange);
        addRow("negative", "-5", kAgeRange);
        // Text that is not a whole number gets the range message too; there is no separate one for
        // it.
        addRow("fraction", "30.5", kAgeRange);
        addRow("words", "ثلاثون", kAgeRange);
        // Not treated as missing: once the spaces are ignored there is no number, so the range
        // message appears.
        addRow("only spaces", "   ", kAgeRange);
        // Read as no number at all, although they spell 30.
        addRow("Arabic-Indic digits", "٣٠", kAgeRange);
    }

    void validateAge() { check(&Validators::validateAge); }

    // What a field keeps of a typed or pasted text, and whether a required field
    // counts it as empty.
    void typedTextIsCleaned_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("blank");
        QTest::addColumn<QString>("oneLine");
        QTest::addColumn<QString>("lines");
        const QString zwsp = QString(QChar(0x200B));
        const QString rlo = QString(QChar(0x202E));
        // Built from a QChar because a NUL written into a plain string literal would end the text
        // there.
        const QString nul = QString(QChar(0));
        // A format character beyond the BMP (a tag), as a surrogate pair.
        const QString tag = QString::fromUcs4(U"\U000E0041");
        QTest::newRow("empty") << "" << true << ""
                               << "";
        // Blank does not mean removed: both cleanings keep these characters, so a required check
        // has to ask isBlank.
        QTest::newRow("zero-width spaces only")
            << zwsp + zwsp << true << zwsp + zwsp << zwsp + zwsp;
        // The one-line result is empty, while notes keep the character. Both still count as blank.
        QTest::newRow("right-to-left override only") << rlo << true << "" << rlo;
        QTest::newRow("spaces, no-break space and a tag")
            << " \u00A0 " + tag << true << " \u00A0 " + tag << " \u00A0 " + tag;
        // The NUL is dropped without a space, so the two halves of the name join up again.
        QTest::newRow("NUL inside a name") << "مر" + nul + "قس" << false << "مرقس"
                                           << "مرقس";
        QTest::newRow("a NUL alone") << nul << true << ""
                                     << "";
        QTest::newRow("newline pasted") << "القس\nمرقس" << false << "القس مرقس"
                                        << "القس\nمرقس";
        // The carriage return and newline count as one break, giving one space and not two. The
        // tab becomes a space in a line but stays in notes.
        QTest::newRow("Windows line break and tab") << "أ\r\nب\tج" << false << "أ ب ج"
                                                    << "أ\nب\tج";
        // U+2028 is treated like a newline, so it turns into a space or a line break; the bell
        // vanishes from both results.
        QTest::newRow("line separator and bell") << "أ\u2028ب\aج" << false << "أ بج"
                                                 << "أ\nبج";
        // A zero-width joiner affects how neighbouring letters are shaped, so it must survive in
        // both forms.
        QTest::newRow("letters with a joiner stay") << "مي\u200Dنا" << false << "مي\u200Dنا"
                                                    << "مي\u200Dنا";
        // A direction control in a name would turn the text drawn after it
        // around: a line drops embeddings, overrides and isolates, notes keep them.
        QTest::newRow("override inside a name")
            << "مينا" + rlo + " 0101" << false << "مينا 0101" << "مينا" + rlo + " 0101";
        QTest::newRow("every embedding, override and isolate")
            << "\u202A\u202B\u202C\u202Dأ\u2066\u2067\u2068\u2069ب" << false << "أب"
            << "\u202A\u202B\u202C\u202Dأ\u2066\u2067\u2068\u2069ب";
        // These marks only hint at direction and open no span that would reach later text, so even
        // a line keeps them.
        QTest::newRow("direction marks stay") << "أ\u200E\u200Fب" << false << "أ\u200E\u200Fب"
                                              << "أ\u200E\u200Fب";
    }

    void typedTextIsCleaned()
    {
        QFETCH(QString, typed);
        QFETCH(bool, blank);
        QFETCH(QString, oneLine);
        QFETCH(QString, lines);
        // Asked of the raw text, before any cleaning.
        QCOMPARE(TextInput::isBlank(typed), blank);
        QCOMPARE(TextInput::cleanLine(typed), oneLine);
        QCOMPARE(TextInput::cleanLines(typed), lines);
        // Cleaning what is clean changes nothing.
        QCOMPARE(TextInput::cleanLine(oneLine), oneLine);
    }

    void requiredChecksTreatInvisibleTextAsEmpty_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("zero-width space") << QString(QChar(0x200B));
        // Mixes a character that a line drops with spaces that it keeps: each kind must count as
        // invisible for the field to be empty.
        QTest::newRow("override and spaces") << QString(QChar(0x202E)) + "  ";
        QTest::newRow("byte-order mark") << QString(QChar(0xFEFF));
    }

    void requiredChecksTreatInvisibleTextAsEmpty()
    {
        QFETCH(QString, typed);
        // The required message and not the invalid one: blankness has to be decided before the
        // format is looked at.
        QCOMPARE(Validators::validateEmail(typed), QStringLiteral("البريد الإلكتروني مطلوب"));
        QCOMPARE(Validators::validatePhoneNumber(typed), QStringLiteral("رقم الهاتف مطلوب"));
    }

    void overLongTextIsRefusedNotCut()
    {
        // The star is part of the label passed in, but the expected message below names the field
        // without it.
        const QString label = QStringLiteral("المهنة *");
        // The limit itself is still accepted; the first refusal comes at 101.
        QCOMPARE(TextInput::checkLength(QString(100, u'x'), 100, label), std::nullopt);
        const auto m = TextInput::checkLength(QString(101, u'x'), 100, label);
        // The whole message is compared, so the field name and the limit must both appear in it.
        QCOMPARE(m, QStringLiteral("«المهنة» لا يقبل أكثر من 100 حرف؛ اختصر النص"));
        // A megabyte pasted is refused like one letter too many.
        QCOMPARE(TextInput::checkLength(QString(1 << 20, u'x'), TextInput::kNotesMax,
                                        QStringLiteral("ملاحظات")),
                 TextInput::tooLongMessage(QStringLiteral("ملاحظات"), TextInput::kNotesMax));
    }
};

QTEST_GUILESS_MAIN(TestValidators)
#include "tst_validators.moc"
