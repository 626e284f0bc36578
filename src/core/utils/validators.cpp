/*
 * Runs the checks of each field in a fixed order and returns the message of the first that fails,
 * so the user sees one problem at a time. A missing value is treated like an empty one. The text
 * is judged as it stands, without trimming, except that parseInteger() ignores white space around
 * an age.
 */
#include "validators.h"

#include "number_parsing.h"
#include "text_input.h"

#include <QRegularExpression>

#include <algorithm>

namespace Validators {

std::optional<QString> validateEmail(const std::optional<QString> &value)
{
    // Spaces and invisible format characters alone are nothing typed.
    if (!value || TextInput::isBlank(*value))
        return QStringLiteral("البريد الإلكتروني مطلوب");
    // The whole text: "$" alone would also accept the address followed by a newline.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral(R"([a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,})")));
    if (!re.match(*value).hasMatch())
        return QStringLiteral("البريد الإلكتروني غير صحيح");
    return std::nullopt;
}

std::optional<QString> validatePhoneNumber(const std::optional<QString> &value)
{
    if (!value || TextInput::isBlank(*value))
        return QStringLiteral("رقم الهاتف مطلوب");
    // The prefix chooses the length rule. "010123" gets the 11-digit message, while "12345" gets
    // the one for a short number. Separators count towards the length, so "010 1234 5678" has 13
    // code units and is refused.
    if (value->startsWith(QLatin1String("01"))) {
        if (value->size() != 11)
            return QStringLiteral("رقم الهاتف يجب أن يكون 11 رقم");
    } else if (value->size() < 10) {
        return QStringLiteral("رقم الهاتف قصير جداً");
    }
    // \s as in the usual regular-expression engines: ASCII and Unicode spaces.
    static const QRegularExpression re(QStringLiteral(R"(^[0-9+\-\s()]+$)"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    if (!re.match(*value).hasMatch())
        return QStringLiteral("رقم الهاتف غير صحيح");
    return std::nullopt;
}

std::optional<QString> validatePassword(const std::optional<QString> &value)
{
    // Not isBlank(): spaces are ordinary characters of a password and count towards its length.
    if (!value || value->isEmpty())
        return QStringLiteral("كلمة المرور مطلوبة");
    const QString &p = *value;
    if (p.size() < 8)
        return QStringLiteral("كلمة المرور قصيرة جداً (8 أحرف على الأقل)");
    auto any = [&p](auto predicate) { return std::any_of(p.begin(), p.end(), predicate); };
    // Only ASCII letters and digits satisfy these three checks, so an accented capital does not
    // count as one.
    if (!any([](QChar c) { return c.unicode() >= u'A' && c.unicode() <= u'Z'; }))
        return QStringLiteral("كلمة المرور يجب أن تحتوي على حرف كبير");
    if (!any([](QChar c) { return c.unicode() >= u'a' && c.unicode() <= u'z'; }))
        return QStringLiteral("كلمة المرور يجب أن تحتوي على حرف صغير");
    if (!any([](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }))
        return QStringLiteral("كلمة المرور يجب أن تحتوي على رقم");
    static const QString specials = QStringLiteral("!@#$%^&*(),.?\":{}|<>");
    if (!any([](QChar c) { return specials.contains(c); }))
        return QStringLiteral("كلمة المرور يجب أن تحتوي على رمز خاص");
    return std::nullopt;
}

std::optional<QString> validateAge(const std::optional<QString> &value)
{
    if (!value || value->isEmpty())
        return QStringLiteral("السن مطلوب");
    const auto age = parseInteger(*value);
    // parseInteger() also takes a sign and hexadecimal, so "0x10" counts as 16. Text that is not a
    // number gets the same message as one out of range.
    if (!age || *age < 1 || *age > 120)
        return QStringLiteral("السن يجب أن يكون بين 1 و 120");
    return std::nullopt;
}

} // namespace Validators
