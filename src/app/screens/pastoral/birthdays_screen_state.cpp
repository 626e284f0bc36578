/*
 * Backs the birthdays screen: a list model turns each Confessor into the values its card shows,
 * and the screen state fills that model from a watched provider. Opening the screen and every
 * later change of the source take the same path through follow(), which copies the provider's
 * reading into the model and signals when the list's status has moved. The WhatsApp greeting
 * stands apart from this flow and works only on the name and number handed to it.
 */
#include "birthdays_screen_state.h"

#include "providers/providers.h"
#include "screens/confessors/confessor_list_model.h"

#include <QJSEngine>

QVariant BirthdayListModel::data(const QModelIndex &index, int role) const
{
    // An invalid index or a row past the end gives an empty QVariant, as does a role not handled
    // below.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Confessor &c = m_items.at(index.row());
    switch (role) {
    case IdRole:
        return c.id.value_or(0);
    case FullNameRole:
        return c.fullName;
    case InitialRole:
        return ConfessorListModel::initialOf(c.fullName);
    case BirthdayRole:
        return dayAndMonth(c.birthDate);
    case Phone1Role:
        return c.phone1;
    case WhatsappRole:
        return c.whatsapp;
    }
    return {};
}

QHash<int, QByteArray> BirthdayListModel::roleNames() const
{
    return {{IdRole, "confessorId"}, {FullNameRole, "fullName"}, {InitialRole, "initial"},
            {BirthdayRole, "birthday"},  {Phone1Role, "phone1"},    {WhatsappRole, "whatsapp"}};
}

void BirthdayListModel::setItems(const QList<Confessor> &items)
{
    // Rows are matched by id, and the second function compares just the fields the roles are built
    // from (the initial comes from fullName). A role that shows another field needs that field
    // added here, or a change to it would not count as a change of the row.
    applyReading(
        m_items, items, [](const Confessor &c) { return c.id; },
        [](const Confessor &a, const Confessor &b) {
            return a.fullName != b.fullName || a.birthDate != b.birthDate ||
                   a.phone1 != b.phone1 || a.whatsapp != b.whatsapp;
        });
}

QString BirthdayListModel::dayAndMonth(const std::optional<DateTime> &birthDate)
{
    if (!birthDate)
        return {};
    return QString::number(birthDate->day()) + QLatin1Char('/') +
           QString::number(birthDate->month());
}

BirthdaysScreenState::BirthdaysScreenState(QObject *parent, const ScreenCollaborators &with)
    : ScreenState(parent, with)
{
    // The model is a member and dies with this object, so the QML engine must not take ownership
    // and delete it too.
    QJSEngine::setObjectOwnership(&m_model, QJSEngine::CppOwnership);
    whenReady([this] {
        watchSource();
    });
}

void BirthdaysScreenState::watchSource()
{
    // The source has to be set first, because follow() dereferences it.
    m_source.set(providers().todayBirthdaysProvider());
    // Opened on another day than the list was read (another screen may have
    // kept it watched meanwhile).
    providers().checkBirthdaysDay();
    follow();
}

void BirthdaysScreenState::follow()
{
    // The function fills the model before it counts, so the number it returns is that of the new
    // reading. One signal serves both the status and the error text.
    if (m_list.step(*m_source, [this] {
            m_model.setItems(m_source->valueAs<QList<Confessor>>());
            return m_model.count();
        }))
        emit statusChanged();
}

QString BirthdaysScreenState::greetingMessage(const QString &fullName)
{
    return QStringLiteral("🎉 كل سنة وأنت طيب يا ") + fullName +
           QStringLiteral(
               "\n\nفي هذا اليوم المميز أتمنى لك سنة مباركة مليئة بالسلام والفرح والنجاح.\n\n"
               "ليمنحك الله نعمة وحكمة وقوة في كل خطوات حياتك، ويحفظك في رعايته دائمًا.\n\n"
               "أصلي أن تكون هذه السنة سبب بركة وتعزية ونمو روحي لك.\n\n"
               "🎂 عيد ميلاد سعيد\n"
               "🙏 الرب يبارك حياتك ويحفظك دائمًا\n\n"
               "محبتي وصلواتي\n");
}

void BirthdaysScreenState::openBirthdayWhatsApp(const QString &fullName, const QString &whatsapp)
{
    sendWhatsApp(whatsapp, WhatsAppLink::NumberStyle::Digits, greetingMessage(fullName),
                 QStringLiteral("لا يوجد رقم واتساب لهذا المعترف"));
}
