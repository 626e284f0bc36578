/*
 * Computes the derived figures of the year and month views and wraps their typed lists for QML;
 * nothing is cached, so results follow the lists.
 */
#include "year_statistics.h"

#include "utils/variants.h"

#include <algorithm>

QVariantList YearStatistics::monthList() const
{
    return variantList(months);
}

qint64 YearStatistics::largestTotal() const
{
    // Month totals of 3, 7 and 5 give 7.
    qint64 largest = 0;
    for (const MonthTally &m : months)
        largest = std::max(largest, m.total());
    return largest;
}

QVariantList CalendarMonth::dayList() const
{
    return variantList(days);
}

qint64 CalendarMonth::total() const
{
    qint64 sum = 0;
    for (const CalendarDay &d : days)
        sum += d.total();
    return sum;
}

QVariantList DriftingConfessors::confessorList() const
{
    return variantList(confessors);
}
