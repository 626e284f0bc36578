#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

// The one table of screens. Every screen of the application is a row: its route
// name, its QML view, and whether it takes arguments. A screen state opens another
// by route name only (ScreenState::navigate); no other place knows a view's file.
//
// A name is compared exactly (case and trailing slash included). Any other name,
// and a row whose view is not built yet, lead to the "no such page" page, which
// shows the requested route name.
class AppRoutes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Route names.
    static inline const QString kSplash = QStringLiteral("/");
    static inline const QString kLogin = QStringLiteral("/login");
    static inline const QString kSetup = QStringLiteral("/setup");
    static inline const QString kDashboard = QStringLiteral("/dashboard");
    static inline const QString kConfessors = QStringLiteral("/confessors");
    // Argument: `confessor` (a Confessor) to edit; without it the form adds.
    static inline const QString kConfessorForm = QStringLiteral("/confessors/form");
    // Argument: `confessorId`.
    static inline const QString kConfessorDetails = QStringLiteral("/confessors/details");
    static inline const QString kSpiritualLaw = QStringLiteral("/spiritual-law");
    static inline const QString kConfessionsOfDay = QStringLiteral("/confessions");
    // The same list opened on another day. Argument: `date` (YYYY-MM-DD).
    static inline const QString kConfessionsOnDate = QStringLiteral("/confessions/on-date");
    // Argument: `date`, the day being booked ("YYYY-MM-DD").
    static inline const QString kSelectConfessor = QStringLiteral("/confessions/select-confessor");
    // Arguments: `date` (YYYY-MM-DD); `confession` (a Confession) to edit, or
    // `confessorId` for a new one. Closes with true after a save.
    static inline const QString kRecordConfession = QStringLiteral("/confessions/record");
    static inline const QString kDailyTable = QStringLiteral("/confessions/daily-table");
    static inline const QString kFollowup = QStringLiteral("/followup");
    static inline const QString kBirthdays = QStringLiteral("/birthdays");
    static inline const QString kSettings = QStringLiteral("/settings");
    static inline const QString kStatistics = QStringLiteral("/statistics");
    static inline const QString kCalendar = QStringLiteral("/calendar");
    // The calendar opened on another month. Arguments: `year`, `month` (1..12).
    static inline const QString kCalendarMonth = QStringLiteral("/calendar/month");
    static inline const QString kChangePassword = QStringLiteral("/settings/change-password");
    static inline const QString kEditProfile = QStringLiteral("/settings/edit-profile");

    struct Row {
        QString name;
        QString view; // the QML type of the screen; empty while not built
        bool takesArguments = false;
    };

    struct Route {
        QUrl url;               // the QML file of the page to show
        QVariantMap properties; // its initial properties
    };

    // Every screen. A screen still to come keeps its row with an empty view
    // until it lands; its name is what the "no such page" page shows meanwhile.
    static const QList<Row> &rows()
    {
        static const QList<Row> table = {
            {kSplash, QStringLiteral("SplashScreen"), false},
            {kLogin, QStringLiteral("LoginScreen"), false},
            {kSetup, QStringLiteral("FirstSetupScreen"), false},
            {kDashboard, QStringLiteral("DashboardScreen"), false},
            {kConfessors, QStringLiteral("ConfessorsListScreen"), false},
            {kConfessorForm, QStringLiteral("ConfessorFormScreen"), true},
            {kConfessorDetails, QStringLiteral("ConfessorDetailsScreen"), true},
            {kSpiritualLaw, QStringLiteral("SpiritualLawScreen"), false},
            {kConfessionsOfDay, QStringLiteral("DayConfessionsScreen"), false},
            {kConfessionsOnDate, QStringLiteral("DayConfessionsScreen"), true},
            {kSelectConfessor, QStringLiteral("SelectConfessorStepScreen"), true},
            {kRecordConfession, QStringLiteral("RecordConfessionScreen"), true},
            {kDailyTable, QStringLiteral("DailyConfessionsTableScreen"), false},
            {kFollowup, QStringLiteral("FollowupScreen"), false},
            {kBirthdays, QStringLiteral("BirthdaysScreen"), false},
            {kSettings, QStringLiteral("SettingsScreen"), false},
            {kStatistics, QStringLiteral("StatisticsScreen"), false},
            {kCalendar, QStringLiteral("CalendarScreen"), false},
            {kCalendarMonth, QStringLiteral("CalendarScreen"), true},
            {kChangePassword, QStringLiteral("ChangePasswordScreen"), false},
            {kEditProfile, QStringLiteral("EditProfileScreen"), false},
        };
        return table;
    }

    static const Row *find(const QString &name);
    // The screens still to come, with and without arguments, in table order.
    Q_INVOKABLE static QStringList unbuiltRoutes(bool withArguments);

    // The page for `name`. The arguments of a route that takes them become the
    // view's initial properties; other routes never read them.
    static Route generateRoute(const QString &name, const QVariantMap &arguments = {});

    // For QML: { url, properties } (a plain JavaScript object there).
    Q_INVOKABLE QVariant route(const QString &name, const QVariantMap &arguments = {}) const;

private:
    static QUrl viewUrl(const QString &view);
};
