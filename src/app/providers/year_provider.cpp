// The priest's year: the twelve months' counts, the calendar's months and the
// drifting list, each read on the worker for the logged-in priest.
#include "providers.h"

#include "models/year_statistics.h"
#include "services/auth_service.h"
#include "services/data_changes.h"
#include "services/database_service.h"

#include <QTimer>

namespace {
// A confessor deleted takes his confessions with him; a renamed one changes
// the drifting list.
constexpr DataChanges::Areas kYearAreas = DataChanges::Confessions | DataChanges::Confessors;

QString dayText(const DateTime &now)
{
    return now.date().toString(Qt::ISODate);
}

// A value read for a day that has passed is stale: its months, its days since
// and its "today" are the day before's.
template <class T> void invalidateIfDayPassed(Provider *p, const QString &today)
{
    if (p->status() == Provider::Data && p->valueAs<T>().today != today)
        p->invalidate();
}
} // namespace

void Providers::setUpYearProviders()
{
    m_yearStatistics = FutureProvider::create<YearStatistics>(
        [this] { return m_db.getYearStatistics(m_auth.currentPriestId(), now()); }, this);
    m_yearStatistics->dependOn(m_db.changes(), kYearAreas);

    m_driftingConfessors = FutureProvider::create<DriftingConfessors>(
        [this] { return m_db.getDriftingConfessors(m_auth.currentPriestId(), now()); }, this);
    m_driftingConfessors->dependOn(m_db.changes(), kYearAreas);

    // Nothing of one priest's year stays on show for the next.
    connect(&m_auth, &AuthService::currentPriestChanged, this, [this] {
        m_yearStatistics->reset();
        m_driftingConfessors->reset();
        m_calendarMonthFamily.resetAll();
    });

    // Past midnight the months, the days since and "today" move on. A periodic
    // look, as for the birthdays: it also notices a clock set forward or a
    // machine woken on another day.
    m_yearDayCheck = new QTimer(this);
    m_yearDayCheck->setInterval(m_dayCheckMs);
    connect(m_yearDayCheck, &QTimer::timeout, this, &Providers::checkYearDay);
    for (Provider *p : {m_yearStatistics, m_driftingConfessors})
        connect(p, &Provider::watchedChanged, this, &Providers::yearWatchChanged);
}

Provider *Providers::makeCalendarMonthProvider(const QPair<int, int> &yearMonth)
{
    Provider *p = FutureProvider::create<CalendarMonth>(
        [this, yearMonth] {
            return m_db.getCalendarMonth(m_auth.currentPriestId(), yearMonth.first,
                                         yearMonth.second, now());
        },
        this);
    p->dependOn(m_db.changes(), kYearAreas);
    connect(p, &Provider::watchedChanged, this, &Providers::yearWatchChanged);
    return p;
}

Provider *Providers::calendarMonthProvider(int year, int month)
{
    // Month 13 of one year is January of the next, month 0 December of the one
    // before: a screen stepping through months may pass either.
    const QDate first = QDate(year, 1, 1).addMonths(month - 1);
    if (first.isValid())
        return m_calendarMonthFamily.get({first.year(), first.month()});
    return m_calendarMonthFamily.get({year, month}); // read as an error
}

void Providers::yearWatchChanged()
{
    bool watched = m_yearStatistics->isWatched() || m_driftingConfessors->isWatched();
    m_calendarMonthFamily.forEach([&watched](const QPair<int, int> &, Provider *p) {
        watched = watched || p->isWatched();
    });
    if (watched) {
        checkYearDay();
        if (!m_yearDayCheck->isActive())
            m_yearDayCheck->start();
    } else {
        m_yearDayCheck->stop();
    }
}

void Providers::checkYearDay()
{
    const QString today = dayText(now());
    invalidateIfDayPassed<YearStatistics>(m_yearStatistics, today);
    invalidateIfDayPassed<DriftingConfessors>(m_driftingConfessors, today);
    m_calendarMonthFamily.forEach([&today](const QPair<int, int> &, Provider *p) {
        invalidateIfDayPassed<CalendarMonth>(p, today);
    });
}
