#include "day_confessions_screen_state.h"

#include "config/app_routes.h"
#include "models/confession.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "utils/app_exception.h"
#include "utils/clock.h"
#include "utils/futures.h"

#include <QJSEngine>

#include <utility>

const QDate DayConfessionsScreenState::kFirstPickableDay(2020, 1, 1);

namespace {
QVariantMap dayOf(QDate date)
{
    return {{QStringLiteral("year"), date.year()},
            {QStringLiteral("month"), date.month()},
            {QStringLiteral("day"), date.day()}};
}
} // namespace

DayConfessionsScreenState::DayConfessionsScreenState(QObject *parent,
                                                         const ScreenCollaborators &with)
    : ScreenState(parent, with), m_selectedDate(Clock::now().startOfDay())
{
    QJSEngine::setObjectOwnership(&m_model, QJSEngine::CppOwnership);
    whenReady([this] {
        connect(&auth(), &AuthService::currentPriestChanged, this, [this] {
            emit priestChanged();
            read(true);
        });
        // A lapsed session keeps the day on show; what was asked meanwhile is read
        // once the same priest is back.
        connect(&auth(), &AuthService::sessionResumed, this, [this] {
            if (std::exchange(m_readWhenResumed, false))
                read(false);
        });
        connect(&database().changes(), &DataChanges::changed, this,
                &DayConfessionsScreenState::onDataChanged);
        read(true);
    });
}

bool DayConfessionsScreenState::hasPriest() const
{
    return auth().currentPriestId().has_value();
}

QVariantMap DayConfessionsScreenState::datePickerOptions() const
{
    return {{QStringLiteral("firstDate"), dayOf(kFirstPickableDay)},
            {QStringLiteral("initialDate"), dayOf(m_selectedDate.date())},
            {QStringLiteral("lastDate"), dayOf(Clock::now().addDays(365).date())}};
}

void DayConfessionsScreenState::setSelectedDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return;
    const DateTime picked = DateTime::fromLocal(date);
    // The same day again still reads it: the priest asked to see it.
    const bool moved = !(picked == m_selectedDate);
    m_selectedDate = picked;
    if (moved)
        emit selectedDateChanged();
    read(moved);
}

void DayConfessionsScreenState::setDate(const QString &text)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid() && date != m_selectedDate.date())
        setSelectedDate(date.year(), date.month(), date.day());
}

void DayConfessionsScreenState::reload()
{
    read(false);
}

void DayConfessionsScreenState::read(bool fresh)
{
    if (auth().isSessionLapsed()) {
        m_readWhenResumed = true;
        return;
    }
    const quint64 generation = ++m_generation;
    const auto priestId = auth().currentPriestId();
    if (fresh || !priestId || m_status == ListStatus::Error) {
        m_model.clear();
        setStatus(ListStatus::Loading);
    }
    if (!priestId)
        return; // the view shows that nobody is logged in
    guard(database().getConfessionsForDate(*priestId, m_selectedDate))
        .then(this,
              [this, generation](const QList<DayConfession> &rows) {
                  if (generation != m_generation)
                      return;
                  m_model.setRows(rows);
                  setStatus(rows.isEmpty() ? ListStatus::Empty : ListStatus::Ready);
              })
        .onFailed(this, [this, generation] {
            if (generation != m_generation)
                return;
            m_model.clear();
            setStatus(ListStatus::Error, QStringLiteral("خطأ: ") + ::errorText(std::current_exception()));
        });
}

void DayConfessionsScreenState::setStatus(ListStatus::Value status, const QString &errorText)
{
    if (status == m_status && errorText == m_errorText)
        return;
    m_status = status;
    m_errorText = errorText;
    emit statusChanged();
}

void DayConfessionsScreenState::onDataChanged(DataChanges::Areas areas)
{
    // A confessor's name is shown, and deleting him takes his confessions along.
    if (areas & (DataChanges::Confessions | DataChanges::Confessors))
        read(false);
}

void DayConfessionsScreenState::reloadOnTrue(const QVariant &result)
{
    if (result.typeId() == QMetaType::Bool && result.toBool())
        read(false);
}

void DayConfessionsScreenState::addConfession()
{
    openForResult(AppRoutes::kSelectConfessor, {{QStringLiteral("date"), selectedDateText()}},
                  [this](const QVariant &result) { reloadOnTrue(result); });
}

void DayConfessionsScreenState::editConfession(int row)
{
    if (row < 0 || row >= m_model.count())
        return;
    // A row that does not read as a whole confession is shown, not edited.
    const auto &confession = m_model.rows().at(row).confession;
    if (!confession)
        return;
    openForResult(AppRoutes::kRecordConfession,
                  {{QStringLiteral("date"), confession->dateText()},
                   {QStringLiteral("confession"), QVariant::fromValue(*confession)}},
        [this](const QVariant &result) { reloadOnTrue(result); });
}

QVariantMap DayConfessionsScreenState::deleteDialogOptions() const
{
    return {{QStringLiteral("title"), QStringLiteral("تأكيد الحذف")},
            {QStringLiteral("message"), QStringLiteral("هل أنت متأكد من حذف هذا الاعتراف؟")},
            {QStringLiteral("yesText"), QStringLiteral("حذف نهائي")},
            {QStringLiteral("noText"), QStringLiteral("إلغاء")},
            {QStringLiteral("yesColor"), QColor(kFailure)}};
}

void DayConfessionsScreenState::deleteConfession(qint64 id)
{
    guard(database().deleteConfession(id, auth().currentPriestId().value_or(0)))
        .then(this,
              [this](int deleted) {
                  // A delete that removed a row is announced, and the list follows
                  // the announcement. A row gone already (deleted elsewhere) was
                  // stale on screen: the list is read again, and the bar says
                  // that this delete removed nothing.
                  if (deleted == 0) {
                      read(false);
                      showMessage(QStringLiteral("❌ لم يتم حذف الاعتراف: لم يعد موجودًا"),
                                  kFailure, kDefaultMessageMs);
                      return;
                  }
                  showMessage(QStringLiteral("✅ تم حذف الاعتراف بنجاح"), kSuccess,
                              kDefaultMessageMs);
              })
        .onFailed(this, [this] {
            showError(QStringLiteral("❌ خطأ: ") + ::errorText(std::current_exception()),
                      kShortMessageMs);
        });
}
