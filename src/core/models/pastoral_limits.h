#pragma once

#include <QtGlobal>

// The two spans of days after which a confessor who has not confessed needs the
// priest's attention: 40 days, then 60. Every screen, badge and count reads them
// here.
//
// The two comparisons differ on purpose. The follow-up list, its filters and
// the dashboard's count name a confessor only once more than the span has
// passed (day 41, day 61); the confession form's badge already warns on the
// span's own day (day 40, day 60), a step ahead of the lists.
namespace PastoralLimits {

inline constexpr int kFirstDays = 40;
inline constexpr int kSecondDays = 60;

// More than `limitDays` whole days away: the lists and the dashboard's count.
constexpr bool isBeyond(qint64 days, int limitDays)
{
    return days > limitDays;
}

// `limitDays` or more: the confession form's badge.
constexpr bool hasReached(qint64 days, int limitDays)
{
    return days >= limitDays;
}

} // namespace PastoralLimits
