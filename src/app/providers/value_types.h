#pragma once

// The typed values of the core that providers hand to QML, readable there by
// their named fields.
#include "models/statistics_snapshot.h"
#include "models/time_conflict.h"
#include "models/tone.h"
#include "models/year_statistics.h"

#include <QtQml/qqmlregistration.h>

// The tones of the code tables as QML names them (Tone.Success …), each the
// core's value. Named here rather than taken over from the core: the QML tools
// read only this module's own types.
namespace ToneForQml {
Q_NAMESPACE
QML_NAMED_ELEMENT(Tone)
enum Value {
    Success = Tone::Success,
    Warning = Tone::Warning,
    Danger = Tone::Danger,
    Neutral = Tone::Neutral,
    Muted = Tone::Muted,
};
Q_ENUM_NS(Value)
} // namespace ToneForQml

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
