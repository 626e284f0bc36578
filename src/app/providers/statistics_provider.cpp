// The dashboard's live figures as a provider: a stream of snapshots whose latest
// one is the value.
#include "providers.h"

#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/statistics_stream.h"

#include <QPointer>

namespace {
// The stream runs while the provider is watched: a watch starts one, the last
// watcher leaving stops it (the latest snapshot stays, and the next watch starts
// a new stream). Loading until the first snapshot, then each snapshot in turn;
// the stream's error is the provider's until it is refreshed.
class StatisticsStreamProvider : public Provider {
public:
    StatisticsStreamProvider(DatabaseService &db, AuthService &auth, QObject *parent)
        : Provider(parent), m_db(db), m_auth(auth)
    {}
    ~StatisticsStreamProvider() override { stopReading(); }

protected:
    void startReading(quint64 generation) override
    {
        m_stream = new StatisticsStream(m_db, m_auth, {}, this);
        connect(m_stream, &StatisticsStream::snapshot, this,
                [this, generation](const StatisticsSnapshot &figures) {
                    deliver(generation, QVariant::fromValue(figures));
                });
        connect(m_stream, &StatisticsStream::failed, this,
                [this, generation](const QString &error) { fail(generation, error); });
    }

    void stopReading() override
    {
        if (!m_stream)
            return;
        m_stream->cancel();
        // It may be emitting right now (a receiver refreshing the provider).
        m_stream->deleteLater();
        m_stream = nullptr;
    }

    void lastWatcherLeft() override { suspend(); }
    void holdStarted() override { suspend(); }

private:
    DatabaseService &m_db;
    AuthService &m_auth;
    QPointer<StatisticsStream> m_stream;
};
} // namespace

void Providers::setUpStatisticsProviders()
{
    m_statistics = new StatisticsStreamProvider(m_db, m_auth, this);
    // Another priest's figures (and the names of his confessors in today's list)
    // must not stay on screen while the new priest's first pass runs.
    connect(&m_auth, &AuthService::currentPriestChanged, m_statistics,
            [this] { m_statistics->reset(); });
}
