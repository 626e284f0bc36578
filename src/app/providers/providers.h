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
    Q_PROPERTY(Provider *databaseServiceProvider READ databaseServiceProvider CONSTANT)
    Q_PROPERTY(Provider *confessorsProvider READ confessorsProvider CONSTANT)
    // -- confession providers: properties --
    // -- statistics providers: properties --
    Q_PROPERTY(Provider *statisticsProvider READ statisticsProvider CONSTANT)

public:
    static Providers &instance();
    static Providers *create(QQmlEngine *, QJSEngine *);

    // The AuthService singleton.
    Provider *authServiceProvider();
    // The logged-in Priest, or null; follows every change of the current priest.
    Provider *currentPriestProvider();

    // -- confessor providers: methods --
    // The DatabaseService singleton.
    Provider *databaseServiceProvider();
    // QList<Confessor>: the logged-in priest's register by name; an empty list
    // without a priest. A change of priest forgets the old list at once.
    Provider *confessorsProvider();
    // The confessor of `id` (a Confessor), or null when there is none or it is not
    // in the logged-in priest's register.
    Q_INVOKABLE Provider *confessorProvider(qint64 id);
    // QList<Confessor>: the logged-in priest's confessors whose name contains
    // `text` (as typed; "%" and "_" are wild cards); an empty list without a
    // priest or for the empty text. Every change to the register makes each
    // result read again when it is next watched, so a screen showing a search
    // watches it again after a change.
    Q_INVOKABLE Provider *searchConfessorsProvider(const QString &text);
    // After a change to the register (form, list, import): the full list reads
    // again, keeping the old one visible meanwhile.
    Q_INVOKABLE void invalidateConfessors();
    // -- confession providers: methods --
    // QList<Confession>: every confession of the confessor (of any priest), newest
    // first. Read again whenever one of that confessor's confessions is saved,
    // edited or deleted.
    Q_INVOKABLE Provider *confessorConfessionsProvider(qint64 confessorId);
    // -- statistics providers: methods --
    // QVariantMap: the latest dashboard snapshot, renewed about once a second
    // from the first watch on. An error ends the stream until refresh(), which
    // also starts a new one.
    Provider *statisticsProvider();

private:
    Providers();

    Provider *m_authService;
    Provider *m_currentPriest;
    // -- confessor providers: members --
    void setUpConfessorProviders();
    Provider *makeConfessorProvider(qint64 id);
    Provider *makeSearchConfessorsProvider(const QString &text);
    Provider *m_databaseService = nullptr;
    Provider *m_confessors = nullptr;
    ProviderFamily<qint64> m_confessorFamily{
        [this](const qint64 &id) { return makeConfessorProvider(id); }};
    ProviderFamily<QString> m_searchConfessorsFamily{
        [this](const QString &text) { return makeSearchConfessorsProvider(text); }};
    // -- confession providers: members --
    void setUpConfessionProviders();
    Provider *makeConfessorConfessionsProvider(qint64 confessorId);
    ProviderFamily<qint64> m_confessorConfessionsFamily{
        [this](const qint64 &id) { return makeConfessorConfessionsProvider(id); }};
    // -- statistics providers: members --
    void setUpStatisticsProviders();
    Provider *m_statistics = nullptr;
};
