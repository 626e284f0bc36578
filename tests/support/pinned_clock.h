#pragma once

#include "utils/clock.h"

#include <QMutex>

// A clock a test or a benchmark sets: it runs with the system's until it is
// pinned, then stands where it was put until moved or released.
class PinnedClock : public TimeSource {
public:
    DateTime now() const override
    {
        QMutexLocker lock(&m_mutex);
        return m_pinned.isNull() ? Clock::systemNow() : m_pinned;
    }
    void setNow(const DateTime &at)
    {
        QMutexLocker lock(&m_mutex);
        m_pinned = at.toLocal();
    }
    // Moves it forward (backward with a negative value), pinning it if it ran.
    void advanceSeconds(qint64 seconds)
    {
        QMutexLocker lock(&m_mutex);
        if (m_pinned.isNull())
            m_pinned = Clock::systemNow();
        m_pinned = m_pinned.addSecs(seconds);
    }
    // Back to the system's time.
    void reset()
    {
        QMutexLocker lock(&m_mutex);
        m_pinned = DateTime();
    }

private:
    mutable QMutex m_mutex;
    DateTime m_pinned;
};
