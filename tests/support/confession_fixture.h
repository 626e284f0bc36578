#pragma once

// Rows for confession tests, written straight into the database file so that a
// test can store exactly the texts it needs (odd times, dates with a time part,
// another priest's rows) without going through the code under test.

#include "services/database_service.h"
#include "test_support.h"

#include <QVariant>

#include <memory>
#include <optional>

namespace TestSupport {

class ConfessionFixture {
public:
    // Opens the service's file (creating the tables) and a direct connection to it.
    explicit ConfessionFixture(const TempAppData &appData)
    {
        await(TestSupport::database().database());
        m_db = openDirect(appData.databasePath());
    }

    SqliteConnection &db() { return *m_db; }

    qint64 addPriest(const QString &email)
    {
        return m_db->insert(QStringLiteral("priests"),
                            Row{{"full_name", QStringLiteral("القس ") + email},
                                {"email", email},
                                {"phone", "01000000000"},
                                {"whatsapp", "01000000000"},
                                {"church_name", QStringLiteral("كنيسة العذراء")},
                                {"password_hash", QString(64, QLatin1Char('0'))}});
    }

    qint64 addConfessor(qint64 priestId, const QString &name)
    {
        return m_db->insert(QStringLiteral("confessors"),
                            Row{{"priest_id", priestId},
                                {"full_name", name},
                                {"age", 30},
                                {"phone1", "01100000000"},
                                {"whatsapp", "01100000000"},
                                {"address", QStringLiteral("شبرا")},
                                {"marital_status", "single"},
                                {"occupation", QStringLiteral("مهندس")},
                                {"joined_date", "2020-01-01T00:00:00.000"}});
    }

    // `time` and `date` are stored as given; `duration` < 0 stores NULL.
    qint64 addConfession(qint64 confessorId, qint64 priestId, const QString &date,
                         const QString &time, const QString &status, int duration = -1)
    {
        return m_db->insert(QStringLiteral("confessions"),
                            Row{{"confessor_id", confessorId},
                                {"priest_id", priestId},
                                {"confession_date", date},
                                {"confession_time", time},
                                {"duration", duration < 0 ? QVariant() : QVariant(duration)},
                                {"status", status},
                                {"created_at", "2025-01-01T08:00:00.000"}});
    }

private:
    std::unique_ptr<SqliteConnection> m_db;
};

} // namespace TestSupport
