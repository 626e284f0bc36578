#pragma once

// A full register for measuring the dashboard: two priests in one file, each with
// 2,000 confessors and 100,000 confessions over the last 2,500 days (40 a day,
// today included), statuses and spiritual states in turn, one confessor in ten
// never confessed and the others last seen up to 120 days ago.

#include "bench_services.h"
#include "bench_rows.h"
#include "models/statistics_snapshot.h"
#include "services/database_service.h"
#include "services/transaction.h"
#include "utils/clock.h"
#include "utils/date_time.h"

#include <QString>

#include <cstdlib>

namespace StatisticsRegister {

constexpr int kConfessors = 2000;
constexpr int kConfessions = 100000;
constexpr int kPerDay = 40;

inline void addRegister(SqliteConnection &conn, qint64 priestId, const DateTime &today)
{
    static const QStringList statuses{QStringLiteral("completed"), QStringLiteral("missed"),
                                      QStringLiteral("pending")};
    static const QVariantList states{QStringLiteral("good"), QStringLiteral("medium"),
                                     QStringLiteral("difficult"), QVariant()};
    QList<qint64> confessors;
    for (int i = 0; i < kConfessors; ++i) {
        const QVariant last =
            i % 10 == 0
                ? QVariant()
                : QVariant(today.addDays(-(i % 120)).startOfDay().addSecs(10 * 3600).toIso8601());
        Row row = BenchRows::confessorRow(priestId, i);
        row.insert(QStringLiteral("last_confession_date"), last);
        confessors.append(conn.insert(QStringLiteral("confessors"), row));
    }
    const int days = kConfessions / kPerDay;
    for (int i = 0; i < kConfessions; ++i) {
        const int slot = i % kPerDay;
        conn.insert(QStringLiteral("confessions"),
                    Row{{QStringLiteral("confessor_id"), confessors.at(i % kConfessors)},
                        {QStringLiteral("priest_id"), priestId},
                        {QStringLiteral("confession_date"),
                         today.addDays(-(days - 1 - i / kPerDay)).dateText()},
                        {QStringLiteral("confession_time"),
                         twoDigits(8 + slot / 4) + QLatin1Char(':') + twoDigits(slot % 4 * 15)},
                        {QStringLiteral("duration"), 15},
                        {QStringLiteral("status"), statuses.at(i % 3)},
                        {QStringLiteral("spiritual_state"), states.at(i % 4)},
                        {QStringLiteral("created_at"), QStringLiteral("2024-01-01T10:00:00.000")}});
    }
}

// Fills the service's file (APPDATA must point to an empty folder) in one
// transaction; returns the id of the priest to log in.
inline qint64 fill(const DateTime &today)
{
    qint64 priest = 0;
    {
        const auto conn = BenchRows::openServiceFile();
        Transaction tx(*conn);
        priest = BenchRows::addPriest(*conn, QStringLiteral("a@example.com"));
        const qint64 other = BenchRows::addPriest(*conn, QStringLiteral("b@example.com"));
        addRegister(*conn, other, today);
        addRegister(*conn, priest, today);
        tx.commit();
    }

    // The register is what the measurements say it is.
    const StatisticsSnapshot s =
        benchServices().database().readDashboardStatistics(priest, today).result();
    if (s.totalConfessors != kConfessors || s.totalConfessions != kConfessions ||
        s.todayBookings != kPerDay || s.upcomingConfessions.size() != 4)
        std::abort();
    return priest;
}

} // namespace StatisticsRegister
