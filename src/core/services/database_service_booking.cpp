#include "database_service.h"

#include "models/booking_validation_result.h"
#include "models/confession.h"
#include "models/time_conflict.h"
#include "services/booking_rules.h"
#include "utils/futures.h"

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
    return run([this, confessorId, priestId](SqliteConnection &db) {
        // The latest by date; of two on the same date, the one recorded later.
        const Rows rows =
            confessionsOfConfessor(db, QStringLiteral("status, confession_date"), confessorId,
                                   priestId, QStringLiteral("confession_date DESC, id DESC"), 1);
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
            const qint64 days = DateTime::wholeDaysBetween(date, m_clock.now());
            if (days < kCooldownDays)
                return BookingValidationResult::cooldown(date, kCooldownDays - days);
        }
        return BookingValidationResult::kAllowed;
    });
}

QFuture<std::optional<QString>>
DatabaseService::validateFormBooking(std::optional<qint64> confessorId, const DateTime &formDate,
                                     std::optional<qint64> editedConfessionId,
                                     std::optional<qint64> currentPriestId)
{
    if (!confessorId)
        return readyFuture(std::optional<QString>());
    if (!currentPriestId)
        return readyFuture(std::optional<QString>(BookingRules::kNoPriest));
    // The rows and order of getConfessionsByConfessor, but only the three columns
    // the rule reads, and the answer worked out on the worker: a confessor may
    // have hundreds of confessions and the form waits for this before saving.
    return run([confessorId = *confessorId, priestId = *currentPriestId, formDate,
                editedConfessionId](SqliteConnection &db) {
        const Rows rows =
            confessionsOfConfessor(db, QStringLiteral("id, confession_date, status"), confessorId,
                                   priestId, QStringLiteral("confession_date DESC, id DESC"));
        return BookingRules::formBookingRefusal(rows, formDate, editedConfessionId);
    });
}

QFuture<TimeConflict> DatabaseService::validateTimeConflict(
    const DateTime &day, std::optional<qint64> excludeConfessionId, int durationMinutes,
    const TimeOfDay &startTime, qint64 priestId)
{
    const QString dayText = day.dateText();
    const qint64 newStart = qint64(startTime.hour) * 60 + startTime.minute;
    const qint64 newEnd = newStart + durationMinutes;
    return run([=](SqliteConnection &db) {
        // The range says the same as the LIKE for a prefix of digits and hyphens,
        // and lets the (priest_id, confession_date, ...) index find the day. The
        // first overlap found is the one named, so the order is fixed: by time,
        // then by id.
        const Rows rows =
            dayText.isEmpty()
                ? db.queryTable(QStringLiteral("confessions"),
                                QStringLiteral("priest_id = ? AND confession_date LIKE ?"),
                                {priestId, QStringLiteral("%")},
                                QStringLiteral("confession_time ASC, id ASC"))
                : db.queryTable(QStringLiteral("confessions"),
                                QStringLiteral("priest_id = ? AND confession_date LIKE ? "
                                               "AND confession_date >= ? AND confession_date < ?"),
                                {priestId, dayText + QLatin1Char('%'), dayText, prefixEnd(dayText)},
                                QStringLiteral("confession_time ASC, id ASC"));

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
                TimeConflict answer;
                answer.conflict = true;
                answer.message = TimeConflict::kMessage;
                answer.nextAvailable = QStringLiteral("%1:%2")
                                           .arg(end / 60, 2, 10, QLatin1Char('0'))
                                           .arg(end % 60, 2, 10, QLatin1Char('0'));
                answer.confessionTime = storedTime;
                answer.duration = int(length);
                return answer;
            }
        }
        return TimeConflict{};
    });
}
