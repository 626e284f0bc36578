#include "statistics_stream.h"

#include "services/auth_service.h"
#include "services/database_service.h"
#include "utils/app_exception.h"
#include "utils/clock.h"

#include <QFutureWatcher>

StatisticsStream::StatisticsStream(QObject *parent) : QObject(parent)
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
    const std::optional<qint64> priestId = AuthService::instance().currentPriestId();
    const DateTime now = Clock::now();
    // The watcher goes with this object, and its result with it: a destroyed
    // stream never hears of the pass that was under way, a cancelled one ignores it.
    auto *watcher = new QFutureWatcher<QVariantMap>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (!m_active)
            return;
        QVariantMap figures;
        try {
            figures = watcher->result();
        } catch (...) {
            m_active = false;
            emit failed(errorText(std::current_exception()));
            return;
        }
        emit snapshot(figures);
        // A receiver may have cancelled the stream.
        if (m_active)
            m_pause.start();
    });
    watcher->setFuture(DatabaseService::instance().readDashboardStatistics(priestId, now));
}
