#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// How the day list names and colours the two codes of a confession row. Codes
// arrive as the row holds them: a text, or null. Colours are names (green,
// orange, red, blue) that the views turn into the theme's colours.
namespace ConfessionLabels {

struct Entry {
    QString code;
    QString label;
    QString color;
};

// The attendance status table. Beside the three statuses it names the three
// spiritual-state codes too, which old rows may hold in `status`.
const QList<Entry> &statusTable();

// Null: "عادي"; a code of the table: its label; any other text: itself.
QString statusLabel(const QVariant &status);
// The table's colour; blue for anything else.
QString statusColor(const QVariant &status);

// good, medium, difficult by their labels; null or anything else "عادية".
QString spiritualStateLabel(const QVariant &state);
// green, orange, red; blue for anything else.
QString spiritualStateColor(const QVariant &state);

} // namespace ConfessionLabels
