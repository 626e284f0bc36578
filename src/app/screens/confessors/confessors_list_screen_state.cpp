/*
 * Drives the register's card list and the actions started from it. The search text picks the
 * provider to watch, and follow() copies that provider's list into the model and reports status
 * changes. Deleting and exporting run in the background and end in a message to the priest. An
 * import lives in a child dialog state held by m_upload, which doubles as the sign that one is
 * running; uploadFinished() clears it so that another can start.
 */
#include "confessors_list_screen_state.h"

#include "config/app_routes.h"
#include "context/file_choice.h"
#include "providers/providers.h"
#include "services/auth_service.h"
#include "services/confessor_spreadsheet.h"
#include "services/database_service.h"
#include "upload_progress_dialog_state.h"
#include "utils/app_exception.h"
#include "utils/bidi.h"
#include "utils/futures.h"
#include "utils/private_file.h"

#include <QDir>
#include <QJSEngine>
#include <QtConcurrent>

ConfessorsListScreenState::ConfessorsListScreenState(QObject *parent,
                                                     const ScreenCollaborators &with)
    : ScreenState(parent, with)
{
    // The model is a member of this object, so the QML engine must not become its owner and delete
    // it.
    QJSEngine::setObjectOwnership(&m_model, QJSEngine::CppOwnership);
    whenReady([this] {
        watchSource();
    });
}

void ConfessorsListScreenState::setSearchQuery(const QString &text)
{
    if (text == m_searchQuery)
        return;
    m_searchQuery = text;
    emit searchQueryChanged();
    watchSource();
}

void ConfessorsListScreenState::watchSource()
{
    Providers &all = providers();
    // The text exactly as typed: spaces and wild cards included.
    Provider *next = m_searchQuery.isEmpty() ? all.confessorsProvider()
                                             : all.searchConfessorsProvider(m_searchQuery);
    // The source reads again by itself after a change to the register while
    // this screen watches it.
    if (m_source.set(next))
        emit sourceChanged();
    // Called here as well, so that a provider that already holds a reading fills the cards at once
    // instead of at its next change.
    follow();
}

void ConfessorsListScreenState::follow()
{
    // The callback fills the model and returns its row count, from which the empty state can be
    // told; statusChanged goes out only when step() reports a move.
    if (m_list.step(*m_source, [this] {
            m_model.setItems(m_source->valueAs<QList<Confessor>>());
            return m_model.count();
        }))
        emit statusChanged();
}

QVariant ConfessorsListScreenState::confessorAt(int row) const
{
    // With 3 cards rows 0 to 2 are valid. For -1 or 3 the result is an invalid QVariant, on which
    // editConfessor() does nothing, so a row that has just vanished does not open an empty form.
    if (row < 0 || row >= m_model.count())
        return {};
    return QVariant::fromValue(m_model.items().at(row));
}

void ConfessorsListScreenState::addConfessor()
{
    navigate(AppRoutes::kConfessorForm);
}

void ConfessorsListScreenState::editConfessor(int row)
{
    const QVariant confessor = confessorAt(row);
    if (!confessor.isValid())
        return;
    navigate(AppRoutes::kConfessorForm, {{QStringLiteral("confessor"), confessor}});
}

void ConfessorsListScreenState::openDetails(qint64 confessorId)
{
    navigate(AppRoutes::kConfessorDetails, {{QStringLiteral("confessorId"), confessorId}});
}

QVariantMap ConfessorsListScreenState::deleteDialogOptions(const QString &fullName) const
{
    // The name is isolated because it stands inside Arabic text: a name in Latin letters could
    // otherwise disturb the order in which the sentence and its question mark are shown.
    return {
        {QStringLiteral("title"), QStringLiteral("تأكيد الحذف")},
        {QStringLiteral("message"), QStringLiteral("هل أنت متأكد من حذف ") + Bidi::isolate(fullName) +
                                        QStringLiteral("؟\nسيتم حذف جميع البيانات المرتبطة به.")},
        {QStringLiteral("yesText"), QStringLiteral("حذف نهائي")},
        {QStringLiteral("noText"), QStringLiteral("إلغاء")},
        {QStringLiteral("yesColor"), QColor(kFailure)}};
}

void ConfessorsListScreenState::deleteConfessor(qint64 id, const QString &fullName)
{
    // The confessions, spiritual notes and spiritual law go with the row; the
    // shown list follows the service's change announcement.
    guard(database().deleteConfessor(id, auth().currentPriestId().value_or(0)))
        .then(this,
              [this, fullName](int deleted) {
                  if (deleted > 0)
                      emit message(QStringLiteral("✅ تم حذف ") + Bidi::isolate(fullName) +
                                       QStringLiteral(" بنجاح"),
                                   kSuccess, kDefaultMessageMs);
                  else // deleted meanwhile elsewhere
                      emit message(QStringLiteral("❌ لم يتم حذف ") + Bidi::isolate(fullName) +
                                       QStringLiteral(": لم يعد موجودًا"),
                                   kFailure, kDefaultMessageMs);
              })
        .onFailed(this, [this] {
            // Reached when the deletion throws instead of returning a count, so a failed call is
            // told apart from one that found no row to delete.
            emit message(QStringLiteral("❌ خطأ: ") + errorText(std::current_exception()), kFailure,
                         kDefaultMessageMs);
        });
}

