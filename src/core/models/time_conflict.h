#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

// Whether a confession's start and length overlap another confession of the same
// priest on the same day; on overlap, which one and the first time after it.
class TimeConflict {
    Q_GADGET
    Q_PROPERTY(bool conflict MEMBER conflict)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString nextAvailable MEMBER nextAvailable)
    Q_PROPERTY(QString confessionTime MEMBER confessionTime)
    Q_PROPERTY(int duration MEMBER duration)

public:
    inline static const QString kMessage = QStringLiteral("يوجد اعتراف آخر في هذا الموعد");

    bool conflict = false;
    // The rest is empty (0) without a conflict.
    QString message;
    QString nextAvailable;  // HH:MM, the end of the overlapping confession (not wrapped)
    QString confessionTime; // the overlapping confession's stored time
    int duration = 0;       // its length in minutes, 15 when it has none

    friend bool operator==(const TimeConflict &, const TimeConflict &) = default;
};

Q_DECLARE_METATYPE(TimeConflict)
