#include "confessor.h"

#include "marital_status.h"

using namespace RowRead;

namespace {
[[maybe_unused]] const int kMetaTypes = [] {
    qRegisterMetaType<Confessor>();
    qRegisterMetaType<QList<Confessor>>();
    return 0;
}();

// Only the integer 1 is true; 0, NULL, a missing key, a text or any other number
// is false.
bool deaconFlag(const QVariant &v)
{
    return isInteger(v) && v.toLongLong() == 1;
}

QVariant dateOrNull(const std::optional<DateTime> &d)
{
    return d ? QVariant(d->toIso8601()) : QVariant();
}
} // namespace

Confessor Confessor::fromJson(const Row &row)
{
    // Read in the table's column order, which is the order of the row's keys.
    Confessor c;
    c.id = optionalInt(row, QStringLiteral("id"));
    c.priestId = requiredInt(row, QStringLiteral("priest_id"));
    c.fullName = requiredText(row, QStringLiteral("full_name"));
    c.age = requiredInt(row, QStringLiteral("age"));
    c.phone1 = requiredText(row, QStringLiteral("phone1"));
    c.phone2 = optionalText(row, QStringLiteral("phone2"));
    c.phone3 = optionalText(row, QStringLiteral("phone3"));
    c.whatsapp = requiredText(row, QStringLiteral("whatsapp"));
    c.address = requiredText(row, QStringLiteral("address"));
    c.city = optionalText(row, QStringLiteral("city"));
    c.governorate = optionalText(row, QStringLiteral("governorate"));
    c.maritalStatus = requiredText(row, QStringLiteral("marital_status"));
    c.wifeName = optionalText(row, QStringLiteral("wife_name"));
    c.birthDate = optionalDate(row, QStringLiteral("birth_date"));
    c.numberOfChildren = requiredInt(row, QStringLiteral("number_of_children"));
    c.occupation = requiredText(row, QStringLiteral("occupation"));
    c.workplace = optionalText(row, QStringLiteral("workplace"));
    c.workAddress = optionalText(row, QStringLiteral("work_address"));
    c.isDeacon = deaconFlag(row.valueRef(QStringLiteral("is_deacon")));
    c.joinedDate = requiredDate(row, QStringLiteral("joined_date"));
    c.lastConfessionDate = optionalDate(row, QStringLiteral("last_confession_date"));
    c.additionalNotes = optionalText(row, QStringLiteral("additional_notes"));
    c.createdAt = requiredDate(row, QStringLiteral("created_at"));
    c.updatedAt = requiredDate(row, QStringLiteral("updated_at"));
    return c;
}

Row Confessor::toJson() const
{
    return Row{
        {QStringLiteral("id"), intOrNull(id)},
        {QStringLiteral("priest_id"), priestId},
        {QStringLiteral("full_name"), fullName},
        {QStringLiteral("age"), age},
        {QStringLiteral("phone1"), phone1},
        {QStringLiteral("phone2"), textOrNull(phone2)},
        {QStringLiteral("phone3"), textOrNull(phone3)},
        {QStringLiteral("whatsapp"), whatsapp},
        {QStringLiteral("address"), address},
        {QStringLiteral("city"), textOrNull(city)},
        {QStringLiteral("governorate"), textOrNull(governorate)},
        {QStringLiteral("marital_status"), maritalStatus},
        {QStringLiteral("number_of_children"), numberOfChildren},
        {QStringLiteral("occupation"), occupation},
        {QStringLiteral("workplace"), textOrNull(workplace)},
        {QStringLiteral("work_address"), textOrNull(workAddress)},
        {QStringLiteral("is_deacon"), qint64(isDeacon ? 1 : 0)},
        {QStringLiteral("joined_date"), joinedDate.toIso8601()},
        {QStringLiteral("last_confession_date"), dateOrNull(lastConfessionDate)},
        {QStringLiteral("additional_notes"), textOrNull(additionalNotes)},
        {QStringLiteral("wife_name"), textOrNull(wifeName)},
        {QStringLiteral("birth_date"), dateOrNull(birthDate)},
        {QStringLiteral("created_at"), createdAt.toIso8601()},
        {QStringLiteral("updated_at"), updatedAt.toIso8601()},
    };
}

Confessor Confessor::copyWith(std::optional<DateTime> newLastConfessionDate,
                              std::optional<DateTime> newUpdatedAt) const
{
    Confessor c = *this;
    if (newLastConfessionDate && !newLastConfessionDate->isNull())
        c.lastConfessionDate = newLastConfessionDate;
    if (newUpdatedAt && !newUpdatedAt->isNull())
        c.updatedAt = *newUpdatedAt;
    return c;
}

QString Confessor::maritalStatusLabel() const
{
    return MaritalStatus::label(maritalStatus);
}
