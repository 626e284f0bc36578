#pragma once

#include <QString>

#include <optional>

// Checks of what the user typed into the common fields. Each returns the Arabic
// message to show, or nothing when the text is acceptable. Lengths count UTF-16
// code units.
namespace Validators {
std::optional<QString> validateEmail(const std::optional<QString> &value);
std::optional<QString> validatePhoneNumber(const std::optional<QString> &value);
std::optional<QString> validatePassword(const std::optional<QString> &value);
std::optional<QString> validateAge(const std::optional<QString> &value);
} // namespace Validators
