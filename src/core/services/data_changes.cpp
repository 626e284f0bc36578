/*
 * Merges announced areas under a mutex and emits them from one queued flush on the object's own
 * thread.
 */
#include "data_changes.h"

#include <QCoreApplication>
#include <QMetaObject>

void DataChanges::announce(Areas areas)
{
    if (!areas)
        return;
    QMutexLocker lock(&m_mutex);
    m_pending |= areas;
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &DataChanges::flush, Qt::QueuedConnection);
}

void DataChanges::flush()
{
    Areas areas;
    {
        // Released before the emit, so a slot can call announce without deadlock.
        QMutexLocker lock(&m_mutex);
        areas = m_pending;
        m_pending = {};
        m_scheduled = false;
    }
    if (areas)
        emit changed(areas);
}
