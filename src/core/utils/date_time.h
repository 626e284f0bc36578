#pragma once

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>

#include <optional>

// A point in time with microsecond precision. QDateTime keeps milliseconds only,
// but stored texts such as "2025-03-01T14:05:09.123456" must survive a read and a
// write unchanged, so the sub-millisecond part is kept beside it.
//
// A value is either local time (the normal case: everything the application
// writes) or UTC (a stored text that ended in "Z" or carried an offset).
class DateTime {
public:
    DateTime() = default;

    static DateTime fromLocal(QDate date, QTime time = QTime(0, 0), int microsecond = -1);
    static DateTime fromQDateTime(const QDateTime &dt, int subMillisecondMicros = 0);
    static DateTime fromMicrosecondsSinceEpoch(qint64 us, bool utc = false);

    // Accepts "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS", "YYYY-MM-DDTHH:MM:SS.ffffff",
    // each optionally followed by "Z" or "+HH:MM"/"-HH:MM" (read as UTC).
    static std::optional<DateTime> tryParse(const QString &text);
    // Same as tryParse, but throws FormatException on a text it cannot read.
    static DateTime parse(const QString &text);

    bool isNull() const { return !m_dt.isValid(); }
    bool isUtc() const { return m_dt.timeSpec() == Qt::UTC; }

    QDate date() const { return m_dt.date(); }
    QTime time() const { return m_dt.time(); }
    int year() const { return m_dt.date().year(); }
    int month() const { return m_dt.date().month(); }
    int day() const { return m_dt.date().day(); }
    int hour() const { return m_dt.time().hour(); }
    int minute() const { return m_dt.time().minute(); }
    int second() const { return m_dt.time().second(); }
    int millisecond() const { return m_dt.time().msec(); }
    // Microseconds within the current second, 0..999999.
    int microsecondOfSecond() const { return m_dt.time().msec() * 1000 + m_micro; }

    QDateTime toQDateTime() const { return m_dt; }
    qint64 microsecondsSinceEpoch() const;

    DateTime toLocal() const;
    DateTime toUtc() const;
    // Local midnight of this value's calendar date.
    DateTime startOfDay() const;
    DateTime addMicroseconds(qint64 us) const;
    DateTime addSecs(qint64 s) const { return addMicroseconds(s * 1000000); }
    DateTime addDays(int days) const;

    // ISO 8601 with "T", three fraction digits, six when the microseconds are not
    // zero; no zone designator for local values, "Z" for UTC ones.
    QString toIso8601() const;
    // YYYY-MM-DD of this value's own calendar fields.
    QString dateText() const;

    // Elapsed time from `from` to `to` divided by 24 hours, truncated toward zero.
    static qint64 wholeDaysBetween(const DateTime &from, const DateTime &to);

    friend bool operator==(const DateTime &a, const DateTime &b)
    {
        return a.isNull() == b.isNull() &&
               (a.isNull() || a.microsecondsSinceEpoch() == b.microsecondsSinceEpoch());
    }
    friend bool operator<(const DateTime &a, const DateTime &b)
    {
        return a.microsecondsSinceEpoch() < b.microsecondsSinceEpoch();
    }

private:
    QDateTime m_dt;  // millisecond part lives here
    int m_micro = 0; // 0..999, below the millisecond
};

Q_DECLARE_METATYPE(DateTime)

// Two-digit, zero-padded decimal text ("7" -> "07").
QString twoDigits(int value);
