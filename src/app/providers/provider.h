#pragma once

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <functional>

// A cached value that screens watch: loading until its first reading completes,
// then the data or the error of the latest completed reading. A new reading
// (refresh, invalidate) keeps the latest completed value visible until it ends.
class Provider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Providers live in the Providers container")
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(QVariant value READ value NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool isReading READ isReading NOTIFY changed)

public:
    enum Status { Loading, Data, Error };
    Q_ENUM(Status)

    explicit Provider(QObject *parent = nullptr);

    Status status() const { return m_status; }
    QVariant value() const { return m_value; }
    QString error() const { return m_error; }
    bool isReading() const { return m_reading; }
    bool hasStarted() const { return m_started; }

    template <class T> T valueAs() const { return m_value.value<T>(); }

    // Watchers: the objects (screen states, other providers) that show or use the
    // value. A watcher is forgotten when it is destroyed. watch() reads as
    // ensureStarted() does.
    void watch(QObject *watcher);
    void unwatch(QObject *watcher);
    bool isWatched() const { return !m_watchers.isEmpty(); }
    qsizetype watcherCount() const { return m_watchers.size(); }

    // The first watch: starts the first reading if none has been started, or a new
    // one if the value was marked stale.
    void ensureStarted();
    // Marks the value stale without reading: the next watch reads again.
    void markStale();
    // Reads again now; the latest completed value stays visible meanwhile.
    Q_INVOKABLE void refresh();
    // Marks the value stale: read again now if it has been read, else on first watch.
    Q_INVOKABLE void invalidate();
    // Forgets the value (back to loading) and reads again if it has been read.
    // Used when a provider it is built on changes, so that nothing of the old
    // basis stays visible.
    void reset();

signals:
    void changed();
    // The first watcher came or the last one went.
    void watchedChanged();

protected:
    // Begins one reading; it ends with deliver() or fail() carrying `generation`.
    virtual void startReading(quint64 generation) = 0;
    // Stops a reading under way, if the kind of provider can.
    virtual void stopReading() {}

    void deliver(quint64 generation, const QVariant &value);
    void fail(quint64 generation, const QString &error);
    bool isCurrent(quint64 generation) const { return generation == m_generation; }

private:
    void beginReading();

    Status m_status = Loading;
    QVariant m_value;
    QString m_error;
    bool m_started = false;
    bool m_stale = false;
    bool m_reading = false;
    quint64 m_generation = 0;
    QHash<QObject *, QMetaObject::Connection> m_watchers;
};

// A value computed once by a function (and again on refresh).
class ValueProvider : public Provider {
    Q_OBJECT
    QML_ANONYMOUS

public:
    ValueProvider(std::function<QVariant()> compute, QObject *parent = nullptr);

protected:
    void startReading(quint64 generation) override;

private:
    std::function<QVariant()> m_compute;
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
