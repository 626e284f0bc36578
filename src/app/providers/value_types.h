#pragma once

// The typed values of the core that providers hand to QML, readable there by
// their named fields.
#include "models/statistics_snapshot.h"
#include "models/time_conflict.h"
#include "models/year_statistics.h"

#include <QtQml/qqmlregistration.h>

struct StatisticsSnapshotForeign {
    Q_GADGET
    QML_FOREIGN(StatisticsSnapshot)
    QML_VALUE_TYPE(statisticsSnapshot)
};

struct UpcomingConfessionForeign {
    Q_GADGET
    QML_FOREIGN(UpcomingConfession)
    QML_VALUE_TYPE(upcomingConfession)
};

struct TimeConflictForeign {
    Q_GADGET
    QML_FOREIGN(TimeConflict)
    QML_VALUE_TYPE(timeConflict)
};

struct MonthTallyForeign {
    Q_GADGET
    QML_FOREIGN(MonthTally)
    QML_VALUE_TYPE(monthTally)
};

struct YearStatisticsForeign {
    Q_GADGET
    QML_FOREIGN(YearStatistics)
    QML_VALUE_TYPE(yearStatistics)
};

struct CalendarDayForeign {
    Q_GADGET
    QML_FOREIGN(CalendarDay)
    QML_VALUE_TYPE(calendarDay)
};

struct CalendarMonthForeign {
    Q_GADGET
    QML_FOREIGN(CalendarMonth)
    QML_VALUE_TYPE(calendarMonth)
};

struct DriftingConfessorForeign {
    Q_GADGET
    QML_FOREIGN(DriftingConfessor)
    QML_VALUE_TYPE(driftingConfessor)
};

struct DriftingConfessorsForeign {
    Q_GADGET
    QML_FOREIGN(DriftingConfessors)
    QML_VALUE_TYPE(driftingConfessors)
};
