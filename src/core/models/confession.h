#pragma once

#include "tone.h"
#include "utils/date_time.h"
#include "utils/row.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <optional>

// A start time as stored: hour and minute, not range-checked (a stored "25:70"
// is read as it is and counted in minutes after midnight like any other).
struct TimeOfDay {
    int hour = 0;
    int minute = 0;

    int minutesAfterMidnight() const { return hour * 60 + minute; }
    // Zero-padded "HH:MM", the stored form.
    QString toText() const;

    friend bool operator==(const TimeOfDay &, const TimeOfDay &) = default;
};

Q_DECLARE_METATYPE(TimeOfDay)

// The two code vocabularies of a confession, each with its labels in the form,
// its labels in the lists and the tone that marks it there: the one table every
// screen, printout and announcement names a code by. Codes are the stored
// lower-case words and are compared exactly.
namespace ConfessionCodes {
inline const QString kCompleted = QStringLiteral("completed");
inline const QString kMissed = QStringLiteral("missed");
inline const QString kPending = QStringLiteral("pending");

inline const QString kGood = QStringLiteral("good");
inline const QString kMedium = QStringLiteral("medium");
inline const QString kDifficult = QStringLiteral("difficult");

struct Entry {
    QString code;
    QString formLabel;
    QString listLabel;
    Tone::Value tone = Tone::Neutral;
};

// In the order the form offers them.
const QList<Entry> &statuses();
const QList<Entry> &spiritualStates();

// The table's entry of a status; null for a code outside it, for which each
// screen has its own fallback.
const Entry *findStatus(const QString &code);

// Labels and tone of a status; empty texts and Neutral for a code outside the
// table.
QString statusFormLabel(const QString &code);
QString statusListLabel(const QString &code);
Tone::Value statusTone(const QString &code);

// Labels and tone of a spiritual state. In the lists none or an unknown value
// reads "عادية" in the neutral tone; the form has no label for it (empty text).
QString spiritualStateFormLabel(const std::optional<QString> &code);
QString spiritualStateListLabel(const std::optional<QString> &code);
Tone::Value spiritualStateTone(const std::optional<QString> &code);
} // namespace ConfessionCodes

// One row of `confessions`: one confession of one confessor with one priest.
class Confession {
    Q_GADGET
    Q_PROPERTY(qint64 id READ idOrZero CONSTANT)
    Q_PROPERTY(qint64 confessorId MEMBER confessorId CONSTANT)
    Q_PROPERTY(qint64 priestId MEMBER priestId CONSTANT)
    Q_PROPERTY(QString dateText READ dateText CONSTANT)
    Q_PROPERTY(int hour READ hour CONSTANT)
    Q_PROPERTY(int minute READ minute CONSTANT)
    Q_PROPERTY(QString timeText READ timeText CONSTANT)
    Q_PROPERTY(QVariant duration READ durationOrNull CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(QString spiritualState READ spiritualStateText CONSTANT)
    Q_PROPERTY(QString confessionNotes READ notesText CONSTANT)
    Q_PROPERTY(QString adviceGiven READ adviceText CONSTANT)

public:
    std::optional<qint64> id;
    qint64 confessorId = 0;
    qint64 priestId = 0;
    DateTime confessionDate; // only the calendar date counts
    TimeOfDay confessionTime;
    std::optional<qint64> duration; // minutes
    QString status;
    std::optional<QString> spiritualState;
    std::optional<QString> confessionNotes;
    std::optional<QString> adviceGiven;
    DateTime createdAt;

    // Throws FormatException on a missing or mistyped key, an unreadable date or
    // a time without two numbers.
    static Confession fromRow(const Row &row);
    // The eleven columns in table order; `id` is present (NULL for a new record).
    Row toRow() const;
    Confession copyWith(std::optional<qint64> newId = std::nullopt) const;

    // "H:M[:...]": hour and minute as integers; further pieces are ignored.
    // Throws FormatException without ":" or with a non-numeric hour or minute.
    static TimeOfDay parseTimeOfDay(const QString &text);

    qint64 idOrZero() const { return id.value_or(0); }
    QString dateText() const { return confessionDate.dateText(); }
    int hour() const { return confessionTime.hour; }
    int minute() const { return confessionTime.minute; }
    QString timeText() const { return confessionTime.toText(); }
    QVariant durationOrNull() const { return intOrNull(duration); }
    QString spiritualStateText() const { return spiritualState.value_or(QString()); }
    QString notesText() const { return confessionNotes.value_or(QString()); }
    QString adviceText() const { return adviceGiven.value_or(QString()); }

    friend bool operator==(const Confession &a, const Confession &b)
    {
        return a.id == b.id && a.confessorId == b.confessorId && a.priestId == b.priestId &&
               a.confessionDate == b.confessionDate && a.confessionTime == b.confessionTime &&
               a.duration == b.duration && a.status == b.status &&
               a.spiritualState == b.spiritualState && a.confessionNotes == b.confessionNotes &&
               a.adviceGiven == b.adviceGiven && a.createdAt == b.createdAt;
    }
};

Q_DECLARE_METATYPE(Confession)
