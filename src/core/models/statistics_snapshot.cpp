#include "statistics_snapshot.h"

QVariantList StatisticsSnapshot::upcomingList() const
{
    QVariantList out;
    out.reserve(upcomingConfessions.size());
    for (const UpcomingConfession &c : upcomingConfessions)
        out.append(QVariant::fromValue(c));
    return out;
}
