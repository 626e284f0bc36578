#pragma once

#include "services/data_changes.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <functional>

// A cached value that screens watch: loading until its first reading completes,
// then the data or the error of the latest completed reading. A new reading keeps
// the latest completed value visible until it ends.
//
// A provider reads only for its watchers. A change to the stored data it is built
// on (DataChanges) makes the value stale: a watched provider reads again at once,
// an unwatched one when it is next watched. Nothing else makes a value stale.
class Provider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Providers live in the Providers container")
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(QVariant value READ value NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool isReading READ isReading NOTIFY changed)
    Q_PROPERTY(bool isWatched READ isWatched NOTIFY watchedChanged)

public:
    enum Status { Loading, Data, Error };
    Q_ENUM(Status)

    explicit Provider(QObject *parent = nullptr);

    Status status() const { return m_status; }
    QVariant value() const { return m_value; }
    QString error() const { return m_error; }
    bool isReading() const { return m_reading; }
    // Marked stale, or never read: the next watch reads.
    bool needsReading() const { return !m_started || m_stale; }

    template <class T> T valueAs() const { return m_value.value<T>(); }

    // The areas of stored data the value is built on, as `changes` announces
    // their writes.
    void dependOn(DataChanges &changes, DataChanges::Areas areas);
    DataChanges::Areas dependsOn() const { return m_areas; }

    // Watchers: the objects (screen states, QML watches) that show or use the
    // value. A watcher is forgotten when it is destroyed. A watch reads when the
    // value was never read or is stale.
    void watch(QObject *watcher);
    void unwatch(QObject *watcher);
    bool isWatched() const { return !m_watchers.isEmpty(); }
    qsizetype watcherCount() const { return m_watchers.size(); }

    // The value is stale: read again now while watched (the latest value stays
    // visible meanwhile), else at the next watch.
    Q_INVOKABLE void invalidate();
    // The same as invalidate(): a provider reads only for its watchers.
    Q_INVOKABLE void refresh() { invalidate(); }
    // Forgets the value (back to loading) at once; reads again now while watched,
    // else at the next watch. For a change of the basis (the logged-in priest):
    // nothing of the old basis stays visible, and no reading is made for nobody.
    void reset();

    // While held (a lapsed session) the value stays as it is: no reading begins,
    // a change only marks it stale, a running stream stops. Released, a watched
    // stale value reads again.
    void setHeld(bool held);
    bool isHeld() const { return m_held; }

signals:
    void changed();
    // The first watcher came or the last one went.
    void watchedChanged();
    // A reading began (a query was sent, a computation started).
    void readingStarted();

protected:
    // Begins one reading; it ends with deliver() or fail() carrying `generation`.
    virtual void startReading(quint64 generation) = 0;
    // Stops a reading under way, if the kind of provider can.
    virtual void stopReading() {}
    // The last watcher went. A provider whose reading goes on by itself (a
    // stream) stops it here with suspend().
    virtual void lastWatcherLeft() {}
    // A hold began. A provider whose reading goes on by itself (a stream) stops
    // it here with suspend().
    virtual void holdStarted() {}

    // Stops the reading under way; the value stays, and the next watch reads.
    void suspend();
    // Reads now, watched or not.
    void beginReading();

    void deliver(quint64 generation, const QVariant &value);
    void fail(quint64 generation, const QString &error);
    bool isCurrent(quint64 generation) const { return generation == m_generation; }

private:
    Status m_status = Loading;
    QVariant m_value;
    QString m_error;
    bool m_started = false;
    bool m_stale = false;
    bool m_reading = false;
    bool m_held = false;
    quint64 m_generation = 0;
    DataChanges::Areas m_areas;
    QMetaObject::Connection m_changes;
    QHash<QObject *, QMetaObject::Connection> m_watchers;
};

// A value produced asynchronously by a future.
class FutureProvider : public Provider {
    Q_OBJECT
    QML_ANONYMOUS

public:
    FutureProvider(std::function<QFuture<QVariant>()> compute, QObject *parent = nullptr);

    // Wraps a typed future: the value is stored as QVariant::fromValue(result).
    template <class T>
    static FutureProvider *create(std::function<QFuture<T>()> compute, QObject *parent)
    {
        return new FutureProvider(
            [compute = std::move(compute)] {
                return compute().then([](const T &v) { return QVariant::fromValue(v); });
            },
            parent);
    }

protected:
    void startReading(quint64 generation) override;

private:
    std::function<QFuture<QVariant>()> m_compute;
};
