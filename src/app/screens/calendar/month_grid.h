#pragma once

#include <QDate>
#include <QList>

// The calendar's month as a grid of weeks that begin on Saturday.
namespace MonthGrid {

// Qt's weekdays (1 Monday … 7 Sunday) in the grid's column order: Saturday first.
inline const QList<int> &weekdays()
{
    static const QList<int> order{6, 7, 1, 2, 3, 4, 5};
    return order;
}

// The column of a weekday: Saturday 0 … Friday 6.
constexpr int column(int dayOfWeek)
{
    return (dayOfWeek + 1) % 7;
}

// Empty cells before the month's first day; -1 for a month that does not exist.
inline int leadingBlanks(int year, int month)
{
    const QDate first(year, month, 1);
    return first.isValid() ? column(first.dayOfWeek()) : -1;
}

// Rows of the grid: the month's days after the blanks, whole weeks.
inline int weekCount(int year, int month)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return 0;
    return (leadingBlanks(year, month) + first.daysInMonth() + 6) / 7;
}

} // namespace MonthGrid
