/*
 * Measures a confessor's lateness against his own habit: assess() turns his dates into days since
 * the last one and a median gap, isDrifting() applies the threshold to these, and moreOverdue()
 * orders the confessors by them.
 */
#include "drifting_rule.h"

#include "models/year_statistics.h"

#include <algorithm>

namespace DriftingRule {

std::optional<Assessment> assess(QList<QDate> completed, const DateTime &now)
{
    if (completed.size() < kMinimumCompleted)
        return std::nullopt;
    std::sort(completed.begin(), completed.end(), std::greater<>());
    completed.resize(std::min<qsizetype>(completed.size(), kRecentCompleted));

    // Newest first, so every gap is zero or more. Three dates at the least give two gaps, so the
    // median never indexes an empty list.
    QList<qint64> gaps;
    for (qsizetype i = 1; i < completed.size(); ++i)
        gaps.append(completed.at(i).daysTo(completed.at(i - 1)));
    std::sort(gaps.begin(), gaps.end());
    const qsizetype middle = gaps.size() / 2;
    const qint64 usual =
        gaps.size() % 2 ? gaps.at(middle) : (gaps.at(middle - 1) + gaps.at(middle)) / 2;

    Assessment a;
    a.lastCompleted = completed.first();
    a.daysSince = DateTime::wholeDaysBetween(DateTime::fromLocal(a.lastCompleted), now);
    a.usualIntervalDays = usual;
    return a;
}

// With a usual interval of 10 days, day 15 gives 30 > 30, not drifting; day 16 gives 32 > 30,
// drifting.
bool isDrifting(const Assessment &a)
{
    // In integers: days > 1.5 * usual.
    return 2 * a.daysSince > 3 * a.usualIntervalDays;
}

bool moreOverdue(const DriftingConfessor &a, const DriftingConfessor &b)
{
    // a.days / a.usual > b.days / b.usual, without dividing.
    const qint64 left = a.daysSince * b.usualIntervalDays;
    // 30 days over 10 against 50 over 20 compares 600 with 500, so the first comes earlier.
    const qint64 right = b.daysSince * a.usualIntervalDays;
    if (left != right)
        return left > right;
    if (const int byName = a.fullName.compare(b.fullName))
        return byName < 0;
    return a.confessorId < b.confessorId;
}

} // namespace DriftingRule
