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
    Provider &operator*() const { return *m_source; }
    explicit operator bool() const { return !m_source.isNull(); }

private:
    QObject *m_owner;
    std::function<void()> m_onChange;
    QPointer<Provider> m_source;
    QMetaObject::Connection m_changed;
};

// What a screen shows of the provider it follows, one status for every screen:
// Loading until a first reading ends, the error after a failed one, otherwise
// Empty or Ready once the screen has put the value in its model. A screen whose
// list is never empty in its own sense (a picker over the register) makes it
// NeverEmpty, and Data is always Ready there.
class ListFollow {
public:
    enum Empties { ReportsEmpty, NeverEmpty };
    explicit ListFollow(Empties empties = ReportsEmpty) : m_empties(empties) {}

    ListStatus::Value status() const { return m_status; }
    const QString &error() const { return m_error; }
    // A reading is on show (Empty or Ready): what a model holds belongs to it.
    bool showsReading() const
    {
        return m_status == ListStatus::Empty || m_status == ListStatus::Ready;
    }

    // Steps to what `source` holds; with Data, `show` puts the value in the
    // screen's model and answers how many rows it shows. While loading or after
    // a failure, `clear` (when given) takes away what an earlier reading put
    // there. True when the status or the error changed.
    bool step(const Provider &source, const std::function<int()> &show,
              const std::function<void()> &clear = {})
    {
        bool moved = false;
        switch (source.status()) {
        case Provider::Loading:
            moved = set(ListStatus::Loading);
            break;
        case Provider::Error:
            moved = set(ListStatus::Error, source.error());
            break;
        case Provider::Data: {
            const int rows = show();
            return set(rows == 0 && m_empties == ReportsEmpty ? ListStatus::Empty
                                                              : ListStatus::Ready);
        }
        }
        if (clear)
            clear();
        return moved;
    }

private:
    bool set(ListStatus::Value status, const QString &error = {})
    {
        if (status == m_status && error == m_error)
            return false;
        m_status = status;
        m_error = error;
        return true;
    }

    Empties m_empties;
    ListStatus::Value m_status = ListStatus::Loading;
    QString m_error;
};
