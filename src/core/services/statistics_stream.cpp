#include "statistics_stream.h"

#include "utils/app_exception.h"

#include <QFutureWatcher>

StatisticsStream::StatisticsStream(DatabaseService &database, AuthService &auth, ClockFn clock,
                                   QObject *parent)
    : QObject(parent), m_db(database), m_auth(auth), m_clock(std::move(clock))
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &StatisticsStream::runPass);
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

void StatisticsStream::runPass()
{
    if (!m_active)
        return;
    // Who and when are read here, on the main thread, at the start of each pass.
    const std::optional<qint64> priestId = m_auth.currentPriestId();
    const DateTime now = m_clock();
    // The watcher goes with this object, and its result with it: a destroyed
    // stream never hears of the pass that was under way, a cancelled one ignores it.
    auto *watcher = new QFutureWatcher<StatisticsSnapshot>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (!m_active)
            return;
        StatisticsSnapshot figures;
        bool read = true;
        try {
            figures = watcher->result();
        } catch (...) {
            read = false;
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
