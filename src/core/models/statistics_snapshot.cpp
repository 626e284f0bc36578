/*
 * Wraps the typed bookings in a QVariantList for the QML property.
 */
#include "statistics_snapshot.h"

#include "utils/variants.h"

QVariantList StatisticsSnapshot::upcomingList() const
{
    return variantList(upcomingConfessions);
}
