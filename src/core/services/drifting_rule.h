#pragma once

#include "utils/date_time.h"

#include <QDate>
#include <QList>

#include <optional>

class DriftingConfessor;

// Who is drifting away: a confessor whose time since his last completed
// confession is more than one and a half times his own usual interval. A fixed
// limit (40 or 60 days) warns late about the one who came every three weeks and
// never about the one who comes twice a year; his own rhythm warns early.
namespace DriftingRule {
// The usual interval is read from this many latest completed confessions...
constexpr int kRecentCompleted = 6;
// ...and only of someone who has at least this many.
constexpr int kMinimumCompleted = 3;

struct Assessment {
    QDate lastCompleted;
    // Whole days from the last completed confession's local midnight to now.
    qint64 daysSince = 0;
    // The median of the gaps between the latest six completed confessions, in
    // calendar days; of an even number of gaps, the mean of the middle two
    // truncated to whole days (20 and 21 give 20).
    qint64 usualIntervalDays = 0;

    friend bool operator==(const Assessment &, const Assessment &) = default;
};

// The confessor's standing from the dates of his completed confessions held up
// to today, in any order and any number (only the latest six count). Nothing
// with fewer than three.
std::optional<Assessment> assess(QList<QDate> completed, const DateTime &now);

// More than 1.5 times the usual interval (exactly 1.5 times is not).
bool isDrifting(const Assessment &a);

// The order of the list: the larger share of days since over usual interval
// first (compared exactly, an interval of 0 being the largest), then by name,
// then by id.
bool moreOverdue(const DriftingConfessor &a, const DriftingConfessor &b);
} // namespace DriftingRule
