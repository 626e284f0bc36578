#pragma once

#include <QMutex>
#include <QObject>

// Tells the main thread that a write through DatabaseService changed stored
// data, so that cached readings built on it become stale. This is the only thing
// that makes a reading stale: screens never invalidate what they wrote.
//
// Writes announce on the worker after they committed; announcements that arrive
// before the main thread gets to them are merged into one `changed`.
class DataChanges : public QObject {
    Q_OBJECT

public:
    enum Area {
        Confessors = 0x1,    // rows of `confessors` added, changed or deleted
        Confessions = 0x2,   // rows of `confessions`
        SpiritualLaws = 0x4, // rows of `spiritual_laws`
        Priests = 0x8,       // rows of `priests` (profile, password)
        // Anything at all: a restored file, or another program's commit.
        Everything = Confessors | Confessions | SpiritualLaws | Priests,
    };
    Q_DECLARE_FLAGS(Areas, Area)
    Q_FLAG(Areas)

    DataChanges() = default;

    // Any thread. Several calls before the main thread runs give one signal.
    void announce(Areas areas);

signals:
    // Main thread only, once per batch of announcements.
    void changed(DataChanges::Areas areas);

private:
    void flush();

    QMutex m_mutex;
    Areas m_pending;
    bool m_scheduled = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataChanges::Areas)
