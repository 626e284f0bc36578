/*
 * Condenses confession rows into missed and lateness figures, and turns a number of days into a
 * badge and its text; the functions keep no state between calls.
 */
#include "confession_alerts.h"

#include "models/confession.h"
#include "models/pastoral_limits.h"

namespace ConfessionAlerts {

Summary summarize(const Rows &rows, const DateTime &now)
{
    Summary out;
    // Stored dates are YYYY-MM-DD texts, whose text order is their date order:
    // only the latest one is parsed.
    QString latestCompleted;
    for (const Row &row : rows) {
        const QVariant status = row.value(QStringLiteral("status"));
        // A status that is not text, such as null, counts neither as missed nor as completed.
        if (status.typeId() != QMetaType::QString)
            continue;
        const QString code = status.toString();
        if (code == ConfessionCodes::kMissed) {
            ++out.missedCount;
        } else if (code == ConfessionCodes::kCompleted) {
            const QString date = row.value(QStringLiteral("confession_date")).toString();
            // An empty date is never greater, so without a dated completed confession the day
            // count is left as constructed.
            if (date > latestCompleted)
                latestCompleted = date;
        }
    }
    if (!latestCompleted.isEmpty())
        out.daysSinceLastCompleted =
            DateTime::wholeDaysBetween(DateTime::parse(latestCompleted).startOfDay(), now);
    // One missed confession is not enough; the second sets it.
    out.needsVisit = out.missedCount > 1;
    return out;
}

LateBadge lateBadge(qint64 days)
{
    // The longest delay is tested first: 95 days returns here, before the lower limits are asked.
    if (days >= 90)
        return {LateBadge::VeryLate, QStringLiteral("🔥 متأخر جدًا عن الاعتراف")};
    if (PastoralLimits::hasReached(days, PastoralLimits::kSecondDays))
        return {LateBadge::Late, QStringLiteral("⚠ متأخر عن الاعتراف")};
    if (PastoralLimits::hasReached(days, PastoralLimits::kFirstDays))
        return {LateBadge::Soon, QStringLiteral("📅 يحتاج اعتراف قريب")};
    return {};
}

QString lateBadgeText(const LateBadge &badge, qint64 days)
{
    if (badge.level == LateBadge::None)
        return {};
    return badge.label + QStringLiteral(" (") + QString::number(days) + QStringLiteral(" يوم)");
}

} // namespace ConfessionAlerts
