#pragma once

#include "provider.h"
#include "provider_family.h"

#include <QObject>
#include <QQmlEngine>

// The application's one provider container. Screens watch its providers by the
// names below; writes go to the services, which are followed by a refresh or an
// invalidation of what they changed.
class Providers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(Provider *authServiceProvider READ authServiceProvider CONSTANT)
    Q_PROPERTY(Provider *currentPriestProvider READ currentPriestProvider CONSTANT)
    // -- confessor providers: properties --
    // -- confession providers: properties --
    // -- statistics providers: properties --

public:
    static Providers &instance();
    static Providers *create(QQmlEngine *, QJSEngine *);

    // The AuthService singleton.
    Provider *authServiceProvider();
    // The logged-in Priest, or null; follows every change of the current priest.
    Provider *currentPriestProvider();

    // -- confessor providers: methods --
    // -- confession providers: methods --
    // -- statistics providers: methods --

private:
    Providers();

    Provider *m_authService;
    Provider *m_currentPriest;
    // -- confessor providers: members --
    // -- confession providers: members --
    // -- statistics providers: members --
};
