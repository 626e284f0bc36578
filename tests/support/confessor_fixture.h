/*
 * Builds Confessor and Priest values in memory, without touching a database. Both functions are
 * inline because the header may be included by several sources of one program. The caller passes
 * only what must differ between records, and the rest is fixed, so repeated calls give equal
 * records in one time zone.
 */
#pragma once

// Confessor records for tests: every required field filled, nullable ones empty,
// so that a test sets only what it is about.

#include "models/confessor.h"
#include "models/priest.h"
#include "utils/date_time.h"

#include <QDate>
#include <QTime>

namespace TestSupport {

inline Confessor sampleConfessor(qint64 priestId, const QString &fullName)
{
    Confessor c;
    c.priestId = priestId;
    c.fullName = fullName;
    c.age = 30;
    c.phone1 = QStringLiteral("01012345678");
    c.whatsapp = QStringLiteral("01012345678");
    c.address = QStringLiteral("شبرا");
    c.maritalStatus = QStringLiteral("single");
    c.occupation = QStringLiteral("مهندس");
    c.joinedDate = DateTime::fromLocal(QDate(2020, 1, 1), QTime(10, 0));
    // Created and updated times start equal, so a later change of the update time shows. They are
    // built from local time, so the zone in force at the call decides the moment.
    c.createdAt = c.updatedAt = DateTime::fromLocal(QDate(2024, 5, 1), QTime(9, 30));
    return c;
}

inline Priest samplePriestRecord(const QString &email)
{
    Priest p;
    p.fullName = QStringLiteral("القس ") + email;
    p.email = email;
    p.phone = QStringLiteral("01000000000");
    p.whatsapp = QStringLiteral("01000000000");
    p.churchName = QStringLiteral("كنيسة العذراء");
    p.passwordHash = QString(64, QLatin1Char('0'));
    p.createdAt = p.updatedAt = DateTime::fromLocal(QDate(2024, 1, 1), QTime(8, 0));
    return p;
}

} // namespace TestSupport
