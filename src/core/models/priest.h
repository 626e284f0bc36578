#pragma once

#include "utils/date_time.h"
#include "utils/row.h"

#include <QObject>
#include <QString>

#include <optional>

// One row of `priests`: the account of a priest who uses the application.
class Priest {
    Q_GADGET
    Q_PROPERTY(qint64 id READ idOrZero CONSTANT)
    Q_PROPERTY(QString fullName MEMBER fullName CONSTANT)
    Q_PROPERTY(QString email MEMBER email CONSTANT)
    Q_PROPERTY(QString phone MEMBER phone CONSTANT)
    Q_PROPERTY(QString whatsapp MEMBER whatsapp CONSTANT)
    Q_PROPERTY(QString churchName MEMBER churchName CONSTANT)

public:
    std::optional<qint64> id;
    QString fullName;
    QString email;
    QString phone;
    QString whatsapp;
    QString churchName;
    QString passwordHash; // SHA-256 hex digest, never the password
    DateTime createdAt;
    DateTime updatedAt;

    // Throws FormatException on a missing text, a wrong type or a bad date.
    static Priest fromRow(const Row &row);
    Row toRow() const;
    Priest copyWith(std::optional<qint64> newId) const;

    qint64 idOrZero() const { return id.value_or(0); }

    friend bool operator==(const Priest &, const Priest &) = default;
};

Q_DECLARE_METATYPE(Priest)
