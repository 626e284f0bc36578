#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantList>

// One of today's first bookings on the dashboard: the confession and the name
// of its confessor.
class UpcomingConfession {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString confessionDate MEMBER confessionDate)
    Q_PROPERTY(QString confessionTime MEMBER confessionTime)
    Q_PROPERTY(QString fullName MEMBER fullName)

public:
    qint64 id = 0;
    QString status;
    QString confessionDate; // YYYY-MM-DD
    QString confessionTime; // HH:MM as stored
    QString fullName;       // the confessor's

    friend bool operator==(const UpcomingConfession &, const UpcomingConfession &) = default;
};

// The dashboard's figures over the logged-in priest's register, as one pass of
// the statistics reads them.
class StatisticsSnapshot {
    Q_GADGET
    Q_PROPERTY(qint64 totalConfessors MEMBER totalConfessors)
    Q_PROPERTY(qint64 totalConfessions MEMBER totalConfessions)
    Q_PROPERTY(qint64 pendingConfessions MEMBER pendingConfessions)
    Q_PROPERTY(qint64 missedConfessions MEMBER missedConfessions)
    Q_PROPERTY(qint64 todayBookings MEMBER todayBookings)
    // For QML: the bookings below, each an UpcomingConfession.
    Q_PROPERTY(QVariantList upcomingConfessions READ upcomingList)
    Q_PROPERTY(qint64 difficultSpiritualState MEMBER difficultSpiritualState)
    Q_PROPERTY(qint64 noConfessionYet MEMBER noConfessionYet)
    Q_PROPERTY(qint64 followupNeeded MEMBER followupNeeded)

public:
    qint64 totalConfessors = 0;
    qint64 totalConfessions = 0;
    qint64 pendingConfessions = 0;
    qint64 missedConfessions = 0;
    // Confessions dated today, whatever their status.
    qint64 todayBookings = 0;
    // Today's first four by time (then by id), only those whose confessor exists.
    QList<UpcomingConfession> upcomingConfessions;
    qint64 difficultSpiritualState = 0;
    // Confessors without a last confession date.
    qint64 noConfessionYet = 0;
    // Confessors last seen more than 60 days ago.
    qint64 followupNeeded = 0;

    QVariantList upcomingList() const;

    friend bool operator==(const StatisticsSnapshot &, const StatisticsSnapshot &) = default;
};

Q_DECLARE_METATYPE(UpcomingConfession)
Q_DECLARE_METATYPE(StatisticsSnapshot)
