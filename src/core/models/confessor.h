#pragma once

#include "utils/date_time.h"
#include "utils/row.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

// One row of `confessors`: a person who confesses to the priest. Immutable in use:
// a changed confessor is a new record (see copyWith).
//
// For QML the fields are read-only properties; a nullable field reads as null
// when it holds nothing, so that views can leave its row out.
class Confessor {
    Q_GADGET
    Q_PROPERTY(qint64 id READ idOrZero CONSTANT)
    Q_PROPERTY(qint64 priestId MEMBER priestId CONSTANT)
    Q_PROPERTY(QString fullName MEMBER fullName CONSTANT)
    Q_PROPERTY(qint64 age MEMBER age CONSTANT)
    Q_PROPERTY(QString phone1 MEMBER phone1 CONSTANT)
    Q_PROPERTY(QVariant phone2 READ phone2OrNull CONSTANT)
    Q_PROPERTY(QVariant phone3 READ phone3OrNull CONSTANT)
    Q_PROPERTY(QString whatsapp MEMBER whatsapp CONSTANT)
    Q_PROPERTY(QString address MEMBER address CONSTANT)
    Q_PROPERTY(QVariant city READ cityOrNull CONSTANT)
    Q_PROPERTY(QVariant governorate READ governorateOrNull CONSTANT)
    Q_PROPERTY(QString maritalStatus MEMBER maritalStatus CONSTANT)
    Q_PROPERTY(QString maritalStatusLabel READ maritalStatusLabel CONSTANT)
    Q_PROPERTY(qint64 numberOfChildren MEMBER numberOfChildren CONSTANT)
    Q_PROPERTY(QString occupation MEMBER occupation CONSTANT)
    Q_PROPERTY(QVariant workplace READ workplaceOrNull CONSTANT)
    Q_PROPERTY(QVariant workAddress READ workAddressOrNull CONSTANT)
    Q_PROPERTY(bool isDeacon MEMBER isDeacon CONSTANT)
    Q_PROPERTY(QDateTime joinedDate READ joinedDateTime CONSTANT)
    Q_PROPERTY(QString joinedDateText READ joinedDateText CONSTANT)
    Q_PROPERTY(QVariant lastConfessionDate READ lastConfessionDateOrNull CONSTANT)
    Q_PROPERTY(QString lastConfessionDateText READ lastConfessionDateText CONSTANT)
    Q_PROPERTY(QVariant additionalNotes READ additionalNotesOrNull CONSTANT)
    Q_PROPERTY(QVariant wifeName READ wifeNameOrNull CONSTANT)
    Q_PROPERTY(QVariant birthDate READ birthDateOrNull CONSTANT)
    Q_PROPERTY(QString birthDateText READ birthDateText CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAtTime CONSTANT)
    Q_PROPERTY(QDateTime updatedAt READ updatedAtTime CONSTANT)

public:
    std::optional<qint64> id; // none until the database assigns it
    qint64 priestId = 0;
    QString fullName;
    qint64 age = 0;
    QString phone1;
    std::optional<QString> phone2;
    std::optional<QString> phone3;
    QString whatsapp;
    QString address;
    std::optional<QString> city;
    std::optional<QString> governorate;
    QString maritalStatus; // a code of MaritalStatus, or any other text as stored
    qint64 numberOfChildren = 0;
    QString occupation;
    std::optional<QString> workplace;
    std::optional<QString> workAddress;
    bool isDeacon = false;
    DateTime joinedDate;
    std::optional<DateTime> lastConfessionDate;
    std::optional<QString> additionalNotes;
    std::optional<QString> wifeName;
    std::optional<DateTime> birthDate;
    DateTime createdAt;
    DateTime updatedAt;

    // Throws FormatException on a value of the wrong type, a NULL in a required
    // field or a date-time it cannot read.
    static Confessor fromRow(const Row &row);
    // All 24 columns; NULL for an absent id and for empty nullable fields.
    Row toRow() const;
    // A copy with the given values replaced; an absent (or null) value keeps the
    // current one, so this cannot clear `lastConfessionDate`.
    Confessor copyWith(std::optional<DateTime> newLastConfessionDate = std::nullopt,
                       std::optional<DateTime> newUpdatedAt = std::nullopt) const;

    qint64 idOrZero() const { return id.value_or(0); }
    QString maritalStatusLabel() const;

private:
    static QVariant orNull(const std::optional<QString> &v)
    {
        return v ? QVariant(*v) : QVariant();
    }
    static QVariant orNull(const std::optional<DateTime> &v)
    {
        return v ? QVariant(v->toQDateTime()) : QVariant();
    }
    static QString dateTextOf(const std::optional<DateTime> &v)
    {
        return v ? v->dateText() : QString();
    }

    QVariant phone2OrNull() const { return orNull(phone2); }
    QVariant phone3OrNull() const { return orNull(phone3); }
    QVariant cityOrNull() const { return orNull(city); }
    QVariant governorateOrNull() const { return orNull(governorate); }
    QVariant workplaceOrNull() const { return orNull(workplace); }
    QVariant workAddressOrNull() const { return orNull(workAddress); }
    QVariant additionalNotesOrNull() const { return orNull(additionalNotes); }
    QVariant wifeNameOrNull() const { return orNull(wifeName); }
    QDateTime joinedDateTime() const { return joinedDate.toQDateTime(); }
    QString joinedDateText() const { return joinedDate.dateText(); }
    QVariant lastConfessionDateOrNull() const { return orNull(lastConfessionDate); }
    QString lastConfessionDateText() const { return dateTextOf(lastConfessionDate); }
    QVariant birthDateOrNull() const { return orNull(birthDate); }
    QString birthDateText() const { return dateTextOf(birthDate); }
    QDateTime createdAtTime() const { return createdAt.toQDateTime(); }
    QDateTime updatedAtTime() const { return updatedAt.toQDateTime(); }
};

// Its members (implicitly shared texts and date-times) may be moved in memory,
// which lets a list of thousands grow without copying each record.
Q_DECLARE_TYPEINFO(Confessor, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(Confessor)
