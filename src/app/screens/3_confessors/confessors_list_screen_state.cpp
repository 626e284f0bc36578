/*
 * Keeps a list model and a status in step with one provider at a time: the full register, or the
 * search provider of the typed text. A new text or a new set of providers goes through
 * watchSource(), which changes the watched provider when needed and then calls follow() to copy
 * its state. Later changes of that provider reach follow() by signal. Deleting touches neither
 * model nor status directly; the row leaves the list when the provider reads again.
 */
#include "confessors_list_screen_state.h"

#include "config/app_routes.h"
#include "providers/providers.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "utils/app_exception.h"
#include "utils/futures.h"

#include <QJSEngine>

ConfessorsListScreenState::ConfessorsListScreenState(QObject *parent,
                                                     const ScreenCollaborators &with)
    : ScreenState(parent, with)
{
    // The JavaScript engine may take over a parentless object that a method hands to QML and
    // delete it. m_model is a member and is destroyed with this state, so the engine must not own
    // it.
    QJSEngine::setObjectOwnership(&m_model, QJSEngine::CppOwnership);
    watchSource();
}

ConfessorsListScreenState::~ConfessorsListScreenState()
{
    // Pairs with the watch() in watchSource(), so the provider keeps no watcher that is already
    // destroyed.
    if (m_source)
        m_source->unwatch(this);
}

void ConfessorsListScreenState::setProviders(Providers *providers)
{
    if (providers == collaborators().providers)
        return;
    // Another set of providers means another source for the same text, so the source has to be
    // chosen again.
    collaborators().providers = providers;
    watchSource();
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
    if (next != m_source) {
        // The source reads again by itself after a change to the register while
        // this screen watches it; the former one is left to its family.
        Provider *previous = m_source;
        // The order matters: the signal is connected before watch(), so a change announced during
        // watch() is not missed, and the former provider is released only once the new one is in
        // use.
        m_source = next;
        connect(m_source, &Provider::changed, this, &ConfessorsListScreenState::follow);
        m_source->watch(this);
        if (previous) {
            disconnect(previous, nullptr, this, nullptr);
            previous->unwatch(this);
        }
        emit sourceChanged();
    }
    // Also needed when the source stays the same or already holds its data, since no change signal
    // need come then.
    follow();
}

void ConfessorsListScreenState::follow()
{
    ListStatus status = Loading;
    QString error;
    switch (m_source->status()) {
    case Provider::Loading:
        break;
    case Provider::Error:
        status = Error;
        error = m_source->error();
        break;
    case Provider::Data:
        // Rows are replaced only when data is there. While loading or after an error the model
        // keeps its former rows, and the status tells the view how things stand.
        m_model.setItems(m_source->valueAs<QList<Confessor>>());
        status = m_model.count() == 0 ? Empty : Ready;
        break;
    }
    // Going from 3 rows to 4 stays Ready and emits nothing here; the new rows are already in the
    // model.
    if (status != m_status || error != m_error) {
        m_status = status;
        m_error = error;
        emit statusChanged();
    }
}

QVariant ConfessorsListScreenState::confessorAt(int row) const
{
    // With 3 rows, 0 to 2 are accepted; -1 and 3 give an invalid QVariant, which editConfessor()
    // takes as "nothing to edit".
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
    // Only the id travels, whereas editConfessor() passes the whole record.
    navigate(AppRoutes::kConfessorDetails, {{QStringLiteral("confessorId"), confessorId}});
}

QVariantMap ConfessorsListScreenState::deleteDialogOptions(const QString &fullName) const
{
    return {
        {QStringLiteral("title"), QStringLiteral("تأكيد الحذف")},
        {QStringLiteral("message"), QStringLiteral("هل أنت متأكد من حذف ") + fullName +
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
                  // Zero rows deleted is a normal answer and not an exception, so it arrives here
                  // and not in onFailed(). The name was captured by value because the reference
                  // parameter is gone by now.
                  if (deleted > 0)
                      emit message(QStringLiteral("✅ تم حذف ") + fullName +
                                       QStringLiteral(" بنجاح"),
                                   kSuccess, kDefaultMessageMs);
                  else // deleted meanwhile elsewhere
                      emit message(QStringLiteral("❌ لم يتم حذف ") + fullName +
                                       QStringLiteral(": لم يعد موجودًا"),
                                   kFailure, kDefaultMessageMs);
              })
        .onFailed(this, [this] {
            // current_exception() gives the failure only while this handler runs, so its text is
            // taken here at once.
            emit message(QStringLiteral("❌ خطأ: ") + errorText(std::current_exception()), kFailure,
                         kDefaultMessageMs);
        });
}
