/*
 * Converts confessors between database rows and typed records. fromRow reads each column by its
 * name and gives up on the whole record when a required value is unreadable; toRow writes the
 * columns back by position, from two parallel lists. An absent optional travels as an invalid
 * QVariant, which stands for NULL, and date-times travel as ISO 8601 text. copyWith derives a
 * changed record and leaves the source untouched.
 */
#include "confessor.h"

#include "marital_status.h"

using namespace RowRead;

namespace {
// The constant exists only for its initializer, which registers both metatypes while static
// objects are being set up; its value is never read.
[[maybe_unused]] const int kMetaTypes = [] {
    qRegisterMetaType<Confessor>();
    qRegisterMetaType<QList<Confessor>>();
    return 0;
}();

// Only the integer 1 is true; 0, NULL, a missing key, a text or any other number
// is false.
bool deaconFlag(const QVariant &v)
{
    // The type test has to stay: toLongLong() alone would also turn the text "1" into 1 and so
    // into true.
    return isInteger(v) && v.toLongLong() == 1;
}

QVariant dateOrNull(const std::optional<DateTime> &d)
{
    return d ? QVariant(d->toIso8601()) : QVariant();
}
} // namespace

Confessor Confessor::fromRow(const Row &row)
{
    // Read in the table's column order, which is the order of the row's keys.
    Confessor c;
    // The first unreadable column throws and ends the read, so no half-filled record leaves this
    // method. The lookups go by name, so it does no harm that toRow lists wife_name and birth_date
    // at other places.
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
    // Unlike the required fields around it, a NULL or odd flag does not fail the record; it reads
    // as false.
    c.isDeacon = deaconFlag(row.valueRef(QStringLiteral("is_deacon")));
    c.joinedDate = requiredDate(row, QStringLiteral("joined_date"));
    c.lastConfessionDate = optionalDate(row, QStringLiteral("last_confession_date"));
    c.additionalNotes = optionalText(row, QStringLiteral("additional_notes"));
    c.createdAt = requiredDate(row, QStringLiteral("created_at"));
    c.updatedAt = requiredDate(row, QStringLiteral("updated_at"));
    return c;
}

Row Confessor::toRow() const
{
    // One key list, shared by every row: a register is converted by the
    // thousand, and a row built key by key checks each new key against the
    // ones before it.
    static const QList<QString> keys{
        QStringLiteral("id"),
        QStringLiteral("priest_id"),
        QStringLiteral("full_name"),
        QStringLiteral("age"),
        QStringLiteral("phone1"),
        QStringLiteral("phone2"),
        QStringLiteral("phone3"),
        QStringLiteral("whatsapp"),
        QStringLiteral("address"),
        QStringLiteral("city"),
        QStringLiteral("governorate"),
        QStringLiteral("marital_status"),
        QStringLiteral("number_of_children"),
        QStringLiteral("occupation"),
        QStringLiteral("workplace"),
        QStringLiteral("work_address"),
        QStringLiteral("is_deacon"),
        QStringLiteral("joined_date"),
        QStringLiteral("last_confession_date"),
        QStringLiteral("additional_notes"),
        QStringLiteral("wife_name"),
        QStringLiteral("birth_date"),
        QStringLiteral("created_at"),
        QStringLiteral("updated_at"),
    };
    // Values meet their keys by position alone, so both lists must have the same length and order.
    // Leaving out phone2 here, for example, would store phone3 under `phone2` and shift every
    // later value by one. A new column needs an entry at the same place in both lists. The deacon
    // flag is written as the integer 1 or 0, the form deaconFlag looks for when the row is read
    // again.
    QList<QVariant> values{
        intOrNull(id),                  // id
        priestId,                       // priest_id
        fullName,                       // full_name
        age,                            // age
        phone1,                         // phone1
        textOrNull(phone2),             // phone2
        textOrNull(phone3),             // phone3
        whatsapp,                       // whatsapp
        address,                        // address
        textOrNull(city),               // city
        textOrNull(governorate),        // governorate
        maritalStatus,                  // marital_status
        numberOfChildren,               // number_of_children
        occupation,                     // occupation
        textOrNull(workplace),          // workplace
        textOrNull(workAddress),        // work_address
        qint64(isDeacon ? 1 : 0),       // is_deacon
        joinedDate.toIso8601(),         // joined_date
        dateOrNull(lastConfessionDate), // last_confession_date
        textOrNull(additionalNotes),    // additional_notes
        textOrNull(wifeName),           // wife_name
        dateOrNull(birthDate),          // birth_date
        createdAt.toIso8601(),          // created_at
        updatedAt.toIso8601(),          // updated_at
    };
    // The static key list is implicitly shared, so handing it over copies no strings; the values
    // belong to this row alone and are moved.
    return Row(keys, std::move(values));
}

Confessor Confessor::copyWith(std::optional<DateTime> newLastConfessionDate,
                              std::optional<DateTime> newUpdatedAt) const
{
    Confessor c = *this;
    // Two kinds of "nothing" reach this point, an empty optional and an optional holding a null
    // DateTime, and both keep the current value. Without the second test a null date would
    // overwrite a real one.
    if (newLastConfessionDate && !newLastConfessionDate->isNull())
        c.lastConfessionDate = newLastConfessionDate;
    if (newUpdatedAt && !newUpdatedAt->isNull())
        c.updatedAt = *newUpdatedAt;
    return c;
}

QString Confessor::maritalStatusLabel() const
{
    // Looked up at each read, so the label follows the stored code; a text outside the table comes
    // back as it is.
    return MaritalStatus::label(maritalStatus);
}
