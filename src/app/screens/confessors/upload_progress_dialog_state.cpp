/*
 * Runs one spreadsheet import and holds the percentage and text that its dialog shows. A worker
 * thread reads the file and plans the rows, the database service then stores them, and the
 * continuations on the dialog's thread move the display from 10 to 100. Progress from the storing
 * side arrives through a shared relay, because the dialog may be destroyed while the import still
 * runs. Each ending goes through finish(), which emits the result once.
 */
#include "upload_progress_dialog_state.h"

#include "services/confessor_spreadsheet.h"
#include "services/database_service.h"
#include "utils/app_exception.h"
#include "utils/futures.h"

#include <QMutex>
#include <QTimer>
#include <QtConcurrent>

using namespace ConfessorSheet;

// Carries the worker's reports to the dialog while it exists. The worker posts
// only when the percentage moves or a while has passed, so that ten thousand
// rows do not queue ten thousand redraws.
struct UploadProgressDialogState::Relay {
    // Guards target. post() holds it from the check until the call is queued and the destructor
    // takes it to clear the pointer, so the dialog cannot go away between the two. Calls still
    // queued for a destroyed QObject are dropped by Qt.
    QMutex mutex;
    UploadProgressDialogState *target = nullptr; // cleared when the dialog goes
    int lastPercent = -1;                        // worker only
    QElapsedTimer sincePost;                     // worker only

    // Queues call(dialog) to the dialog's thread, unless the dialog has gone.
    template <class F> void post(F call)
    {
        QMutexLocker lock(&mutex);
        if (UploadProgressDialogState *t = target)
            QMetaObject::invokeMethod(t, [t, call = std::move(call)] { call(t); },
                                      Qt::QueuedConnection);
    }
};

namespace {
// The shortest time in milliseconds between two posts that carry the same percentage.
constexpr int kRedrawMs = 40;
}

UploadProgressDialogState::UploadProgressDialogState(QString filePath, DatabaseService &database,
                                                     std::optional<qint64> priestId,
                                                     QObject *parent)
    : QObject(parent), m_filePath(std::move(filePath)), m_database(database),
      m_priestId(priestId), m_relay(std::make_shared<Relay>())
{
    m_relay->target = this;
}

UploadProgressDialogState::~UploadProgressDialogState()
{
    QMutexLocker lock(&m_relay->mutex);
    m_relay->target = nullptr;
}

void UploadProgressDialogState::show(int progress, const QString &status)
{
    if (progress == m_progress && status == m_statusMessage)
        return;
    m_progress = progress;
    m_statusMessage = status;
    emit progressChanged();
}

void UploadProgressDialogState::showRows(int percent, int processed, int sheetTotal)
{
    // A row report that is delivered after saving was shown is dropped, or the bar could fall back
    // from 90 and the text change back to row counts.
    if (m_savingShown)
        return;
    show(percent, QStringLiteral("تمت معالجة ") + QString::number(processed) +
                      QStringLiteral(" من ") + QString::number(sheetTotal));
}

void UploadProgressDialogState::showSaving()
{
    // Called by the worker's report and again when the result arrives, in either order. Only the
    // first call counts, so m_sinceSaving measures from the moment the text appeared.
    if (m_savingShown)
        return;
    m_savingShown = true;
    m_sinceSaving.start();
    show(90, QStringLiteral("جاري حفظ البيانات..."));
}

void UploadProgressDialogState::finish(int added, int skipped, bool error, const QString &message)
{
    if (m_done)
        return;
    m_done = true;
    emit finished(added, skipped, error, message);
}

void UploadProgressDialogState::start()
{
    if (m_started)
        return;
    m_started = true;
    // A lapsed session: the file is not even read, nothing can be stored.
    if (!m_priestId) {
        finish(0, 0, true, kSessionEnded);
        return;
    }
    const qint64 priestId = *m_priestId;
    show(10, QStringLiteral("جاري قراءة الملف..."));

    // Path, time and priest id are copied into the worker's lambda, which therefore never reads
    // the dialog from another thread.
    const QString path = m_filePath;
    const DateTime now = m_database.clock().now();
    QFuture<ImportPlan> reading = QtConcurrent::run(
        [path, priestId, now] { return planImport(readWorkbook(path), priestId, now); });

    guard(reading)
        .then(this,
              [this, priestId](ImportPlan plan) {
                  show(30, QStringLiteral("جاري معالجة البيانات..."));
                  if (!plan.hasData) {
                      finish(0, 0, true, kNoData);
                      return;
                  }
                  const int skippedBefore = plan.skipped;
                  // The callbacks hold the relay and not the dialog: it stays alive as long as
                  // they do, and its post() does nothing once the dialog has gone.
                  std::shared_ptr<Relay> relay = m_relay;
                  ImportProgress progress;
                  progress.rowStored = [relay](int processed, int sheetTotal) {
                      const int percent = progressPercent(processed, sheetTotal);
                      // After a post at 55 percent, another row at 55 that comes 10 ms later is
                      // not posted; one at 56, or one at 55 after 40 ms, is. The timer is invalid
                      // until the first post, so the first row always gets through.
                      if (percent == relay->lastPercent && relay->sincePost.isValid() &&
                          relay->sincePost.elapsed() < kRedrawMs)
                          return;
                      relay->lastPercent = percent;
                      relay->sincePost.start();
                      relay->post([percent, processed, sheetTotal](UploadProgressDialogState *t) {
                          t->showRows(percent, processed, sheetTotal);
                      });
                  };
                  progress.saving = [relay] {
                      relay->post([](UploadProgressDialogState *t) { t->showSaving(); });
                  };
                  guard(m_database.importConfessors(std::move(plan.rows), priestId,
                                                    std::move(progress)))
                      .then(this,
                            [this, skippedBefore](ImportTally tally) {
                                // Makes sure the saving text was shown and its timer started even
                                // if the worker's own report has not been delivered yet; the wait
                                // below depends on that timer.
                                showSaving();
                                // Waits only for what is left of kSavingPauseMs, so the text stays
                                // readable after a quick save. When more time than that has passed
                                // the difference is negative and 0 is used.
                                const int wait = std::max<qint64>(
                                    0, kSavingPauseMs - m_sinceSaving.elapsed());
                                const int added = tally.added;
                                // Rows left out while planning and rows that failed while storing
                                // are reported as one number: 2 and 1 give 3.
                                const int skipped = skippedBefore + tally.failed;
                                // Both timers have the dialog as context, so if it is destroyed
                                // during a pause the pending step does not run.
                                QTimer::singleShot(wait, this, [this, added, skipped] {
                                    show(100, QStringLiteral("اكتمل الرفع!"));
                                    QTimer::singleShot(kDonePauseMs, this, [this, added, skipped] {
                                        finish(added, skipped, false, QString());
                                    });
                                });
                            })
                      .onFailed(this, [this] {
                          // The transaction was rolled back as a whole.
                          finish(0, 0, true,
                                 errorText(std::current_exception()) +
                                     QStringLiteral("\nلم يتم حفظ أي صف من الملف"));
                      });
              })
        .onFailed(this, [this] {
            // Handles failures of reading and planning; those of the storing step go to the inner
            // handler, since its future is not returned from the continuation above. The exception
            // is thrown again to tell an ImportError, which brings its own message, from the rest.
            QString text;
            try {
                std::rethrow_exception(std::current_exception());
            } catch (const ImportError &e) {
                text = e.message();
            } catch (...) {
                text = errorText(std::current_exception());
            }
            finish(0, 0, true, text);
        });
}
