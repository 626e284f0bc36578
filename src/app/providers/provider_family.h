#pragma once

#include "provider.h"

#include <QHash>
#include <QList>

#include <functional>

// Providers of one kind keyed by a value (a search text, a row id). An entry is
// made on first use and kept while something watches it; of the entries nobody
// watches, only the few most recently left are kept (so that going back to a
// text just typed shows its result at once), the others are released. A released
// entry is made afresh on next use.
template <class Key> class ProviderFamily {
public:
    using Factory = std::function<Provider *(const Key &)>;

    // Unwatched entries kept for a quick return.
    static constexpr qsizetype kIdleKept = 8;

    explicit ProviderFamily(Factory factory, qsizetype idleKept = kIdleKept)
        : m_factory(std::move(factory)), m_idleKept(idleKept)
    {}
    ProviderFamily(const ProviderFamily &) = delete;
    ProviderFamily &operator=(const ProviderFamily &) = delete;
    // The entries go with the family: nothing may call back into it afterwards.
    ~ProviderFamily() { qDeleteAll(m_items); }

    // The entry of `key`, made if missing; this alone neither watches nor reads.
    Provider *get(const Key &key)
    {
        if (Provider *p = m_items.value(key))
            return p;
        Provider *p = m_factory(key);
        p->setHeld(m_held);
        m_items.insert(key, p);
        QObject::connect(p, &Provider::watchedChanged, p, [this, key, p] { watchChanged(key, p); });
        becameIdle(key);
        return p;
    }

    // The entry of `key`, watched by `watcher`.
    Provider *watch(const Key &key, QObject *watcher)
    {
        Provider *p = get(key);
        p->watch(watcher);
        return p;
    }

    Provider *find(const Key &key) const { return m_items.value(key); }

    // Every entry forgets its value; the watched ones read again now.
    void resetAll()
    {
        for (Provider *p : std::as_const(m_items))
            p->reset();
    }

    // Holds every entry, and those made meanwhile (Provider::setHeld).
    void setHeld(bool held)
    {
        m_held = held;
        for (Provider *p : std::as_const(m_items))
            p->setHeld(held);
    }

    // Calls `visit(key, entry)` for every entry held.
    template <class Visit> void forEach(Visit visit) const
    {
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
            visit(it.key(), it.value());
    }

    qsizetype size() const { return m_items.size(); }
    qsizetype idleKept() const { return m_idleKept; }

private:
    void watchChanged(const Key &key, Provider *p)
    {
        if (m_items.value(key) != p)
            return;
        if (p->isWatched())
            m_idle.removeOne(key);
        else
            becameIdle(key);
    }

    void becameIdle(const Key &key)
    {
        m_idle.removeOne(key);
        m_idle.append(key);
        while (m_idle.size() > m_idleKept) {
            Provider *released = m_items.take(m_idle.takeFirst());
            QObject::disconnect(released, &Provider::watchedChanged, released, nullptr);
            // Later: it may be the sender of the signal being handled.
            released->deleteLater();
        }
    }

    Factory m_factory;
    qsizetype m_idleKept;
    bool m_held = false;
    QHash<Key, Provider *> m_items;
    QList<Key> m_idle; // unwatched entries, the longest unwatched first
};
