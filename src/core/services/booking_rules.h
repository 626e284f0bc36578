#pragma once

#include "utils/date_time.h"
#include "utils/row.h"

#include <QString>

#include <optional>

// The booking rule the confession form applies before it saves. It is stricter
// about dates than the pick-time check of DatabaseService (which looks only at the
// latest confession and counts to now); the two are kept apart on purpose.
namespace BookingRules {
inline const QString kNoPriest = QStringLiteral("خطأ فى بيانات الكاهن");
inline const QString kSameDay = QStringLiteral("لقد قمت بحجز اعتراف سابقًا فى هذا اليوم");
inline const QString kPendingNear = QStringLiteral("لديك حجز اعتراف قيد الانتظار بالفعل");
inline const QString kCooldown =
    QStringLiteral("لا يمكن حجز اعتراف جديد قبل مرور 20 يوم من آخر اعتراف مكتمل");

// The refusal for booking the confessor on `formDate`, or nothing when the booking
// may be saved, over the confessor's rows with the priest, newest date first
// (DatabaseService::validateFormBooking reads them). `editedConfessionId` is the
// confession being edited, whose own row never refuses. Throws on an unreadable
// stored date.
std::optional<QString> formBookingRefusal(const Rows &rows, const DateTime &formDate,
                                          std::optional<qint64> editedConfessionId);
} // namespace BookingRules
