/*
 * Mirrors the live statistics as today's lines and, on request, writes the whole day to a file.
 * follow() refills or clears m_lines from the watched provider and then signals the view. Both
 * exports run through writeDay(), which collects what it needs on the interface thread, lets a
 * worker encode and write the file, and comes back with a path to report. They differ in the
 * encoder, the extension and what is done with the finished file.
 */
#include "daily_confessions_table_screen_state.h"

#include "daily_schedule.h"
#include "models/priest.h"
#include "models/statistics_snapshot.h"
#include "providers/providers.h"
#include "services/auth_service.h"
#include "services/booking_rules.h"
#include "services/database_service.h"
#include "utils/bidi.h"
#include "utils/private_file.h"

#include <QDesktopServices>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QUrl>

DailyConfessionsTableScreenState::DailyConfessionsTableScreenState(QObject *parent,
                                                                   const ScreenCollaborators &with)
    : ScreenState(parent, with)
{
    whenReady([this] {
        m_statistics.set(providers().statisticsProvider());
        // Shows what the provider holds already, without waiting for its next change.
        follow();
    });
}

// Every snapshot is shown: the status stays Ready while the lines change.
void DailyConfessionsTableScreenState::follow()
{
    m_list.step(
        *m_statistics,
        [this] {
            m_lines = m_statistics->valueAs<StatisticsSnapshot>().upcomingList();
            return int(m_lines.size());
        },
        [this] { m_lines.clear(); });
    emit changed();
}

QString DailyConfessionsTableScreenState::countText() const
{
    return QString::number(m_lines.size()) + QStringLiteral(" اعتراف اليوم");
}

void DailyConfessionsTableScreenState::writeDay(
    std::function<QByteArray(const DailySchedule &)> encode, const QString &extension,
    std::function<void(const QString &)> written)
{
    runWhileBusy(
        [this, encode = std::move(encode), extension]() -> QFuture<QString> {
            const auto &priest = auth().currentPriest();
            // A priest without an id cannot be looked up, so he is refused like a missing login,
            // before the database is asked.
            if (!priest || !priest->id)
                throw ScreenMessage(QStringLiteral("❌ خطأ: ") + BookingRules::kNoPriest);
            const DateTime today = now().toLocal().startOfDay();
            // Copied out for the worker: its continuation captures values and no `this`, so it
            // does not read the screen or the session from another thread.
            const QString priestName = priest->fullName;
            const QString churchName = priest->churchName;
            // Microseconds to the milliseconds fileName() takes: 1700000000123456 becomes
            // 1700000000123.
            const qint64 stamp = now().microsecondsSinceEpoch() / 1000;
            // Read here: the application's font belongs to the interface thread.
            const QString family = QGuiApplication::font().family();
            return database()
                .getConfessionsForDate(*priest->id, today)
                .then(QtFuture::Launch::Async, [encode, extension, priestName, churchName, stamp,
                                                today, family](const QList<DayConfession> &rows) {
                    DailySchedule schedule =
                        DailySchedule::fromConfessions(rows, priestName, churchName,
                                                      today.dateText());
                    schedule.fontFamily = family;
                    // An empty path stands for an empty day: no file is written, and the handler
                    // below turns it into a warning instead of a success.
                    if (schedule.lines.isEmpty())
                        return QString();
                    const QString path = QDir(PrivateFile::downloadsFolder())
                                             .filePath(schedule.fileName(stamp, extension));
                    PrivateFile::write(path, encode(schedule));
                    return path;
                });
        },
        [this, written = std::move(written)](const QString &path) {
            if (path.isEmpty()) {
                showMessage(QStringLiteral("لا توجد اعترافات اليوم"), kWarning, kShortMessageMs);
                return;
            }
            written(path);
            showMessage(QStringLiteral("✅ تم تحميل الملف بنجاح: ") +
                            Bidi::path(QDir::toNativeSeparators(path)),
                        kSuccess, kShortMessageMs);
        },
        QStringLiteral("❌ خطأ: "), kShortMessageMs);
}

void DailyConfessionsTableScreenState::printDay()
{
    writeDay([](const DailySchedule &s) { return s.toPdf(); }, QStringLiteral("pdf"),
             [](const QString &path) {
                 // The system's viewer prints it.
                 QDesktopServices::openUrl(QUrl::fromLocalFile(path));
             });
}

void DailyConfessionsTableScreenState::exportExcel()
{
    // The path is ignored: the workbook is saved and named in the message, but not opened.
    writeDay([](const DailySchedule &s) { return Xlsx::encode(s.workbook()); },
             QStringLiteral("xlsx"), [](const QString &) {});
}
