#include "statistics_stream.h"

#include "utils/app_exception.h"

#include <QFutureWatcher>

StatisticsStream::StatisticsStream(DatabaseService &database, AuthService &auth, ClockFn clock,
                                   QObject *parent)
    : QObject(parent), m_db(database), m_auth(auth), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [&database] { return database.clock().now(); };
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &StatisticsStream::check);
    runPass();
}

StatisticsStream::~StatisticsStream()
{
    cancel();
}

void StatisticsStream::cancel()
{
    m_active = false;
    m_pause.stop();
}

bool StatisticsStream::passIsDue(const DateTime &now) const
{
    const qint64 nowMs = now.microsecondsSinceEpoch() / 1000;
    return m_stale || m_auth.currentPriestId() != m_priest || now.toLocal().date() != m_day ||
           nowMs < m_atMs || (m_followupMoment && nowMs > *m_followupMoment);
}

void StatisticsStream::check()
{
    if (!m_active)
        return;
    if (passIsDue(m_clock())) {
        runPass();
        return;
    }
    auto *watcher = new QFutureWatcher<DatabaseService::Watermark>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (!m_active)
            return;
        bool same = false;
        try {
            same = watcher->result() == m_watermark;
        } catch (...) {
            // The pass will meet the same failure and report it.
        }
        if (same && !passIsDue(m_clock()))
            m_pause.start();
        else
            runPass();
    });
    watcher->setFuture(m_db.readWatermark());
}

void StatisticsStream::runPass()
{
    if (!m_active)
        return;
    // Who and when are read here, on the main thread, at the start of each pass.
    const std::optional<qint64> priestId = m_auth.currentPriestId();
    const DateTime now = m_clock();
    m_stale = false;
    m_priest = priestId;
    m_day = now.toLocal().date();
    m_atMs = now.microsecondsSinceEpoch() / 1000;
    // The worker runs these in turn: a write landing between the watermark and
    // the queries costs one more pass, never a missed one.
    const QFuture<DatabaseService::Watermark> watermark = m_db.readWatermark();
    const QFuture<std::optional<qint64>> followup = m_db.readNextFollowupMoment(priestId, now);
    // The watcher goes with this object, and its result with it: a destroyed
    // stream never hears of the pass that was under way, a cancelled one ignores it.
    auto *watcher = new QFutureWatcher<StatisticsSnapshot>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, watermark, followup] {
        watcher->deleteLater();
        if (!m_active)
            return;
        StatisticsSnapshot figures;
        bool read = true;
        try {
            figures = watcher->result();
            m_watermark = watermark.result();
            m_followupMoment = followup.result();
        } catch (...) {
            read = false;
            // Tried again at the next check, whatever else says.
            m_stale = true;
            emit failed(errorText(std::current_exception()));
        }
        if (read)
            emit snapshot(figures);
        // A receiver may have cancelled the stream.
        if (m_active)
            m_pause.start();
    });
    watcher->setFuture(m_db.readDashboardStatistics(priestId, now));
}
