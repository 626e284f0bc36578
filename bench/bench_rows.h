#pragma once

// Rows that every benchmark register is made of, written straight into the file
// on a connection of their own: setting up, not the code measured.

#include "bench_services.h"
#include "services/database_service.h"
#include "services/sqlite_connection.h"
#include "utils/row.h"

#include <QDir>
#include <QString>

#include <memory>

namespace BenchRows {

// A second connection to the service's file (APPDATA/Qelvora/qelvora.db), which
// the service opens and brings up to date first.
inline std::unique_ptr<SqliteConnection> openServiceFile()
{
    benchServices().database().database().waitForFinished();
    auto conn = std::make_unique<SqliteConnection>();
    conn->open(
        QDir(qEnvironmentVariable("APPDATA")).filePath(QStringLiteral("Qelvora/qelvora.db")));
    conn->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    return conn;
}

inline qint64 addPriest(SqliteConnection &conn, const QString &email)
{
    return conn.insert(QStringLiteral("priests"),
                       Row{{QStringLiteral("full_name"), QStringLiteral("القس ") + email},
                           {QStringLiteral("email"), email},
                           {QStringLiteral("phone"), QStringLiteral("01000000000")},
                           {QStringLiteral("whatsapp"), QStringLiteral("01000000000")},
                           {QStringLiteral("church_name"), QStringLiteral("كنيسة العذراء")},
                           {QStringLiteral("password_hash"), QString(64, QLatin1Char('0'))}});
}

// Confessor i of a priest with the required columns only.
inline Row confessorRow(qint64 priestId, int i)
{
    return Row{{QStringLiteral("priest_id"), priestId},
               {QStringLiteral("full_name"), QStringLiteral("معترف %1").arg(i)},
               {QStringLiteral("age"), 20 + i % 50},
               {QStringLiteral("phone1"), QStringLiteral("010%1").arg(10000000 + i)},
               {QStringLiteral("whatsapp"), QStringLiteral("010%1").arg(10000000 + i)},
               {QStringLiteral("address"), QStringLiteral("شبرا")},
               {QStringLiteral("marital_status"), QStringLiteral("single")},
               {QStringLiteral("occupation"), QStringLiteral("مهندس")},
               {QStringLiteral("joined_date"), QStringLiteral("2015-01-01T00:00:00.000")}};
}

} // namespace BenchRows
