/*
 * Builds the four answers of the booking check: two constants for the allowed cases and two
 * factories for refusals, which also carry the date that caused them.
 */
#include "booking_validation_result.h"

namespace {
// Leaves both dates unset; a factory fills in the one that belongs to its case.
BookingValidationResult make(bool allowed, const QString &message, const QString &type)
{
    BookingValidationResult r;
    r.isAllowed = allowed;
    r.message = message;
    r.type = type;
    return r;
}
} // namespace

// The type text has to stay equal to kTypeAllowed, or comparisons with that constant fail.
const BookingValidationResult BookingValidationResult::kAllowed =
    make(true, QStringLiteral("متاح للحجز"), QStringLiteral("allowed"));

const BookingValidationResult BookingValidationResult::kMissedAllowed =
    make(true, QStringLiteral("آخر اعتراف لم يتم حضوره — يمكن الحجز الآن"),
         QStringLiteral("missed_allowed"));

BookingValidationResult BookingValidationResult::pending(const DateTime &date)
{
    BookingValidationResult r = make(false, QStringLiteral("لديك حجز اعتراف بالفعل"), kTypePending);
    r.pendingDate = date;
    return r;
}

BookingValidationResult BookingValidationResult::cooldown(const DateTime &date,
                                                          qint64 remainingDays)
{
    // The remaining days survive only inside the message, so two cool-downs differing in them
    // compare unequal through their text.
    BookingValidationResult r =
        make(false,
             QStringLiteral("لا يمكن الحجز الآن — متبقي ") + QString::number(remainingDays) +
                 QStringLiteral(" يوم على الموعد القادم"),
             kTypeCooldown);
    r.lastCompletedDate = date;
    return r;
}
