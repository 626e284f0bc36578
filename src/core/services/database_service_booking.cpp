#include "database_service.h"

#include "models/booking_validation_result.h"
#include "models/confession.h"
#include "utils/clock.h"

namespace {
constexpr qint64 kCooldownDays = 20;
constexpr qint64 kDefaultLengthMinutes = 15;

// The first text that sorts after every text starting with `prefix`.
QString prefixEnd(QString prefix)
{
    const qsizetype last = prefix.size() - 1;
    prefix[last] = QChar(char16_t(prefix.at(last).unicode() + 1));
    return prefix;
}
} // namespace

QFuture<BookingValidationResult> DatabaseService::validateConfessionBooking(qint64 confessorId,
                                                                            qint64 priestId)
{
    return run([confessorId, priestId](SqliteConnection &db) {
        // Rows of the same date come in the database's order; the first is "latest".
        const Rows rows = db.queryTable(
            QStringLiteral("confessions"), QStringLiteral("confessor_id = ? AND priest_id = ?"),
            {confessorId, priestId}, QStringLiteral("confession_date DESC"), 1);
        if (rows.isEmpty())
            return BookingValidationResult::kAllowed;

        const Row &latest = rows.first();
        const QString status = RowRead::requiredText(latest, QStringLiteral("status"));
        const DateTime date =
            DateTime::parse(RowRead::requiredText(latest, QStringLiteral("confession_date")))
                .startOfDay();

        if (status == ConfessionCodes::kPending)
            return BookingValidationResult::pending(date);
        if (status == ConfessionCodes::kMissed)
            return BookingValidationResult::kMissedAllowed;
        if (status == ConfessionCodes::kCompleted) {
            const qint64 days = DateTime::wholeDaysBetween(date, Clock::now());
            if (days < kCooldownDays)
                return BookingValidationResult::cooldown(date, kCooldownDays - days);
        }
        return BookingValidationResult::kAllowed;
    });
}

QFuture<QVariantMap> DatabaseService::validateTimeConflict(
    const DateTime &day, std::optional<qint64> excludeConfessionId, int durationMinutes,
    const TimeOfDay &startTime, qint64 priestId)
{
    const QString dayText = day.dateText();
    const qint64 newStart = qint64(startTime.hour) * 60 + startTime.minute;
    const qint64 newEnd = newStart + durationMinutes;
    return run([=](SqliteConnection &db) {
        // The range says the same as the LIKE for a prefix of digits and hyphens,
        // and lets the (priest_id, confession_date, ...) index find the day.
        const Rows rows =
            dayText.isEmpty()
                ? db.queryTable(QStringLiteral("confessions"),
                                QStringLiteral("priest_id = ? AND confession_date LIKE ?"),
                                {priestId, QStringLiteral("%")})
                : db.queryTable(
                      QStringLiteral("confessions"),
                      QStringLiteral("priest_id = ? AND confession_date LIKE ? "
                                     "AND confession_date >= ? AND confession_date < ?"),
                      {priestId, dayText + QLatin1Char('%'), dayText, prefixEnd(dayText)});

        for (const Row &row : rows) {
            if (excludeConfessionId &&
                RowRead::optionalInt(row, QStringLiteral("id")) == excludeConfessionId)
                continue;
            const QString storedTime =
                RowRead::requiredText(row, QStringLiteral("confession_time"));
            const TimeOfDay time = Confession::parseTimeOfDay(storedTime);
            const qint64 start = qint64(time.hour) * 60 + time.minute;
            const qint64 length = RowRead::optionalInt(row, QStringLiteral("duration"))
                                      .value_or(kDefaultLengthMinutes);
            const qint64 end = start + length;
            if (newStart < end && start < newEnd) {
                return QVariantMap{
                    {QStringLiteral("conflict"), true},
                    {QStringLiteral("message"), QStringLiteral("يوجد اعتراف آخر في هذا الموعد")},
                    {QStringLiteral("next_available"), QStringLiteral("%1:%2")
                                                           .arg(end / 60, 2, 10, QLatin1Char('0'))
                                                           .arg(end % 60, 2, 10, QLatin1Char('0'))},
                    {QStringLiteral("confession_time"), storedTime},
                    {QStringLiteral("duration"), length},
                };
            }
        }
        return QVariantMap{{QStringLiteral("conflict"), false}};
    });
}
