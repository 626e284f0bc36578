/*
 * Keeps a priest's register as read from a provider, together with the filtered list that the
 * tiles show. A change of provider or a new reading goes through step(), which takes the list in
 * when the picker's kind allows it, filters it and then tells the owner. Typing filters the kept
 * register again without a new reading.
 */
#include "confessor_picker.h"

#include <QJSEngine>

ConfessorPicker::ConfessorPicker(QObject *owner, Register kind, ListFollow::Empties empties,
                                 std::function<void()> changed, std::function<void()> read)
    : m_kind(kind), m_changed(std::move(changed)), m_read(std::move(read)),
      m_source(owner, [this] { step(); }), m_list(empties)
{
    QJSEngine::setObjectOwnership(&m_shown, QJSEngine::CppOwnership);
}

void ConfessorPicker::follow(Provider *confessors)
{
    if (m_source.set(confessors))
        step();
}

void ConfessorPicker::step()
{
    bool taken = false;
    const bool moved = m_list.step(*m_source, [this, &taken] {
        // A TakenOnce picker goes on taking readings while its register is empty: after a reading
        // of 0 confessors the next is still taken, after one of 3 later ones are ignored.
        if (m_kind == Followed || m_all.isEmpty()) {
            m_all = m_source->valueAs<QList<Confessor>>();
            filter();
            taken = true;
        }
        return int(m_all.size());
    });
    if (taken && m_read)
        m_read();
    if (moved || taken)
        m_changed();
}

bool ConfessorPicker::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return false;
    m_searchText = text;
    filter();
    return true;
}

void ConfessorPicker::filter()
{
    m_shown.setItems(ConfessorListModel::search(m_all, m_searchText));
}

std::optional<Confessor> ConfessorPicker::find(qint64 id) const
{
    for (const Confessor &c : m_all)
        if (c.idOrZero() == id)
            return c;
    return std::nullopt;
}
