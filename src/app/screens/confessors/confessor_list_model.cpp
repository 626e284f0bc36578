#include "confessor_list_model.h"

#include <QSet>

namespace {
// Beyond this many steps (runs of rows gone, runs of new rows, moves) a reading is
// a new list, such as a search narrowing the register: starting over costs the
// view a handful of cards, where thousands of steps would each cost it a pass.
constexpr int kMaxSteps = 64;

bool showsDifferently(const Confessor &a, const Confessor &b)
{
    return a.fullName != b.fullName || a.age != b.age || a.phone1 != b.phone1 ||
           a.maritalStatus != b.maritalStatus || a.isDeacon != b.isDeacon;
}
} // namespace

int ConfessorListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ConfessorListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    const Confessor &c = m_items.at(index.row());
    switch (role) {
    case IdRole:
        return c.idOrZero();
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

bool ConfessorListModel::needsManySteps(const QList<Confessor> &items,
                                        const QSet<qint64> &incoming) const
{
    // The walk below, on the ids alone, counting the steps it would take.
    int steps = 0;
    QList<qint64> ids;
    ids.reserve(items.size());
    bool inGoneRun = false;
    for (const Confessor &c : m_items) {
        const bool stays = incoming.contains(*c.id);
        if (stays)
            ids.append(*c.id);
        else if (!inGoneRun && ++steps > kMaxSteps)
            return true;
        inGoneRun = !stays;
    }
    const QSet<qint64> shown(ids.cbegin(), ids.cend());
    for (int i = 0; i < items.size(); ++i) {
        const qint64 id = *items.at(i).id;
        if (i < ids.size() && ids.at(i) == id)
            continue;
        if (++steps > kMaxSteps)
            return true;
        if (!shown.contains(id)) {
            int end = i + 1;
            while (end < items.size() && !shown.contains(*items.at(end).id))
                ++end;
            ids.insert(i, end - i, 0);
            for (int k = i; k < end; ++k)
                ids[k] = *items.at(k).id;
            i = end - 1;
            continue;
        }
        ids.move(ids.indexOf(id, i + 1), i);
    }
    return false;
}

void ConfessorListModel::resetTo(const QList<Confessor> &items)
{
    beginResetModel();
    m_items = items;
    endResetModel();
}

void ConfessorListModel::setItems(const QList<Confessor> &items)
{
    const int before = count();
    applyReading(items);
    if (before != count())
        emit countChanged();
}

void ConfessorListModel::applyReading(const QList<Confessor> &items)
{
    // The usual case: the same confessors in the same order, a few changed.
    if (sameIds(m_items, items)) {
        takeRecords(items);
        return;
    }

    // Rows are matched by id; without unique ids there is nothing to match.
    QSet<qint64> incoming;
    incoming.reserve(items.size());
    for (const Confessor &c : items) {
        if (!c.id || incoming.contains(*c.id)) {
            resetTo(items);
            return;
        }
        incoming.insert(*c.id);
    }
    for (const Confessor &c : std::as_const(m_items)) {
        if (!c.id) {
            resetTo(items);
            return;
        }
    }

    if (needsManySteps(items, incoming)) {
        resetTo(items);
        return;
    }

    // Rows that are gone, in runs from the end so that earlier rows keep their place.
    for (int last = int(m_items.size()) - 1; last >= 0;) {
        if (incoming.contains(*m_items.at(last).id)) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !incoming.contains(*m_items.at(first - 1).id))
            --first;
        beginRemoveRows({}, first, last);
        m_items.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }

    QSet<qint64> shown;
    shown.reserve(m_items.size());
    for (const Confessor &c : std::as_const(m_items))
        shown.insert(*c.id);

    // Row by row, the shown list becomes the reading's order.
    for (int i = 0; i < items.size(); ++i) {
        const qint64 id = *items.at(i).id;
        if (i < m_items.size() && *m_items.at(i).id == id)
            continue;
        if (!shown.contains(id)) {
            // A run of new rows goes in at once.
            int end = i + 1;
            while (end < items.size() && !shown.contains(*items.at(end).id))
                ++end;
            beginInsertRows({}, i, end - 1);
            m_items.insert(i, end - i, Confessor());
            for (int k = i; k < end; ++k)
                m_items[k] = items.at(k);
            endInsertRows();
            i = end - 1;
            continue;
        }
        int from = i + 1;
        while (*m_items.at(from).id != id)
            ++from;
        beginMoveRows({}, from, from, {}, i);
        m_items.move(from, i);
        endMoveRows();
    }

    takeRecords(items);
}

bool ConfessorListModel::sameIds(const QList<Confessor> &a, const QList<Confessor> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!a.at(i).id || a.at(i).id != b.at(i).id)
            return false;
    return true;
}

void ConfessorListModel::takeRecords(const QList<Confessor> &items)
{
    // Same rows in the same order: keep the newest records, redraw the cards
    // whose shown values changed.
    QList<int> changed;
    for (int i = 0; i < items.size(); ++i)
        if (showsDifferently(m_items.at(i), items.at(i)))
            changed.append(i);
    m_items = items;
    for (int row : std::as_const(changed))
        emit dataChanged(index(row), index(row));
}
