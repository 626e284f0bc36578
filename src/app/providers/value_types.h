#pragma once

// The typed values of the core that providers hand to QML, readable there by
// their named fields.
#include "models/statistics_snapshot.h"
#include "models/time_conflict.h"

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
