#pragma once

#include "utils/row.h"

#include <QString>

#include <optional>

// One row of `spiritual_laws`: the weekly rule a priest gives one confessor.
// A confessor has at most one; saving it again rewrites it.
struct SpiritualLaw {
    std::optional<qint64> id;
    qint64 confessorId = 0;
    qint64 priestId = 0;
    QString agpeyaPrayers; // the chosen hours, comma-joined
    std::optional<qint64> psalmsCount;
    std::optional<qint64> jesusPrayer;
    QString oldTestament;
    QString newTestament;
    QString spiritualBooks;
    bool fastWedFri = false;
    bool communion = false;
    bool weeklyMeeting = false;
    QString otherActivities;
    QString notes;
    QString createdAt;
    QString updatedAt;

    // Lenient, since older files were written by other programs: a NULL text
    // reads empty, a count that is no whole number reads as none, a switch is on
    // only when it holds 1.
    static SpiritualLaw fromRow(const Row &row);
    // Every column but `id`. Texts are never NULL (an empty field stays an empty
    // text); a count without a value is stored as 0.
    Row toRow() const;
};
