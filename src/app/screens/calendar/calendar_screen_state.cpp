/*
 * Keeps a month of bookings as a list of day cells for the view. Before open() the setters only
 * store a year and month; afterwards they go through showMonth(), as the arrows do, which settles
 * the date, points m_source at that month's provider and calls follow(). follow() is also
 * m_source's callback, and it replaces m_cells whole with what cellsOf() builds. The constructor's
 * set-up stores today's month as the default, so it has to run before the setters or it would
 * overwrite their choice.
 */
#include "calendar_screen_state.h"

#include "config/app_routes.h"
#include "models/year_statistics.h"
#include "month_grid.h"
#include "providers/providers.h"
#include "screens/statistics/statistics_screen_state.h"
#include "screens/statistics/year_texts.h"
#include "utils/variants.h"

#include <utility>

CalendarScreenState::CalendarScreenState(QObject *parent, const ScreenCollaborators &with)
    : ScreenState(parent, with)
{
    // now() reads the database's clock, which a state made by QML has only from classBegin() on;
    // called sooner it would end in qFatal.
    whenReady([this] {
        const QDate today = now().toLocal().date();
        m_year = today.year();
        m_month = today.month();
        m_cells = cellsOf(m_year, m_month, nullptr, today);
    });
}

void CalendarScreenState::open()
{
    if (m_opened)
        return;
    m_opened = true;
    showMonth(m_year, m_month);
}

// A route without arguments leaves its properties at 0: no month is chosen then.
void CalendarScreenState::setYear(int year)
{
    if (year < 1)
        return;
    if (m_opened)
        showMonth(year, m_month);
    else if (std::exchange(m_year, year) != year)
        emit monthChanged();
}

void CalendarScreenState::setMonth(int month)
{
    if (month < 1 || month > 12)
        return;
    if (m_opened)
        showMonth(m_year, month);
    else if (std::exchange(m_month, month) != month)
        emit monthChanged();
}

QString CalendarScreenState::title() const
{
    return YearTexts::monthTitle(m_year, m_month);
}

QStringList CalendarScreenState::weekdayNames()
{
    QStringList names;
    for (int day : MonthGrid::weekdays())
        names.append(YearTexts::weekdayName(day));
    return names;
}

QVariantList CalendarScreenState::statusPartList()
{
    return StatisticsScreenState::statusPartList();
}

QVariantList CalendarScreenState::cellList() const
{
    return variantList(m_cells);
}

QList<CalendarCell> CalendarScreenState::cellsOf(int year, int month, const CalendarMonth *counts,
                                                 const QDate &today)
{
    // December 2026 begins on a Tuesday (Qt's 2), so column (2 + 1) % 7 = 3 gives three default
    // cells, day 0, ahead of the 1st.
    const int blanks = MonthGrid::leadingBlanks(year, month);
    if (blanks < 0)
        return {};
    const bool counted = counts && counts->year == year && counts->month == month;
    const QDate first(year, month, 1);
    QList<CalendarCell> out(blanks);
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        const QDate date(year, month, d);
        CalendarCell c;
        c.day = d;
        c.date = date.toString(Qt::ISODate);
        // Day d sits at index d - 1. Days past the end of a shorter list are named without a
        // count, as when nothing is read yet.
        if (counted && d <= counts->days.size()) {
            const CalendarDay &n = counts->days.at(d - 1);
            c.completed = n.completed;
            c.missed = n.missed;
            c.pending = n.pending;
            c.other = n.other;
            c.total = n.total();
            c.accessibleName = YearTexts::dayAnnouncement(date, c.total);
            c.accessibleDescription = YearTexts::dayBreakdown(n);
        } else {
            c.accessibleName = YearTexts::weekdayName(date.dayOfWeek()) + QLatin1Char(' ') +
                               QString::number(d) + QLatin1Char(' ') + YearTexts::monthName(month);
        }
        c.isToday = date == today;
        if (c.isToday)
            c.accessibleDescription = c.accessibleDescription.isEmpty()
                                          ? QStringLiteral("اليوم")
                                          : QStringLiteral("اليوم، ") + c.accessibleDescription;
        out.append(c);
    }
    return out;
}

void CalendarScreenState::previousMonth()
{
    showMonth(m_year, m_month - 1);
}

void CalendarScreenState::nextMonth()
{
    showMonth(m_year, m_month + 1);
}

void CalendarScreenState::showMonth(int year, int month)
{
    // Counting from 1 January lets the month overflow: month 0 of 2026 adds -1 and gives December
    // 2025, month 13 adds 12 and gives January 2027.
    const QDate first = QDate(year, 1, 1).addMonths(month - 1);
    if (!first.isValid())
        return;
    const bool moved = first.year() != m_year || first.month() != m_month;
    m_year = first.year();
    m_month = first.month();
    // A direct call counts as opening, so a later open() does nothing.
    m_opened = true;
    if (moved)
        emit monthChanged();
    // The provider of the month already read shows at once; another one starts
    // loading, and the grid's days show meanwhile without counts.
    m_source.set(providers().calendarMonthProvider(m_year, m_month));
    follow();
}

void CalendarScreenState::follow()
{
    const QDate today = now().toLocal().date();
    const CalendarMonth *counts = nullptr;
    // Declared outside the lambda because counts points to it until cellsOf() has run; counts
    // stays null if step() never calls the lambda.
    CalendarMonth value;
    m_list.step(*m_source, [&] {
        value = m_source->valueAs<CalendarMonth>();
        counts = &value;
        return int(value.total());
    });
    m_cells = cellsOf(m_year, m_month, counts, today);
    emit cellsChanged();
}

void CalendarScreenState::openDay(const QString &date)
{
    // An empty cell's date is an empty string, which does not parse, so choosing one opens
    // nothing.
    if (!QDate::fromString(date, Qt::ISODate).isValid())
        return;
    navigate(AppRoutes::kConfessionsOnDate, {{QStringLiteral("date"), date}});
}
