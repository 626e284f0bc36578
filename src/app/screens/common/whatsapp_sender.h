#pragma once

#include "utils/whatsapp_link.h"

#include <QString>
#include <QUrl>

// Hands a click-to-chat link to the system's handler for web links (the
// WhatsApp application or a browser).
namespace WhatsAppSender {

enum class Outcome {
    Opened,
    NoNumber, // the number is empty: nothing was opened
    Failed,   // the system could not open the link
};

// The title and text of the dialog shown when the link cannot be opened.
QString failureTitle();
QString failureText();

// Opens `url`; false when the system has no handler for it or refuses it.
bool open(const QUrl &url);

// Tests and prepares `whatsapp`, builds the link with `message` and opens it.
Outcome send(const QString &whatsapp, WhatsAppLink::NumberStyle style, const QString &message);

} // namespace WhatsAppSender
