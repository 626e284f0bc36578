#pragma once

#include <QObject>
#include <QTimer>
#include <QVariantMap>

// The dashboard's live figures: one pass of the statistics queries on the
// database worker, its snapshot delivered here on the main thread, then a pause
// of one second counted from that delivery, and the next pass.
//
// The first pass starts when the stream is made; its snapshot arrives through the
// event loop, so connecting right after creation misses nothing. The stream ends
// on cancel(), on destruction, or with its first error (`failed`): a pass still
// running on the worker may finish, but nothing more is delivered and no pass
// follows.
class StatisticsStream : public QObject {
    Q_OBJECT

public:
    static constexpr int kPauseMs = 1000;

    explicit StatisticsStream(QObject *parent = nullptr);
    ~StatisticsStream() override;

    void cancel();
    bool isActive() const { return m_active; }

signals:
    void snapshot(const QVariantMap &snapshot);
    void failed(const QString &error);

private:
    void runPass();

    QTimer m_pause;
    bool m_active = true;
};
