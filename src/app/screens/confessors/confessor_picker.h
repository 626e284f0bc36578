#pragma once

#include "models/confessor.h"
#include "providers/watched_source.h"
#include "screens/confessors/confessor_list_model.h"

#include <functional>
#include <optional>

class Provider;

// What every confessor picker shows: the priest's register, followed from its
// provider, filtered by what the priest types with the one search rule
// (ConfessorListModel::search). The booking step and the confession form take
// the register once, the first time it holds someone, so the tiles never move
// under the priest's hand; the spiritual law follows every reading.
//
// Its status is Empty only when the register itself is (a search that finds
// nobody shows an empty list), and never for a picker made NeverEmpty.
class ConfessorPicker {
public:
    enum Register { TakenOnce, Followed };

    // `changed` runs when the status or the register changed; `read` first,
    // whenever the register was taken in.
    ConfessorPicker(QObject *owner, Register kind, ListFollow::Empties empties,
                    std::function<void()> changed, std::function<void()> read = {});

    // Follows the register of `confessors` (the priest's confessors).
    void follow(Provider *confessors);

    ListStatus::Value status() const { return m_list.status(); }
    const QString &error() const { return m_list.error(); }
    const QString &searchText() const { return m_searchText; }
    // False when the text is the one already shown.
    bool setSearchText(const QString &text);
    ConfessorListModel *shown() { return &m_shown; }
    const QList<Confessor> &all() const { return m_all; }
    // The register's confessor of that id.
    std::optional<Confessor> find(qint64 id) const;

private:
    void step();
    void filter();

    Register m_kind;
    std::function<void()> m_changed;
    std::function<void()> m_read;
    WatchedSource m_source;
    ListFollow m_list;
    QList<Confessor> m_all;
    QString m_searchText;
    ConfessorListModel m_shown;
};
