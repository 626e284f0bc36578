/*
 * Turns the register into the rows of one follow-up tab and serves them as cards. select() works
 * out each confessor's days away once, and the filter, the card's standing and the shown number
 * all rest on that value. An empty value means no confession on record, which is kept apart from 0
 * days throughout.
 */
#include "followup_list_model.h"

#include "models/pastoral_limits.h"
#include "screens/confessors/confessor_list_model.h"

qint64 FollowupListModel::daysAway(const DateTime &last, const DateTime &now)
{
    return DateTime::wholeDaysBetween(last, now);
}

FollowupListModel::Standing FollowupListModel::standingOf(const std::optional<qint64> &days)
{
    // No confession on record has the same standing as a recent one; NeverConfessedRole tells the
    // two apart.
    if (!days)
        return Recent;
    // The longer limit is tested first: 75 days is beyond both, and the other order would return
    // Away40.
    if (PastoralLimits::isBeyond(*days, PastoralLimits::kSecondDays))
        return Away60;
    if (PastoralLimits::isBeyond(*days, PastoralLimits::kFirstDays))
        return Away40;
    return Recent;
}

bool FollowupListModel::keeps(Filter filter, const std::optional<qint64> &days)
{
    switch (filter) {
    case All:
        return true;
    case NeverConfessed:
        return !days;
    case Over60Days:
        // The check for a value comes first, since an empty optional must not be dereferenced;
        // those who never confessed therefore fall outside both day filters. The filters overlap:
        // 75 days passes this one and the next.
        return days && PastoralLimits::isBeyond(*days, PastoralLimits::kSecondDays);
    case Over40Days:
        return days && PastoralLimits::isBeyond(*days, PastoralLimits::kFirstDays);
    }
    // Reached only by a value outside the enum, which keeps nobody.
    return false;
}

QList<FollowupListModel::Entry> FollowupListModel::select(const QList<Confessor> &all,
                                                          Filter filter, const DateTime &now)
{
    QList<Entry> out;
    // Only All is known to keep everyone, so the other filters let the list grow as needed.
    out.reserve(filter == All ? all.size() : 0);
    for (const Confessor &c : all) {
        std::optional<qint64> days;
        if (c.lastConfessionDate)
            days = daysAway(*c.lastConfessionDate, now);
        if (keeps(filter, days))
            out.append({c.id.value_or(0), c.fullName, c.whatsapp, days});
    }
    return out;
}

QVariant FollowupListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Entry &e = m_items.at(index.row());
    switch (role) {
    case IdRole:
        return e.id;
    case FullNameRole:
        return e.fullName;
    case InitialRole:
        return ConfessorListModel::initialOf(e.fullName);
    case WhatsappRole:
        return e.whatsapp;
    case NeverConfessedRole:
        return !e.days.has_value();
    case DaysRole:
        // An invalid variant rather than 0, because 0 is a real count: a confession less than 24
        // hours ago.
        return e.days ? QVariant(*e.days) : QVariant();
    case StandingRole:
        return standingOf(e.days);
    }
    return {};
}

QHash<int, QByteArray> FollowupListModel::roleNames() const
{
    return {{IdRole, "confessorId"},         {FullNameRole, "fullName"},
            {InitialRole, "initial"},        {WhatsappRole, "whatsapp"},
            {NeverConfessedRole, "neverConfessed"}, {DaysRole, "days"},
            {StandingRole, "standing"}};
}

void FollowupListModel::setItems(const QList<Entry> &items)
{
    applyReading(
        m_items, items, [](const Entry &e) { return std::optional<qint64>(e.id); },
        [](const Entry &a, const Entry &b) {
            // Days are compared as well, so a card is updated when time alone has moved its count,
            // say from 40 to 41. Initial, standing and the never-confessed flag derive from the
            // fields compared here.
            return a.fullName != b.fullName || a.whatsapp != b.whatsapp || a.days != b.days;
        });
}
