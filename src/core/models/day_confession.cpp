/*
 * Reads one row twice: value by value as stored text, which tolerates odd data, and then strictly
 * as a whole confession. A value that fails the strict reading costs only the nested confession,
 * so the row still shows.
 */
#include "day_confession.h"

#include "utils/app_exception.h"

namespace {
// NULL comes back as none rather than as empty text, a difference ConfessionLabels::statusLabel
// depends on.
std::optional<QString> storedText(const Row &row, const QString &key)
{
    const QVariant value = row.value(key);
    if (Row::isNullValue(value))
        return std::nullopt;
    return value.toString();
}

std::optional<Confession> confessionOf(const Row &row, const DateTime &readAt)
{
    using namespace RowRead;
    try {
        Confession c;
        c.id = optionalInt(row, QStringLiteral("id"));
        c.confessorId = requiredInt(row, QStringLiteral("confessor_id"));
        c.priestId = requiredInt(row, QStringLiteral("priest_id"));
        c.confessionDate = requiredDate(row, QStringLiteral("confession_date"));
        // A NULL time turns into empty text, which has no ":" and so throws; "25:70" passes.
        c.confessionTime =
            Confession::parseTimeOfDay(row.value(QStringLiteral("confession_time")).toString());
        c.duration = optionalInt(row, QStringLiteral("duration"));
        // A NULL status does not reject the row: it reads as empty text here.
        c.status = row.value(QStringLiteral("status")).toString();
        c.spiritualState = optionalText(row, QStringLiteral("spiritual_state"));
        c.confessionNotes = optionalText(row, QStringLiteral("confession_notes"));
        c.adviceGiven = optionalText(row, QStringLiteral("advice_given"));
        c.createdAt = readAt;
        return c;
    } catch (const std::exception &) {
        // One unreadable value discards the whole record, never leaving it half filled.
        return std::nullopt;
    }
}
} // namespace

DayConfession DayConfession::fromRow(const Row &row, const DateTime &readAt)
{
    DayConfession d;
    // NULL or non-numeric text gives 0.
    d.id = row.value(QStringLiteral("id")).toLongLong();
    d.confessorName = row.value(QStringLiteral("confessor_name")).toString();
    if (const auto date = storedText(row, QStringLiteral("confession_date")))
        d.date = date->left(10);
    d.time = row.value(QStringLiteral("confession_time")).toString();
    d.duration = storedText(row, QStringLiteral("duration"));
    d.status = storedText(row, QStringLiteral("status"));
    d.spiritualState = storedText(row, QStringLiteral("spiritual_state"));
    d.confession = confessionOf(row, readAt);
    return d;
}
