/*
 * Converts spiritual laws between database rows and records, leniently on the way in. Small
 * helpers map each stored value to a text, a count or a switch and fall back to a default where it
 * does not fit. Reading and saving again therefore normalizes a row: a NULL note becomes an empty
 * text and a missing count becomes 0.
 */
#include "spiritual_law.h"

#include "utils/number_parsing.h"

namespace {
QString textOf(const QVariant &value)
{
    return Row::isNullValue(value) ? QString() : value.toString();
}

std::optional<qint64> countOf(const QVariant &value)
{
    if (Row::isNullValue(value))
        return std::nullopt;
    // Integers are taken directly; anything else is tried as text, so a count stored as the text
    // "12" still reads as 12, while "12.5" gives none.
    if (RowRead::isInteger(value))
        return value.toLongLong();
    return parseInteger(value.toString());
}

bool switchOf(const QVariant &value)
{
    // Strict where countOf is lenient: the text "1" or the integer 2 leaves the switch off.
    return !Row::isNullValue(value) && RowRead::isInteger(value) && value.toLongLong() == 1;
}

// An empty text stays text in the row (a null QString would be stored as NULL).
QVariant storedText(const QString &text)
{
    // Qt tells a null QString from an empty one. QStringLiteral("") is empty but not null, which
    // is what keeps the column from becoming NULL.
    return text.isNull() ? QStringLiteral("") : text;
}
} // namespace

SpiritualLaw SpiritualLaw::fromRow(const Row &row)
{
    SpiritualLaw law;
    law.id = countOf(row.value(QStringLiteral("id")));
    // An unreadable owner id becomes 0 rather than failing the row, and toRow would write that 0
    // back.
    law.confessorId = countOf(row.value(QStringLiteral("confessor_id"))).value_or(0);
    law.priestId = countOf(row.value(QStringLiteral("priest_id"))).value_or(0);
    law.agpeyaPrayers = textOf(row.value(QStringLiteral("agpeya_prayers")));
    law.psalmsCount = countOf(row.value(QStringLiteral("psalms_count")));
    law.jesusPrayer = countOf(row.value(QStringLiteral("jesus_prayer")));
    law.oldTestament = textOf(row.value(QStringLiteral("old_testament")));
    law.newTestament = textOf(row.value(QStringLiteral("new_testament")));
    law.spiritualBooks = textOf(row.value(QStringLiteral("spiritual_books")));
    law.fastWedFri = switchOf(row.value(QStringLiteral("fast_wed_fri")));
    law.communion = switchOf(row.value(QStringLiteral("communion")));
    law.weeklyMeeting = switchOf(row.value(QStringLiteral("weekly_meeting")));
    law.otherActivities = textOf(row.value(QStringLiteral("other_activities")));
    law.notes = textOf(row.value(QStringLiteral("notes")));
    // The stamps stay plain text and are not parsed, so an odd date format cannot fail the read
    // and is written back unchanged.
    law.createdAt = textOf(row.value(QStringLiteral("created_at")));
    law.updatedAt = textOf(row.value(QStringLiteral("updated_at")));
    return law;
}

Row SpiritualLaw::toRow() const
{
    // Once saved, a count left blank can no longer be told from an entered 0. The switches are
    // written as the integers switchOf expects.
    return {
        {QStringLiteral("confessor_id"), confessorId},
        {QStringLiteral("priest_id"), priestId},
        {QStringLiteral("agpeya_prayers"), storedText(agpeyaPrayers)},
        {QStringLiteral("psalms_count"), psalmsCount.value_or(0)},
        {QStringLiteral("jesus_prayer"), jesusPrayer.value_or(0)},
        {QStringLiteral("old_testament"), storedText(oldTestament)},
        {QStringLiteral("new_testament"), storedText(newTestament)},
        {QStringLiteral("spiritual_books"), storedText(spiritualBooks)},
        {QStringLiteral("fast_wed_fri"), fastWedFri ? 1 : 0},
        {QStringLiteral("communion"), communion ? 1 : 0},
        {QStringLiteral("weekly_meeting"), weeklyMeeting ? 1 : 0},
        {QStringLiteral("other_activities"), storedText(otherActivities)},
        {QStringLiteral("notes"), storedText(notes)},
        {QStringLiteral("created_at"), createdAt},
        {QStringLiteral("updated_at"), updatedAt},
    };
}
