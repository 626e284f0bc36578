#pragma once

#include <QString>

#include <optional>

// How every typed number in the application is read: surrounding white space
// ignored, an optional sign, then decimal digits or "0x" with hexadecimal digits.
// Anything else, or a value outside 64 bits, is not a number.
std::optional<qint64> parseInteger(const QString &text);
