#pragma once

#include "provider.h"

#include <QHash>

#include <functional>

// Providers of one kind keyed by a value; each key's provider is made on first
// use and kept for the rest of the run.
template <class Key> class ProviderFamily {
public:
    using Factory = std::function<Provider *(const Key &)>;

    explicit ProviderFamily(Factory factory) : m_factory(std::move(factory)) {}

    // The provider of `key`, watched (read when first used or stale).
    Provider *watch(const Key &key)
    {
        Provider *p = m_items.value(key);
        if (!p) {
            p = m_factory(key);
            m_items.insert(key, p);
        }
        p->ensureStarted();
        return p;
    }

    Provider *find(const Key &key) const { return m_items.value(key); }

    // Every entry reads again when next watched.
    void markAllStale()
    {
        for (Provider *p : std::as_const(m_items))
            p->markStale();
    }

    // Every entry that has been read reads again now.
    void invalidateAll()
    {
        for (Provider *p : std::as_const(m_items))
            p->invalidate();
    }

    // Every entry forgets its value; those that were read read again.
    void resetAll()
    {
        for (Provider *p : std::as_const(m_items))
            p->reset();
    }

    qsizetype size() const { return m_items.size(); }

private:
    Factory m_factory;
    QHash<Key, Provider *> m_items;
};
