#pragma once

#include "confession.h"
#include "utils/row.h"

#include <QString>

#include <optional>

// A confession as a day's list and its printout show it, with its confessor's
// name. Read leniently, so that a row another program wrote still shows: each
// value as stored, and the whole confession only when the row reads as one.
struct DayConfession {
    qint64 id = 0;
    QString confessorName;
    std::optional<QString> date; // the stored date's first ten characters
    QString time;                // the start as stored
    std::optional<QString> duration; // minutes, as stored
    std::optional<QString> status;
    std::optional<QString> spiritualState;
    // Nothing when a value does not read as its kind: such a row can be shown,
    // not edited.
    std::optional<Confession> confession;

    // A row of the day's query: a confession's columns and `confessor_name`,
    // read at `readAt` (the confession's stamp: the list shows none, and a save
    // stamps anew).
    static DayConfession fromRow(const Row &row, const DateTime &readAt);
};
