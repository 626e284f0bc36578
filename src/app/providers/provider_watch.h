#pragma once

#include "provider.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

// How a view watches a provider it shows when no screen state does it for it:
//
//     ProviderWatch { id: stats; provider: Providers.statisticsProvider }
//     ... stats.provider.value ...
//
// The provider is watched while this object exists and is active; changing
// `provider` moves the watch.
class ProviderWatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Provider *provider READ provider WRITE setProvider NOTIFY providerChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)

public:
    explicit ProviderWatch(QObject *parent = nullptr);
    ~ProviderWatch() override;

    Provider *provider() const { return m_provider; }
    void setProvider(Provider *provider);
    bool isActive() const { return m_active; }
    void setActive(bool active);

signals:
    void providerChanged();
    void activeChanged();

private:
    void update(Provider *previous);

    QPointer<Provider> m_provider;
    bool m_active = true;
};
