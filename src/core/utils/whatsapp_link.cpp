/*
 * Turns a typed number and a message into a link in two steps: prepareNumber() settles the path,
 * or finds that there is nobody to send to, and build() then encodes both parts.
 */
#include "whatsapp_link.h"

namespace WhatsAppLink {

std::optional<QString> prepareNumber(const QString &whatsapp, NumberStyle style)
{
    if (whatsapp.trimmed().isEmpty())
        return std::nullopt;
    QString number;
    if (style == NumberStyle::Digits) {
        number = whatsapp;
        number.remove(QLatin1Char('+')).remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    } else {
        number = whatsapp.trimmed();
    }
    // Tested after the cleaning, so "+010 1234-5678" in Digits style becomes 01012345678 and then
    // 201012345678.
    if (number.startsWith(QLatin1Char('0')))
        number.prepend(QLatin1Char('2'));
    return number;
}

QByteArray encodeMessage(const QString &message)
{
    // toPercentEncoding already keeps the unreserved set (letters, digits, - . _ ~).
    return message.toUtf8().toPercentEncoding(QByteArrayLiteral("!*'()"));
}

QUrl build(const QString &preparedNumber, const QString &message)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("wa.me"));
    url.setPath(QLatin1Char('/') + preparedNumber, QUrl::DecodedMode);
    // The query is percent-encoded already, so it is handed over as encoded text.
    url.setQuery(QStringLiteral("text=") + QString::fromLatin1(encodeMessage(message)),
                 QUrl::StrictMode);
    return url;
}

} // namespace WhatsAppLink
