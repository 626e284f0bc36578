#pragma once

#include <QString>

#include <optional>

// What the user typed, made fit to keep. Every form cleans and limits its text
// here, so that the same rules hold on every screen.
namespace TextInput {

// The longest text each kind of field keeps, in UTF-16 code units (as QString
// counts them and as the fields show them).
constexpr int kNameMax = 100;  // a person's or a church's name
constexpr int kEmailMax = 254; // the longest address mail systems carry
constexpr int kPhoneMax = 20;  // a number with its signs and spaces
constexpr int kPasswordMax = 128;
constexpr int kAddressMax = 200;   // an address, a work address
constexpr int kShortTextMax = 100; // a city, a governorate, an occupation, a workplace
constexpr int kAgeMax = 8;         // digits, with room for spaces around them
constexpr int kNotesMax = 2000;    // notes of several lines

// Nothing but spaces and invisible format characters (U+200B, U+202E, ...):
// as good as empty for a required field.
bool isBlank(const QString &text);

// For a one-line field: line breaks and tabs become a space, every other
// control character (NUL included) goes, and so do the direction embeddings,
// overrides and isolates (U+202A to U+202E, U+2066 to U+2069).
QString cleanLine(const QString &text);
// For a field of several lines: line breaks become "\n" and stay, tabs stay,
// every other control character goes.
QString cleanLines(const QString &text);

// The message for a text longer than `max`, naming the field by its label;
// nothing when the text fits.
std::optional<QString> checkLength(const QString &text, int max, const QString &label);
QString tooLongMessage(const QString &label, int max);

} // namespace TextInput
