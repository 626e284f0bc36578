/*
 * Shows one confessor from two independent sources, his record and his confession history. Setting
 * the id points both sources at their providers, and each source then calls its own follow method
 * on every change. Each follow method passes the new state through its own ListFollow and signals
 * the view, so one half can load or fail without touching the other. The texts and sections are
 * not stored: they are built from the current record each time the view reads them.
 */
#include "confessor_details_screen_state.h"

#include "confessor_list_model.h"
#include "config/app_routes.h"
#include "providers/providers.h"

#include <QJSEngine>

namespace {
QVariantMap infoRow(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

QVariantMap section(const QString &title, const QVariantList &rows)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("rows"), rows}};
}

// A row only for a field that holds something (an empty text counts: it was
// entered so).
void addIfSet(QVariantList &rows, const QString &label, const std::optional<QString> &value)
{
    if (value)
        rows.append(infoRow(label, *value));
}
} // namespace

ConfessorDetailsScreenState::ConfessorDetailsScreenState(QObject *parent,
                                                         const ScreenCollaborators &with)
    : ScreenState(parent, with)
{
    // The history model is a member, not a heap object of its own. If the QML engine took
    // ownership and deleted it, the memory of this screen would be corrupted.
    QJSEngine::setObjectOwnership(&m_history, QJSEngine::CppOwnership);
}

void ConfessorDetailsScreenState::setConfessorId(qint64 id)
{
    // The id starts at 0, so comparing ids alone would swallow a first call with 0. Testing the
    // source as well lets that call through to set up the providers.
    if (id == m_confessorId && m_confessorSource)
        return;
    m_confessorId = id;
    Providers &all = providers();
    // Both sources must be set before the follow methods run, since those dereference them.
    m_confessorSource.set(all.confessorProvider(id));
    m_historySource.set(all.confessorConfessionsProvider(id));
    emit confessorIdChanged();
    // Called directly to take in what the new providers hold now; later changes come through the
    // sources' callbacks.
    followConfessor();
    followHistory();
}

void ConfessorDetailsScreenState::followConfessor()
{
    // A single record is treated as a list of one or none: the first lambda returns 1 when a
    // confessor was read and 0 when there is none, which becomes the Empty status. The second
    // lambda drops the old record, so the texts and sections turn empty with it.
    m_details.step(
        *m_confessorSource,
        [this] {
            const QVariant value = m_confessorSource->value();
            // A null value is ruled out separately because a variant can have the right type and
            // still hold nothing.
            m_confessor = value.canConvert<Confessor>() && !value.isNull()
                              ? std::optional(value.value<Confessor>())
                              : std::nullopt;
            return m_confessor ? 1 : 0;
        },
        [this] { m_confessor.reset(); });
    emit confessorChanged();
}

void ConfessorDetailsScreenState::followHistory()
{
    // The model is filled before its count is returned, so the status matches the rows on show.
    m_historyList.step(*m_historySource, [this] {
        m_history.setItems(m_historySource->valueAs<QList<Confession>>());
        return m_history.count();
    });
    emit historyChanged();
}

QString ConfessorDetailsScreenState::initial() const
{
    return m_confessor ? ConfessorListModel::initialOf(m_confessor->fullName) : QString();
}

QString ConfessorDetailsScreenState::fullName() const
{
    return m_confessor ? m_confessor->fullName : QString();
}

QString ConfessorDetailsScreenState::ageText() const
{
    return m_confessor ? ConfessorListModel::ageText(m_confessor->age) : QString();
}

QVariantList ConfessorDetailsScreenState::sections() const
{
    if (!m_confessor)
        return {};
    const Confessor &c = *m_confessor;

    const QVariantList personal{
        infoRow(QStringLiteral("الاسم"), c.fullName),
        infoRow(QStringLiteral("السن"), ConfessorListModel::ageText(c.age)),
        infoRow(QStringLiteral("الحالة"), c.maritalStatusLabel()),
        infoRow(QStringLiteral("الأطفال"), QString::number(c.numberOfChildren)),
    };

    // Phone 1 and WhatsApp are plain texts and keep their row even when empty; the optional phones
    // appear only when set. The calls are placed in display order, which is why WhatsApp is
    // appended last.
    QVariantList contact{infoRow(QStringLiteral("الهاتف 1"), c.phone1)};
    addIfSet(contact, QStringLiteral("الهاتف 2"), c.phone2);
    addIfSet(contact, QStringLiteral("الهاتف 3"), c.phone3);
    contact.append(infoRow(QStringLiteral("الواتس"), c.whatsapp));

    QVariantList address{infoRow(QStringLiteral("العنوان"), c.address)};
    addIfSet(address, QStringLiteral("المدينة"), c.city);
    addIfSet(address, QStringLiteral("المحافظة"), c.governorate);

    QVariantList work{infoRow(QStringLiteral("المهنة"), c.occupation)};
    addIfSet(work, QStringLiteral("مكان العمل"), c.workplace);
    addIfSet(work, QStringLiteral("عنوان العمل"), c.workAddress);

    QVariantList church{
        infoRow(QStringLiteral("شماس"), c.isDeacon ? QStringLiteral("نعم") : QStringLiteral("لا")),
        infoRow(QStringLiteral("تاريخ الانضمام"), c.joinedDate.dateText()),
    };
    // Someone who has not confessed yet has no date, so the row is left out.
    if (c.lastConfessionDate)
        church.append(infoRow(QStringLiteral("آخر اعتراف"), c.lastConfessionDate->dateText()));

    return {
        section(QStringLiteral("البيانات الشخصية"), personal),
        section(QStringLiteral("بيانات الاتصال"), contact),
        section(QStringLiteral("العنوان"), address),
        section(QStringLiteral("العمل"), work),
        section(QStringLiteral("معلومات كنسية"), church),
    };
}

void ConfessorDetailsScreenState::editConfessor()
{
    if (!m_confessor)
        return;
    // The details follow the register: the saved data shows without an answer.
    navigate(AppRoutes::kConfessorForm,
             {{QStringLiteral("confessor"), QVariant::fromValue(*m_confessor)}});
}
