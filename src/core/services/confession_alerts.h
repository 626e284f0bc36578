#pragma once

#include "utils/date_time.h"
#include "utils/row.h"

#include <QString>

// What the confession form tells the priest about a confessor he picks: how long
// since the last confession he attended, and whether he keeps missing them.
namespace ConfessionAlerts {

struct Summary {
    qint64 daysSinceLastCompleted = 0; // 0 without a completed confession
    int missedCount = 0;
    bool needsVisit = false; // two or more missed, at any time
};

// Over the confessor's rows with the priest (getConfessionsByConfessor), counted
// to `now`. Throws FormatException when the latest completed date is unreadable.
Summary summarize(const Rows &rows, const DateTime &now);

// The late badge for a number of days since the last completed confession.
struct LateBadge {
    enum Level { None, Soon, Late, VeryLate };
    Level level = None;
    QString label; // empty for None
};
LateBadge lateBadge(qint64 days);

// The badge's whole text: the label, then the days in brackets.
QString lateBadgeText(const LateBadge &badge, qint64 days);

inline const QString kVisitAlert = QStringLiteral("⚠ يحتاج افتقاد — لم يحضر أكثر من مرة");

} // namespace ConfessionAlerts
