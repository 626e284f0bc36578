/*
 * Starts from the values the build supplies and lets the settings file replace each of them
 * separately. Both sources pass through the same cleaning, so a caller sees one form whichever of
 * them the text came from.
 */
#include "developer_contact.h"

#include "developer_defaults.h"
#include "services/database_service.h"
#include "utils/app_exception.h"
#include "utils/text_input.h"

#include <QDir>
#include <QSettings>

namespace {
// One line, without the spaces around it: a hand-edited file may carry them.
QString cleaned(const QString &text)
{
    return TextInput::cleanLine(text).trimmed();
}
} // namespace

DeveloperContact DeveloperContact::builtIn()
{
    return {cleaned(QString::fromUtf8(kDeveloperNameDefault)),
            cleaned(QString::fromUtf8(kDeveloperPhoneDefault))};
}

DeveloperContact DeveloperContact::load()
{
    DeveloperContact contact = builtIn();
    QString folder;
    try {
        folder = DatabaseService::folderPath();
    } catch (const AppException &) {
        return contact;
    }
    const QSettings settings(QDir(folder).filePath(QStringLiteral("qelvora.ini")),
                             QSettings::IniFormat);
    const QString nameKey = QStringLiteral("developer/name");
    const QString phoneKey = QStringLiteral("developer/phone");
    // The key's presence decides, not its content: an empty developer/phone clears the built-in
    // number, while a missing key or a missing file keeps it.
    if (settings.contains(nameKey))
        contact.name = cleaned(settings.value(nameKey).toString());
    if (settings.contains(phoneKey))
        contact.phone = cleaned(settings.value(phoneKey).toString());
    return contact;
}
