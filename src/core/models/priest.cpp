/*
 * Converts priest accounts between database rows and typed records. fromRow and toRow use the same
 * nine column names, so a renamed column has to change in both.
 */
#include "priest.h"

#include "utils/app_exception.h"

using namespace RowRead;

Priest Priest::fromRow(const Row &row)
{
    Priest p;
    // Only the id may be absent; any other unreadable column throws, and the partly filled record
    // is dropped.
    p.id = optionalInt(row, QStringLiteral("id"));
    p.fullName = requiredText(row, QStringLiteral("full_name"));
    p.email = requiredText(row, QStringLiteral("email"));
    p.phone = requiredText(row, QStringLiteral("phone"));
    p.whatsapp = requiredText(row, QStringLiteral("whatsapp"));
    p.churchName = requiredText(row, QStringLiteral("church_name"));
    p.passwordHash = requiredText(row, QStringLiteral("password_hash"));
    p.createdAt = requiredDate(row, QStringLiteral("created_at"));
    p.updatedAt = requiredDate(row, QStringLiteral("updated_at"));
    return p;
}

Row Priest::toRow() const
{
    // The row carries the password hash too, so whoever receives it holds more than the QML
    // properties expose.
    return Row{
        {QStringLiteral("id"), intOrNull(id)},
        {QStringLiteral("full_name"), fullName},
        {QStringLiteral("email"), email},
        {QStringLiteral("phone"), phone},
        {QStringLiteral("whatsapp"), whatsapp},
        {QStringLiteral("church_name"), churchName},
        {QStringLiteral("password_hash"), passwordHash},
        {QStringLiteral("created_at"), createdAt.toIso8601()},
        {QStringLiteral("updated_at"), updatedAt.toIso8601()},
    };
}

Priest Priest::copyWith(std::optional<qint64> newId) const
{
    Priest p = *this;
    // An empty argument keeps the current id, so a copy cannot be made id-less this way.
    if (newId)
        p.id = newId;
    return p;
}