// ---- spreadsheets -----------------------------------------------------------

void ConfessorsListScreenState::downloadExcel()
{
    // The register's latest completed reading, never the search result shown.
    Provider *all = providers().confessorsProvider();
    if (all->status() != Provider::Data)
        return;
    // The worker gets its own copy of the list, so a new reading by the provider during the export
    // cannot change the rows being written.
    const QList<Confessor> confessors = all->valueAs<QList<Confessor>>();
    if (confessors.isEmpty()) {
        showMessage(QStringLiteral("لا توجد معترفين للتحميل"), kWarning, kShortMessageMs);
        return;
    }
    // The time is taken before the work starts, so the worker needs only captured values and never
    // touches this screen from another thread.
    const qint64 ms = now().toQDateTime().toMSecsSinceEpoch();
    runWhileBusy(
        [confessors, ms] {
            return QtConcurrent::run([confessors, ms] {
                const QString path =
                    ConfessorSheet::exportPath(PrivateFile::downloadsFolder(), ms);
                ConfessorSheet::writeExport(confessors, path);
                return path;
            });
        },
        [this](const QString &path) {
            showMessage(QStringLiteral("✅ تم تحميل الملف بنجاح: ") +
                            Bidi::path(QDir::toNativeSeparators(path)),
                        kSuccess, kShortMessageMs);
        },
        QStringLiteral("❌ خطأ: "), kShortMessageMs);
}

void ConfessorsListScreenState::uploadExcel()
{
    // One import at a time: while m_upload is set a further press does nothing.
    if (m_upload)
        return;
    // After a lapsed session nothing may be stored: say so before a file is chosen.
    if (!auth().currentPriestId()) {
        showMessage(QStringLiteral("❌ ") + UploadProgressDialogState::kSessionEnded, kFailure,
                    kShortMessageMs);
        return;
    }
    if (const auto chosen = fileChoice().chosen(FileChoice::Purpose::Workbook)) {
        uploadFile(*chosen);
        return;
    }
    emit fileDialogRequested();
}

void ConfessorsListScreenState::uploadFile(const QUrl &file)
{
    // An empty URL and one that is not a local file both end as an empty path, and so get the same
    // message that no file was chosen.
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    if (path.isEmpty()) {
        showMessage(QStringLiteral("❌ لم يتم اختيار ملف"), kFailure, kShortMessageMs);
        return;
    }
    // Checked again because the file dialog answers later: by then the screen may have closed or
    // another import may have begun.
    if (isClosed() || m_upload)
        return;
    startUpload(path);
}

void ConfessorsListScreenState::startUpload(const QString &path)
{
    // The priest of this moment: rows are his even if the session lapses meanwhile.
    m_upload = new UploadProgressDialogState(path, database(), auth().currentPriestId(), this);
    // This screen is the parent and uploadFinished() deletes the object, so the QML engine must
    // not delete it as well.
    QJSEngine::setObjectOwnership(m_upload, QJSEngine::CppOwnership);
    connect(m_upload, &UploadProgressDialogState::finished, this,
            &ConfessorsListScreenState::uploadFinished);
    // Announced before start(), which can finish at once when there is no priest id.
    // uploadFinished() then runs inside start() and sets m_upload back to null; in the other order
    // the view would hear of the end first.
    emit uploadChanged();
    m_upload->start();
}

void ConfessorsListScreenState::uploadFinished(int added, int skipped, bool error,
                                               const QString &message)
{
    // The dialog closes first; the register re-reads by itself after the import.
    if (m_upload) {
        // The finished signal that led here is still being emitted by this object, so it is
        // deleted later from the event loop and not on the spot.
        m_upload->deleteLater();
        m_upload = nullptr;
        emit uploadChanged();
    }
    // On an error the counts are left out; the message alone tells what happened.
    if (error) {
        showMessage(QStringLiteral("❌ ") + message, kFailure, kShortMessageMs);
        return;
    }
    QString text = QStringLiteral("✅ تم إضافة ") + QString::number(added) +
                   QStringLiteral(" معترف");
    // With 12 added and 3 skipped the message has two lines; with 0 skipped only the first is
    // shown.
    if (skipped > 0)
        text += QStringLiteral("\n⚠️ تم تخطي ") + QString::number(skipped) +
                QStringLiteral(" صفوف");
    showMessage(text, kSuccess, kShortMessageMs);
}
