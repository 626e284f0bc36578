/*
 * Offers a list of confessors to a view as ready-to-show roles, and holds the search rule and the
 * small text helpers. setItems passes the old and new lists to the base class's applyReading, with
 * the id as the key of a row and showsDifferently as the test for a changed one; data then answers
 * from m_items.
 */
#include "confessor_list_model.h"

namespace {
// Compares the fields behind the roles in data: the initial comes from the name, the label from
// the status. A changed address alone gives false. A role built on another field needs that field
// here too, or its change goes unnoticed.
bool showsDifferently(const Confessor &a, const Confessor &b)
{
    return a.fullName != b.fullName || a.age != b.age || a.phone1 != b.phone1 ||
           a.maritalStatus != b.maritalStatus || a.isDeacon != b.isDeacon;
}
} // namespace

QVariant ConfessorListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    const Confessor &c = m_items.at(index.row());
    switch (role) {
    case IdRole:
        return c.idOrZero();
    // Views that ask for no named role get the full name.
    case Qt::DisplayRole:
    case FullNameRole:
        return c.fullName;
    case InitialRole:
        return initialOf(c.fullName);
    case AgeTextRole:
        return ageText(c.age);
    case Phone1Role:
        return c.phone1;
    case MaritalStatusLabelRole:
        return c.maritalStatusLabel();
    case IsDeaconRole:
        return c.isDeacon;
    default:
        return {};
    }
}

QHash<int, QByteArray> ConfessorListModel::roleNames() const
{
    return {{IdRole, "confessorId"},   {FullNameRole, "fullName"},
            {InitialRole, "initial"},  {AgeTextRole, "ageText"},
            {Phone1Role, "phone1"},    {MaritalStatusLabelRole, "maritalStatusLabel"},
            {IsDeaconRole, "isDeacon"}};
}

QList<Confessor> ConfessorListModel::search(const QList<Confessor> &all, const QString &text)
{
    // Only the emptiness test trims: the text is compared as typed.
    if (text.trimmed().isEmpty())
        return all;
    // Only the name is compared in lower case; the phone is searched for the text as typed.
    const QString lower = text.toLower();
    QList<Confessor> kept;
    for (const Confessor &c : all)
        if (c.fullName.toLower().contains(lower) || c.phone1.contains(text))
            kept.append(c);
    return kept;
}

QString ConfessorListModel::initialOf(const QString &fullName)
{
    if (fullName.isEmpty())
        return {};
    // A whole character, also when it lies outside the basic plane.
    const int length = fullName.at(0).isHighSurrogate() && fullName.size() > 1 ? 2 : 1;
    return fullName.left(length);
}

QString ConfessorListModel::ageText(qint64 age)
{
    return QString::number(age) + QStringLiteral(" سنة");
}

void ConfessorListModel::setItems(const QList<Confessor> &items)
{
    applyReading(m_items, items, [](const Confessor &c) { return c.id; }, showsDifferently);
}
