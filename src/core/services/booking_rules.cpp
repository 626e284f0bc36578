#include "booking_rules.h"

#include "models/confession.h"
#include "services/database_service.h"
#include "utils/futures.h"

namespace BookingRules {
namespace {
constexpr qint64 kCooldownDays = 20;
} // namespace

std::optional<QString> formBookingRefusal(const Rows &rows, const DateTime &formDate,
                                          std::optional<qint64> editedConfessionId)
{
    const DateTime target = formDate.startOfDay();
    for (const Row &row : rows) {
        const DateTime rowDay =
            DateTime::parse(RowRead::requiredText(row, QStringLiteral("confession_date")))
                .startOfDay();
        // The confession being edited is replaced by the form's; it cannot stand
        // in its own way.
        if (editedConfessionId &&
            RowRead::optionalInt(row, QStringLiteral("id")) == editedConfessionId)
            continue;
        const qint64 days = DateTime::wholeDaysBetween(rowDay, target);
        const QVariant status = row.value(QStringLiteral("status"));
        const bool isText = status.typeId() == QMetaType::QString;

        if (rowDay.date() == target.date())
            return kSameDay;
        if (isText && status.toString() == ConfessionCodes::kPending && qAbs(days) < kCooldownDays)
            return kPendingNear;
        if (isText && status.toString() == ConfessionCodes::kCompleted && days < kCooldownDays)
            return kCooldown;
    }
    return std::nullopt;
}

QFuture<std::optional<QString>> validateFormBooking(std::optional<qint64> confessorId,
                                                    const DateTime &formDate,
                                                    std::optional<qint64> editedConfessionId,
                                                    std::optional<qint64> currentPriestId)
{
    if (!confessorId)
        return readyFuture(std::optional<QString>());
    if (!currentPriestId)
        return readyFuture(std::optional<QString>(kNoPriest));
    return DatabaseService::instance()
        .getConfessionsByConfessor(*confessorId, *currentPriestId)
        .then([formDate, editedConfessionId](const Rows &rows) {
            return formBookingRefusal(rows, formDate, editedConfessionId);
        });
}
} // namespace BookingRules
