#pragma once

#include "list_status.h"
#include "provider.h"

#include <QMetaObject>
#include <QPointer>

#include <QString>

#include <functional>

// The provider a screen state shows: watched for as long as the state lives,
// each of its changes handed to the state. Pointing it at another provider
// moves the watch, the new one first, so that nothing the two share is read
// again in between; the former one is left to its family.
class WatchedSource {
public:
    WatchedSource(QObject *owner, std::function<void()> onChange)
        : m_owner(owner), m_onChange(std::move(onChange))
    {}
    ~WatchedSource() { set(nullptr); }
    WatchedSource(const WatchedSource &) = delete;
    WatchedSource &operator=(const WatchedSource &) = delete;

    // Watches `next` instead of the current provider; false when it already was.
    bool set(Provider *next)
    {
        if (next == m_source)
            return false;
        QPointer<Provider> previous = m_source;
        QObject::disconnect(m_changed);
        m_source = next;
        if (next) {
            m_changed =
                QObject::connect(next, &Provider::changed, m_owner, [this] { m_onChange(); });
            next->watch(m_owner);
        }
        if (previous)
            previous->unwatch(m_owner);
        return true;
    }

    Provider *get() const { return m_source; }
    Provider *operator->() const { return m_source; }
    explicit operator bool() const { return !m_source.isNull(); }

private:
    QObject *m_owner;
    std::function<void()> m_onChange;
    QPointer<Provider> m_source;
    QMetaObject::Connection m_changed;
};

// What a list screen shows of its source: Loading until a first reading ends,
// the error's text after a failed one, otherwise Empty or Ready once `show` has
// put the value in the screen's model and answered how many rows it holds.
// True when the status or the error changed.
inline bool followList(Provider *source, ListStatus::Value &status, QString &error,
                       const std::function<int()> &show)
{
    ListStatus::Value next = ListStatus::Loading;
    QString nextError;
    switch (source->status()) {
    case Provider::Loading:
        break;
    case Provider::Error:
        next = ListStatus::Error;
        nextError = source->error();
        break;
    case Provider::Data:
        next = show() == 0 ? ListStatus::Empty : ListStatus::Ready;
        break;
    }
    if (next == status && nextError == error)
        return false;
    status = next;
    error = nextError;
    return true;
}
