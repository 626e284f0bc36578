#include "booking_rules.h"

#include "models/confession.h"

namespace BookingRules {
namespace {
constexpr qint64 kCooldownDays = 20;
// Whole days and calendar days differ only by the hours the clocks move between
// the two days; this far apart that cannot change any of the answers below.
constexpr qint64 kFarDays = 30;

// The date of a stored "YYYY-MM-DD" text, read without the regular expression
// and local-time conversions of DateTime::parse (a confessor may have hundreds of
// rows); nothing for any other form.
std::optional<QDate> bareDate(const QString &text)
{
    if (text.size() != 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return std::nullopt;
    int fields[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int f = 0; f < 3; ++f) {
        for (int i = starts[f]; i < starts[f] + lengths[f]; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            fields[f] = fields[f] * 10 + (c - u'0');
        }
    }
    const QDate date(fields[0], fields[1], fields[2]);
    return date.isValid() ? std::optional(date) : std::nullopt;
}
} // namespace

std::optional<QString> formBookingRefusal(const Rows &rows, const DateTime &formDate,
                                          std::optional<qint64> editedConfessionId)
{
    const DateTime target = formDate.startOfDay();
    const QDate targetDate = target.date();
    for (const Row &row : rows) {
        const QString dateText = RowRead::requiredText(row, QStringLiteral("confession_date"));
        QDate rowDate;
        qint64 days = 0;
        if (const auto date = bareDate(dateText);
            date && qAbs(date->daysTo(targetDate)) >= kFarDays) {
            rowDate = *date;
            days = date->daysTo(targetDate);
        } else {
            const DateTime rowDay = DateTime::parse(dateText).startOfDay();
            rowDate = rowDay.date();
            days = DateTime::wholeDaysBetween(rowDay, target);
        }
        // The confession being edited is replaced by the form's; it cannot stand
        // in its own way.
        if (editedConfessionId &&
            RowRead::optionalInt(row, QStringLiteral("id")) == editedConfessionId)
            continue;
        const QVariant status = row.value(QStringLiteral("status"));
        const bool isText = status.typeId() == QMetaType::QString;

        if (rowDate == targetDate)
            return kSameDay;
        if (isText && status.toString() == ConfessionCodes::kPending && qAbs(days) < kCooldownDays)
            return kPendingNear;
        if (isText && status.toString() == ConfessionCodes::kCompleted && days < kCooldownDays)
            return kCooldown;
    }
    return std::nullopt;
}

} // namespace BookingRules
