#pragma once

// The priest's year: his confessions month by month, one month's bookings day
// by day, and the confessors drifting away from their usual rhythm. Months and
// days are the stored confession dates' own calendar dates (the priest's local
// dates), whatever the machine's time zone.

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantList>

// One month's confessions of the priest, by status and by spiritual state.
class MonthTally {
    Q_GADGET
    Q_PROPERTY(int year MEMBER year)
    Q_PROPERTY(int month MEMBER month)
    Q_PROPERTY(qint64 completed MEMBER completed)
    Q_PROPERTY(qint64 missed MEMBER missed)
    Q_PROPERTY(qint64 pending MEMBER pending)
    Q_PROPERTY(qint64 other MEMBER other)
    Q_PROPERTY(qint64 total READ total)
    Q_PROPERTY(qint64 good MEMBER good)
    Q_PROPERTY(qint64 medium MEMBER medium)
    Q_PROPERTY(qint64 difficult MEMBER difficult)

public:
    int year = 0;
    int month = 0; // 1..12
    qint64 completed = 0;
    qint64 missed = 0;
    qint64 pending = 0;
    qint64 other = 0; // every other status together
    // Of any status; a confession without a state, or with another, is in none.
    qint64 good = 0;
    qint64 medium = 0;
    qint64 difficult = 0;

    qint64 total() const { return completed + missed + pending + other; }

    friend bool operator==(const MonthTally &, const MonthTally &) = default;
};

// The last twelve months including the current one, as of `today`.
class YearStatistics {
    Q_GADGET
    Q_PROPERTY(QString today MEMBER today)
    // For QML: the months below, each a MonthTally.
    Q_PROPERTY(QVariantList months READ monthList)
    Q_PROPERTY(qint64 largestTotal READ largestTotal)

public:
    QString today;            // YYYY-MM-DD, the local date the reading was made for
    QList<MonthTally> months; // twelve, the oldest first, empty months included

    QVariantList monthList() const;
    // The busiest month's total (0 for a year without confessions): a chart's scale.
    qint64 largestTotal() const;

    friend bool operator==(const YearStatistics &, const YearStatistics &) = default;
};

// One day's bookings of the priest, by status.
class CalendarDay {
    Q_GADGET
    Q_PROPERTY(int day MEMBER day)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(qint64 completed MEMBER completed)
    Q_PROPERTY(qint64 missed MEMBER missed)
    Q_PROPERTY(qint64 pending MEMBER pending)
    Q_PROPERTY(qint64 other MEMBER other)
    Q_PROPERTY(qint64 total READ total)

public:
    int day = 0;  // 1..31
    QString date; // YYYY-MM-DD
    qint64 completed = 0;
    qint64 missed = 0;
    qint64 pending = 0;
    qint64 other = 0;

    qint64 total() const { return completed + missed + pending + other; }

    friend bool operator==(const CalendarDay &, const CalendarDay &) = default;
};

// One calendar month of the priest's bookings, every day of it.
class CalendarMonth {
    Q_GADGET
    Q_PROPERTY(int year MEMBER year)
    Q_PROPERTY(int month MEMBER month)
    Q_PROPERTY(int daysInMonth READ daysInMonth)
    Q_PROPERTY(int firstDayOfWeek MEMBER firstDayOfWeek)
    Q_PROPERTY(QString today MEMBER today)
    // For QML: the days below, each a CalendarDay.
    Q_PROPERTY(QVariantList days READ dayList)
    Q_PROPERTY(qint64 total READ total)

public:
    int year = 0;
    int month = 0; // 1..12
    // The weekday of the month's first day: 1 Monday ... 6 Saturday, 7 Sunday.
    int firstDayOfWeek = 0;
    QString today; // YYYY-MM-DD, the local date the reading was made on
    QList<CalendarDay> days; // one per day of the month, in order

    int daysInMonth() const { return int(days.size()); }
    QVariantList dayList() const;
    qint64 total() const;

    friend bool operator==(const CalendarMonth &, const CalendarMonth &) = default;
};

// A confessor whose time since his last completed confession is well past his
// own usual interval.
class DriftingConfessor {
    Q_GADGET
    Q_PROPERTY(qint64 confessorId MEMBER confessorId)
    Q_PROPERTY(QString fullName MEMBER fullName)
    Q_PROPERTY(QString whatsapp MEMBER whatsapp)
    Q_PROPERTY(QString lastCompletedDate MEMBER lastCompletedDate)
    Q_PROPERTY(qint64 daysSince MEMBER daysSince)
    Q_PROPERTY(qint64 usualIntervalDays MEMBER usualIntervalDays)

public:
    qint64 confessorId = 0;
    QString fullName;
    QString whatsapp;
    QString lastCompletedDate; // YYYY-MM-DD
    qint64 daysSince = 0;      // whole days from that date to the reading
    qint64 usualIntervalDays = 0;

    friend bool operator==(const DriftingConfessor &, const DriftingConfessor &) = default;
};

// The drifting list of the priest, the most overdue first.
class DriftingConfessors {
    Q_GADGET
    Q_PROPERTY(QString today MEMBER today)
    // For QML: the confessors below, each a DriftingConfessor.
    Q_PROPERTY(QVariantList confessors READ confessorList)
    Q_PROPERTY(int count READ count)

public:
    QString today; // YYYY-MM-DD, the local date the reading was made for
    QList<DriftingConfessor> confessors;

    QVariantList confessorList() const;
    int count() const { return int(confessors.size()); }

    friend bool operator==(const DriftingConfessors &, const DriftingConfessors &) = default;
};

Q_DECLARE_METATYPE(MonthTally)
Q_DECLARE_METATYPE(YearStatistics)
Q_DECLARE_METATYPE(CalendarDay)
Q_DECLARE_METATYPE(CalendarMonth)
Q_DECLARE_METATYPE(DriftingConfessor)
Q_DECLARE_METATYPE(DriftingConfessors)
