#pragma once

#include "utils/date_time.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <optional>

// The answer of the check made when a confessor is picked for a booking: whether
// he may be booked, the sentence shown, and which of the four cases it is.
class BookingValidationResult {
    Q_GADGET
    Q_PROPERTY(bool isAllowed MEMBER isAllowed CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(QString type MEMBER type CONSTANT)

public:
    inline static const QString kTypeAllowed = QStringLiteral("allowed");
    inline static const QString kTypeMissedAllowed = QStringLiteral("missed_allowed");
    inline static const QString kTypePending = QStringLiteral("pending");
    inline static const QString kTypeCooldown = QStringLiteral("cooldown");

    bool isAllowed = false;
    QString message;
    QString type;
    std::optional<DateTime> lastCompletedDate; // cool-down only
    std::optional<DateTime> pendingDate;       // pending only

    // No confession stands in the way.
    static const BookingValidationResult kAllowed;
    // The latest confession was not attended; booking is open again.
    static const BookingValidationResult kMissedAllowed;

    // A pending booking (of any date) is already there.
    static BookingValidationResult pending(const DateTime &date);
    // A completed confession of `date` leaves `remainingDays` of the 20 to wait.
    static BookingValidationResult cooldown(const DateTime &date, qint64 remainingDays);

    friend bool operator==(const BookingValidationResult &a, const BookingValidationResult &b)
    {
        return a.isAllowed == b.isAllowed && a.message == b.message && a.type == b.type &&
               a.lastCompletedDate == b.lastCompletedDate && a.pendingDate == b.pendingDate;
    }
};

Q_DECLARE_METATYPE(BookingValidationResult)
