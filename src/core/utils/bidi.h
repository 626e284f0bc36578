#pragma once

#include <QString>

// Values drawn inside the application's own right-to-left sentences: a name in
// a message, a path in a dialog. Each is wrapped in a directional isolate, so
// that its letters, and any direction control it holds (a U+202E typed into a
// name), order only the value itself and never the sentence around it.
//
// Only for what the application draws: what it stores, sends (WhatsApp) or
// writes to a file keeps the value exactly as it is.
namespace Bidi {

inline constexpr char16_t kLeftToRightIsolate = 0x2066;
inline constexpr char16_t kFirstStrongIsolate = 0x2068;
inline constexpr char16_t kPopIsolate = 0x2069;

// A stored text (a name, a church, a telephone, notes) inside a longer text:
// it takes the direction of its own first letter. Empty text stays empty.
QString isolate(const QString &text);

// A path or a file name inside a longer text: one left-to-right unit, so that
// its leading "/" and its folders keep their order whatever letters the names
// hold (a name with right-to-left letters or direction controls is isolated
// inside it). Empty text stays empty.
QString path(const QString &path);

} // namespace Bidi
