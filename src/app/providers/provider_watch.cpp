#include "provider_watch.h"

ProviderWatch::ProviderWatch(QObject *parent) : QObject(parent) {}

ProviderWatch::~ProviderWatch()
{
    if (m_provider)
        m_provider->unwatch(this);
}

void ProviderWatch::setProvider(Provider *provider)
{
    if (provider == m_provider)
        return;
    Provider *previous = m_provider;
    m_provider = provider;
    update(previous);
    emit providerChanged();
}

void ProviderWatch::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update(m_provider);
    emit activeChanged();
}

void ProviderWatch::update(Provider *previous)
{
    // The new watch first, so that a provider kept across the change never
    // counts as left.
    if (m_provider && m_active)
        m_provider->watch(this);
    if (previous && (previous != m_provider || !m_active))
        previous->unwatch(this);
}
