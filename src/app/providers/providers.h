#pragma once

#include "provider.h"
#include "provider_family.h"
#include "utils/date_time.h"

#include <QDate>
#include <QObject>

class AuthService;
class DatabaseService;

// The application's provider container. Screen states find its providers by the
// names below and watch the ones they show (WatchedSource); finding a provider
// neither watches nor reads it. Views see only what their state hands them. Writes
// go to the services, whose change announcements make what depends on them
// stale: nobody invalidates by hand what he wrote.
class Providers : public QObject {
    Q_OBJECT

public:
    // A container on the given services; the date is checked every `dayCheckMs`.
    Providers(DatabaseService &database, AuthService &auth, QObject *parent = nullptr,
              int dayCheckMs = kDayCheckMs);
    ~Providers() override;

    // -- confessor providers: methods --
    // QList<Confessor>: the logged-in priest's register by name; an empty list
    // without a priest.
    Provider *confessorsProvider() { return m_confessors; }
    // The confessor of `id` (a Confessor), or null when there is none or it is not
    // in the logged-in priest's register.
    Provider *confessorProvider(qint64 id);
    // QList<Confessor>: the logged-in priest's confessors whose name contains
    // `text` (as typed; "%" and "_" are wild cards); an empty list without a
    // priest or for the empty text.
    Provider *searchConfessorsProvider(const QString &text);
    const ProviderFamily<qint64> &confessorFamily() const { return m_confessorFamily; }
    const ProviderFamily<QString> &searchConfessorsFamily() const
    {
        return m_searchConfessorsFamily;
    }
    // -- confession providers: methods --
    // QList<Confession>: the confessor's confessions with the logged-in priest,
    // newest first.
    Provider *confessorConfessionsProvider(qint64 confessorId);
    const ProviderFamily<qint64> &confessorConfessionsFamily() const
    {
        return m_confessorConfessionsFamily;
    }
    // QList<DayConfession>: the logged-in priest's confessions of `day`, by time,
    // with their confessors' names; an empty list without a priest.
    Provider *dayConfessionsProvider(const QDate &day);
    const ProviderFamily<QDate> &dayConfessionsFamily() const { return m_dayConfessionsFamily; }
    // -- statistics providers: methods --
    // StatisticsSnapshot: the latest dashboard snapshot, renewed about once a
    // second while watched.
    // An error ends the stream until refresh(), which also starts a new one.
    Provider *statisticsProvider() { return m_statistics; }
    // -- birthday providers: methods --
    // QList<Confessor>: the logged-in priest's confessors born on today's month
    // and day, by name; an empty list without a priest. Read again when the
    // register changes and when the local date has moved on (checked at every
    // day-check interval, and at each new watch).
    Provider *todayBirthdaysProvider() { return m_todayBirthdays; }
    static constexpr int kDayCheckMs = 30000;
    // Reads today's birthdays again if the local date has moved on since the
    // latest reading (a screen showing them calls it when it opens).
    void checkBirthdaysDay();

    // -- year providers: methods --
    // YearStatistics: the logged-in priest's last twelve months up to today's,
    // by status and spiritual state.
    Provider *yearStatisticsProvider() { return m_yearStatistics; }
    // DriftingConfessors: the logged-in priest's confessors past one and a half
    // times their usual interval, the most overdue first.
    Provider *driftingConfessorsProvider() { return m_driftingConfessors; }
    // CalendarMonth: the logged-in priest's bookings on every day of `month` of
    // `year`; a month past 12 or below 1 counts on into the next or previous
    // year. These three read again when the register changes and when the local
    // date has moved on (checked while watched, as for the birthdays).
    Provider *calendarMonthProvider(int year, int month);
    const ProviderFamily<QPair<int, int>> &calendarMonthFamily() const
    {
        return m_calendarMonthFamily;
    }
    // Reads again what was read for a local date that has passed.
    void checkYearDay();

    // While a session has lapsed every provider keeps its value and reads nothing
    // (the screens below the password question stay as they were); the same
    // priest back, they read what went stale meanwhile.
    void setHeld(bool held);

private:
    // The run's time, as the database service stamps it.
    DateTime now() const;

    DatabaseService &m_db;
    AuthService &m_auth;
    const int m_dayCheckMs;

    // -- confessor providers: members --
    void setUpConfessorProviders();
    Provider *makeConfessorProvider(qint64 id);
    Provider *makeSearchConfessorsProvider(const QString &text);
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
    Provider *makeDayConfessionsProvider(const QDate &day);
    ProviderFamily<QDate> m_dayConfessionsFamily{
        [this](const QDate &day) { return makeDayConfessionsProvider(day); }};
    // -- statistics providers: members --
    void setUpStatisticsProviders();
    Provider *m_statistics = nullptr;
    // -- birthday providers: members --
    void setUpBirthdayProviders();
    Provider *m_todayBirthdays = nullptr;
    QDate m_birthdaysDay; // the local date of the latest reading
    class QTimer *m_dayCheck = nullptr;
    // -- year providers: members --
    void setUpYearProviders();
    void yearWatchChanged();
    Provider *makeCalendarMonthProvider(const QPair<int, int> &yearMonth);
    Provider *m_yearStatistics = nullptr;
    Provider *m_driftingConfessors = nullptr;
    ProviderFamily<QPair<int, int>> m_calendarMonthFamily{
        [this](const QPair<int, int> &key) { return makeCalendarMonthProvider(key); }};
    class QTimer *m_yearDayCheck = nullptr;
};
