/*
 * Keeps no state: a check hashes the given password afresh and compares the two texts, letter case
 * included, so a digest stored in uppercase does not match.
 */
#include "encryption_service.h"

#include <QCryptographicHash>

QString EncryptionService::hashPassword(const QString &password) const
{
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool EncryptionService::verifyPassword(const QString &password, const QString &storedDigest) const
{
    return hashPassword(password) == storedDigest;
}

bool EncryptionService::isPasswordStrong(const QString &password)
{
    // Letters outside ASCII count towards the length but meet none of the three classes.
    if (password.size() < 8)
        return false;
    bool upper = false, lower = false, digit = false;
    for (const QChar c : password) {
        const char16_t u = c.unicode();
        upper |= u >= u'A' && u <= u'Z';
        lower |= u >= u'a' && u <= u'z';
        digit |= u >= u'0' && u <= u'9';
    }
    return upper && lower && digit;
}
