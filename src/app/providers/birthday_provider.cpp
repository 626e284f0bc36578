// Today's birthdays of the logged-in priest's register.
#include "providers.h"

#include "models/confessor.h"
#include "services/auth_service.h"
#include "services/data_changes.h"
#include "services/database_service.h"
#include "utils/futures.h"

#include <QTimer>

void Providers::setUpBirthdayProviders()
{
    m_todayBirthdays = FutureProvider::create<QList<Confessor>>(
        [this]() -> QFuture<QList<Confessor>> {
            m_birthdaysDay = now().date();
            const auto priestId = m_auth.currentPriestId();
            if (!priestId)
                return readyFuture(QList<Confessor>());
            return m_db.getTodayBirthdays(*priestId);
        },
        this);
    // A confessor added, changed or deleted may be today's.
    m_todayBirthdays->dependOn(m_db.changes(), DataChanges::Confessors);
    connect(&m_auth, &AuthService::currentPriestChanged, this,
            [this] { m_todayBirthdays->reset(); });

    // Past midnight the list of the day before is stale. A periodic look rather
    // than one timer set for midnight: it also notices a clock set forward, or a
    // machine woken from sleep on another day.
    m_dayCheck = new QTimer(this);
    m_dayCheck->setInterval(m_dayCheckMs);
    connect(m_dayCheck, &QTimer::timeout, this, &Providers::checkBirthdaysDay);
    connect(m_todayBirthdays, &Provider::watchedChanged, this, [this] {
        if (m_todayBirthdays->isWatched()) {
            checkBirthdaysDay();
            m_dayCheck->start();
        } else {
            m_dayCheck->stop();
        }
    });
}

void Providers::checkBirthdaysDay()
{
    if (m_birthdaysDay.isValid() && now().date() != m_birthdaysDay)
        m_todayBirthdays->invalidate();
}
