#pragma once

#include <QString>

// Turns a password into the text that is stored and compared: SHA-256 over its
// UTF-8 bytes, exactly as given, as 64 lowercase hexadecimal digits.
class EncryptionService {
public:
    QString hashPassword(const QString &password) const;
    bool verifyPassword(const QString &password, const QString &storedDigest) const;
    // At least 8 characters with A-Z, a-z and 0-9.
    static bool isPasswordStrong(const QString &password);
};
