#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// WhatsApp click-to-chat links: the confessor's number as the path, the message
// in the query key "text".
namespace WhatsAppLink {

// How a caller cleans the typed number before it becomes the link's path.
enum class NumberStyle {
    // Reminders and greetings: every "+", space and "-" goes, wherever it is.
    Digits,
    // The spiritual law: only the surrounding white space goes.
    Trimmed,
};

// The number as the link's path, or nothing when it is empty or white space
// only (there is nobody to send to). A number that then begins with "0" is a
// national number and gets Egypt's "2" in front (010… becomes 2010…).
std::optional<QString> prepareNumber(const QString &whatsapp, NumberStyle style);

// The message as UTF-8, every byte percent-encoded except A-Z, a-z, 0-9 and
// - _ . ! ~ * ' ( ) (a space is %20, a line break %0A).
QByteArray encodeMessage(const QString &message);

// https://wa.me/<number>?text=<message>. Characters of the number that a path
// cannot hold are percent-encoded ("+", "-" and parentheses stay), so that a
// "?", "#" or "%" typed in a number cannot reach the query or the fragment.
QUrl build(const QString &preparedNumber, const QString &message);

} // namespace WhatsAppLink
