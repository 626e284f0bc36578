#include "confessors_list_screen_state.h"

#include "providers/providers.h"
#include "services/data_changes.h"
#include "services/database_service.h"
#include "utils/app_exception.h"
#include "utils/futures.h"

#include <QJSEngine>

ConfessorsListScreenState::ConfessorsListScreenState(QObject *parent) : ScreenState(parent)
{
    QJSEngine::setObjectOwnership(&m_model, QJSEngine::CppOwnership);

    // A change to the register leaves cached searches stale; a search on show is
    // watched again so it reads the register as it is now. Queued, so that the
    // container has marked them stale first.
    connect(
        &DataChanges::instance(), &DataChanges::changed, this,
        [this](DataChanges::Areas areas) {
            if ((areas & DataChanges::Confessors) && !m_searchQuery.isEmpty())
                watchSource();
        },
        Qt::QueuedConnection);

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
    Providers &providers = Providers::instance();
    // The text exactly as typed: spaces and wild cards included.
    Provider *next = m_searchQuery.isEmpty() ? providers.confessorsProvider()
                                             : providers.searchConfessorsProvider(m_searchQuery);
    if (next != m_source) {
        if (m_source)
            disconnect(m_source, nullptr, this, nullptr);
        m_source = next;
        connect(m_source, &Provider::changed, this, &ConfessorsListScreenState::follow);
        emit sourceChanged();
    }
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
        m_model.setItems(m_source->valueAs<QList<Confessor>>());
        status = m_model.count() == 0 ? Empty : Ready;
        break;
    }
    if (status != m_status || error != m_error) {
        m_status = status;
        m_error = error;
        emit statusChanged();
    }
}

QVariant ConfessorsListScreenState::confessorAt(int row) const
{
    if (row < 0 || row >= m_model.count())
        return {};
    return QVariant::fromValue(m_model.items().at(row));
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
    // The confessions, spiritual notes and spiritual law go with the row.
    // The register changed whether or not this screen is still shown.
    guard(DatabaseService::instance().deleteConfessor(id).then(
              &Providers::instance(), [](int) { Providers::instance().invalidateConfessors(); }))
        .then(this,
              [this, fullName] {
                  emit message(QStringLiteral("✅ تم حذف ") + fullName + QStringLiteral(" بنجاح"),
                               kSuccess, kDefaultMessageMs);
              })
        .onFailed(this, [this] {
            emit message(QStringLiteral("❌ خطأ: ") + errorText(std::current_exception()), kFailure,
                         kDefaultMessageMs);
        });
}

void ConfessorsListScreenState::formClosed(const QVariant &result)
{
    if (result.typeId() != QMetaType::Bool || !result.toBool())
        return;
    // A form that saved has already started the register's re-reading (it must,
    // in case it outlives this screen), so a reading under way began after its
    // write: a second one would only read the same rows again.
    if (!Providers::instance().confessorsProvider()->isReading())
        Providers::instance().invalidateConfessors();
}
