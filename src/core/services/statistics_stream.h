#pragma once

#include "models/statistics_snapshot.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "utils/clock.h"
#include "utils/date_time.h"

#include <QObject>
#include <QTimer>

#include <functional>

// The dashboard's live figures: one pass of the statistics queries on the
// database worker, its snapshot delivered here on the main thread. Every second
// after that the stream checks whether the figures can have changed, and runs the
// next pass only if so: the file changed (the connection's watermark counts the
// application's own writes, other programs' commits and a reopening of the file),
// another priest logged in, the local
// date moved, the clock went back, or a confessor passed the follow-up limit. An
// idle check costs one statement on the worker.
//
// The first pass starts when the stream is made; its snapshot arrives through the
// event loop, so connecting right after creation misses nothing. A pass that
// fails (the file held by another program for a moment) reports its error
// (`failed`) and the next pass follows after the same pause: only cancel() or
// destruction end the stream. After either, a pass still running on the worker
// may finish, but nothing more is delivered and no pass follows.
class StatisticsStream : public QObject {
    Q_OBJECT

public:
    static constexpr int kPauseMs = 1000;
    using ClockFn = std::function<DateTime()>;

    // Who is logged in (`auth`) and the time (`clock`; none: the database's
    // clock) are read at the start of each pass and each check.
    StatisticsStream(DatabaseService &database, AuthService &auth, ClockFn clock = {},
                     QObject *parent = nullptr);
    ~StatisticsStream() override;

    void cancel();
    bool isActive() const { return m_active; }

signals:
    void snapshot(const StatisticsSnapshot &snapshot);
    void failed(const QString &error);

private:
    void check();
    void runPass();
    bool passIsDue(const DateTime &now) const;

    DatabaseService &m_db;
    AuthService &m_auth;
    ClockFn m_clock;
    QTimer m_pause;
    bool m_active = true;

    // What the last pass read, to tell whether the next can differ; stale after
    // a failed pass.
    bool m_stale = true;
    std::optional<qint64> m_priest;
    QDate m_day;
    qint64 m_atMs = 0;
    std::optional<qint64> m_followupMoment;
    DatabaseService::Watermark m_watermark;
};
