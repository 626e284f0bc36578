/*
 * Drives a cached value through its readings: a watch, an invalidation, a reset or the end of a
 * hold may start one, and deliver() or fail() ends it. Each reading carries its own generation
 * number, and a result counts only while that number is the current one. FutureProvider supplies
 * the reading itself by running a compute function and routing its outcome to deliver() or fail().
 */
#include "provider.h"

#include "utils/app_exception.h"
#include "utils/futures.h"

Provider::Provider(QObject *parent) : QObject(parent) {}

void Provider::dependOn(DataChanges &changes, DataChanges::Areas areas)
{
    m_areas = areas;
    // Cut first, so a repeated call replaces the old connection instead of adding a second; empty
    // areas leave none.
    disconnect(m_changes);
    if (!areas)
        return;
    m_changes = connect(&changes, &DataChanges::changed, this,
                        [this](DataChanges::Areas changed) {
                            if (changed & m_areas)
                                invalidate();
                        });
}

void Provider::watch(QObject *watcher)
{
    if (!watcher)
        return;
    if (!m_watchers.contains(watcher)) {
        const bool first = m_watchers.isEmpty();
        m_watchers.insert(watcher, connect(watcher, &QObject::destroyed, this,
                                           [this, watcher] { unwatch(watcher); }));
        if (first)
            emit watchedChanged();
    }
    // Tested after watchedChanged: a slot that already called invalidate() has cleared the stale
    // mark, so no second reading starts here.
    if (needsReading() && !m_held)
        beginReading();
}

void Provider::unwatch(QObject *watcher)
{
    const auto it = m_watchers.find(watcher);
    if (it == m_watchers.end())
        return;
    disconnect(it.value());
    m_watchers.erase(it);
    if (!m_watchers.isEmpty())
        return;
    lastWatcherLeft();
    emit watchedChanged();
}

void Provider::invalidate()
{
    if (m_held) {
        // A value never read needs no mark, as needsReading() is already true for it.
        m_stale = m_stale || m_started;
        return;
    }
    if (isWatched())
        beginReading();
    else if (m_started)
        m_stale = true;
}

void Provider::reset()
{
    // Taken before the fields are cleared, so resetting a still blank provider emits nothing.
    const bool shown = m_status != Loading || m_value.isValid() || m_reading;
    stopReading();
    ++m_generation; // a reading under way belongs to the old basis
    m_status = Loading;
    m_value = QVariant();
    m_error.clear();
    m_reading = false;
    m_started = false;
    m_stale = false;
    if (shown)
        emit changed();
    if (isWatched() && !m_held)
        beginReading();
}

void Provider::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    if (held) {
        holdStarted();
        return;
    }
    if (isWatched() && needsReading())
        beginReading();
}

void Provider::suspend()
{
    stopReading();
    ++m_generation;
    m_stale = m_started;
    if (m_reading) {
        m_reading = false;
        emit changed();
    }
}

void Provider::beginReading()
{
    stopReading();
    m_started = true;
    m_stale = false;
    const quint64 generation = ++m_generation;
    m_reading = true;
    emit readingStarted();
    emit changed();
    // Last, because a compute that throws calls fail() from inside this call, and m_reading must
    // already be true for fail() to clear it.
    startReading(generation);
}

void Provider::deliver(quint64 generation, const QVariant &value)
{
    // If reading 4 runs when reset() moves the generation to 5, its late result is dropped here.
    if (!isCurrent(generation))
        return;
    m_status = Data;
    m_value = value;
    m_error.clear();
    m_reading = false;
    emit changed();
}

void Provider::fail(quint64 generation, const QString &error)
{
    if (!isCurrent(generation))
        return;
    // m_value is left alone, so the last good value stays beside the error.
    m_status = Error;
    m_error = error;
    m_reading = false;
    emit changed();
}

FutureProvider::FutureProvider(std::function<QFuture<QVariant>()> compute, QObject *parent)
    : Provider(parent), m_compute(std::move(compute))
{}

void FutureProvider::startReading(quint64 generation)
{
    QFuture<QVariant> reading;
    try {
        reading = m_compute();
    } catch (const std::exception &e) {
        fail(generation, errorText(e));
        return;
    }
    // Guarded: a released family entry may go while its reading runs.
    guard(reading)
        .then(this, [this, generation](const QVariant &value) { deliver(generation, value); })
        .onFailed(this,
                  [this, generation] { fail(generation, errorText(std::current_exception())); });
}
