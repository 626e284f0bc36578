#pragma once

#include "tone.h"

#include <QList>
#include <QString>

#include <optional>

// How the lists name and mark the two codes of a confession where a code falls
// outside the code table (ConfessionCodes). Codes arrive as the record holds
// them: a text, or none for NULL.
namespace ConfessionLabels {

struct Entry {
    QString code;
    QString label;
    Tone::Value tone = Tone::Neutral;
};

// The day list's status table. Beside the three statuses it names the three
// spiritual-state codes too, which old rows may hold in `status`.
const QList<Entry> &statusTable();

// Null: "عادي"; a code of the table: its label; any other text: itself.
QString statusLabel(const std::optional<QString> &status);
// The table's tone; Neutral for anything else.
Tone::Value statusTone(const std::optional<QString> &status);

// good, medium, difficult by their labels; null or anything else "عادية".
QString spiritualStateLabel(const std::optional<QString> &state);
// Success, Warning, Danger; Neutral for anything else.
Tone::Value spiritualStateTone(const std::optional<QString> &state);

// The confessor's history knows the three statuses only: any other code shows
// itself, in the muted tone.
QString historyStatusLabel(const QString &status);
Tone::Value historyStatusTone(const QString &status);

} // namespace ConfessionLabels
