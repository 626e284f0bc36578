/*
 * Prepares the number, builds a click-to-chat link from it and hands that to the desktop; the
 * outcome tells a missing number from a link that did not open.
 */
#include "whatsapp_sender.h"

#include <QDesktopServices>

namespace WhatsAppSender {

QString failureTitle()
{
    return QStringLiteral("تعذر فتح واتساب");
}

QString failureText()
{
    return QStringLiteral("برجاء التأكد من تثبيت تطبيق واتساب على الجهاز");
}

bool open(const QUrl &url)
{
    // Short-circuits: an invalid link never reaches the desktop.
    return url.isValid() && QDesktopServices::openUrl(url);
}

Outcome send(const QString &whatsapp, WhatsAppLink::NumberStyle style, const QString &message)
{
    const std::optional<QString> number = WhatsAppLink::prepareNumber(whatsapp, style);
    if (!number)
        return Outcome::NoNumber;
    return open(WhatsAppLink::build(*number, message)) ? Outcome::Opened : Outcome::Failed;
}

} // namespace WhatsAppSender
