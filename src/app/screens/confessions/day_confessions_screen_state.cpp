#include "day_confessions_screen_state.h"

#include "config/app_routes.h"
#include "models/confession.h"
#include "providers/providers.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "utils/app_exception.h"
#include "utils/futures.h"

#include <QJSEngine>

#include <utility>

const QDate DayConfessionsScreenState::kFirstPickableDay(2020, 1, 1);

namespace {
// Months count from 1, as in QDate, whereas a JavaScript Date counts them from 0.
QVariantMap dayOf(QDate date)
{
    return {{QStringLiteral("year"), date.year()},
            {QStringLiteral("month"), date.month()},
            {QStringLiteral("day"), date.day()}};
}
} // namespace

DayConfessionsScreenState::DayConfessionsScreenState(QObject *parent,
                                                     const ScreenCollaborators &with)
    : ScreenState(parent, with)
{
    QJSEngine::setObjectOwnership(&m_model, QJSEngine::CppOwnership);
    whenReady([this] {
        m_selectedDate = now().startOfDay();
        // The providers forget one priest's days for the next.
        connect(&auth(), &AuthService::currentPriestChanged, this,
                &DayConfessionsScreenState::priestChanged);
        showDay();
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
            {QStringLiteral("lastDate"), dayOf(now().addDays(365).date())}};
}

void DayConfessionsScreenState::setSelectedDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    // An impossible day, such as 31 February, leaves the selection as it is.
    if (!date.isValid())
        return;
    const DateTime picked = DateTime::fromLocal(date);
    const bool moved = !(picked == m_selectedDate);
    m_selectedDate = picked;
    if (moved)
        emit selectedDateChanged();
    // The day is read again even when it was on show or read a moment ago: the
    // priest asked to see it.
    if (!showDay())
        reload();
}

void DayConfessionsScreenState::setDate(const QString &text)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // The day already selected is ignored here, unlike in setSelectedDate(), so a route argument
    // naming today starts no extra reading.
    if (date.isValid() && date != m_selectedDate.date())
        setSelectedDate(date.year(), date.month(), date.day());
}

void DayConfessionsScreenState::reload()
{
    // Empty until showDay() has run for the first time.
    if (m_source)
        m_source->refresh();
}

bool DayConfessionsScreenState::showDay()
{
    Provider *day = providers().dayConfessionsProvider(m_selectedDate.date());
    // Asked before set() attaches the source, so the answer describes the provider as it was
    // found. A day read earlier is refreshed below; one that still needs its reading gets no
    // second request here.
    const bool known = !day->needsReading();
    if (!m_source.set(day))
        return false;
    if (known)
        day->refresh();
    // Called by hand because the provider may already hold a state that it will not announce
    // again.
    follow();
    return true;
}

void DayConfessionsScreenState::follow()
{
    // Nothing of another day, or of a failed reading, stays under this one.
    const bool moved = m_list.step(
        *m_source,
        [this] {
            m_model.setRows(m_source->valueAs<QList<DayConfession>>());
            return m_model.count();
        },
        [this] { m_model.clear(); });
    if (moved)
        emit statusChanged();
}

void DayConfessionsScreenState::addConfession()
{
    // What the step and the form save is announced, and the day follows that.
    navigate(AppRoutes::kSelectConfessor, {{QStringLiteral("date"), selectedDateText()}});
}

void DayConfessionsScreenState::editConfession(int row)
{
    if (row < 0 || row >= m_model.count())
        return;
    // A row that does not read as a whole confession is shown, not edited.
    const auto &confession = m_model.rows().at(row).confession;
    if (!confession)
        return;
    navigate(AppRoutes::kRecordConfession,
             {{QStringLiteral("date"), confession->dateText()},
              {QStringLiteral("confession"), QVariant::fromValue(*confession)}});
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
    // `this` as the context runs the handlers on this object's thread, and drops them if the
    // screen is destroyed first.
    guard(database().deleteConfession(id, auth().currentPriestId().value_or(0)))
        .then(this,
              [this](int deleted) {
                  // A delete that removed a row is announced, and the list follows
                  // the announcement. A row gone already (deleted elsewhere) was
                  // stale on screen: the list is read again, and the bar says
                  // that this delete removed nothing.
                  if (deleted == 0) {
                      reload();
                      showMessage(QStringLiteral("❌ لم يتم حذف الاعتراف: لم يعد موجودًا"),
                                  kFailure, kDefaultMessageMs);
                      return;
                  }
                  showMessage(QStringLiteral("✅ تم حذف الاعتراف بنجاح"), kSuccess,
                              kDefaultMessageMs);
              })
        .onFailed(this, [this] {
            // The leading :: picks the free function; the member errorText() would otherwise hide
            // it.
            showError(QStringLiteral("❌ خطأ: ") + ::errorText(std::current_exception()),
                      kShortMessageMs);
        });
}
