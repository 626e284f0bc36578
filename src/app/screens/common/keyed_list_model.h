#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>
#include <QSet>

#include <optional>

// The base of every list of records on screen. Each record has a key (its id);
// a new reading is applied as the smallest set of removals, insertions, moves
// and row changes that turns the shown list into it, so the view keeps its
// place and only the rows that changed are redrawn. A reading whose keys are
// missing or repeated, or that would take more steps than a new list costs the
// view, replaces the list at once.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    virtual int count() const = 0;
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : count();
    }

signals:
    void countChanged();

protected:
    // Whether kept rows may change places. Where they may not (a list in a fixed
    // order that only gains and loses rows), a reading that moves one starts the
    // list over.
    enum class Moves { Allowed, StartOver };

    // Turns `shown` (the model's own list) into `reading`. `keyOf(record)` gives
    // a record's key or nothing; `differs(a, b)` says whether a kept row shows
    // differently and must be redrawn.
    template <class T, class KeyOf, class Differs>
    void applyReading(QList<T> &shown, const QList<T> &reading, KeyOf keyOf, Differs differs,
                      Moves moves = Moves::Allowed)
    {
        const int before = int(shown.size());
        if (!applyInSteps(shown, reading, keyOf, differs, moves)) {
            beginResetModel();
            shown = reading;
            endResetModel();
        }
        if (before != shown.size())
            emit countChanged();
    }

    // Puts `reading` in place of the list at once: for another list rather than
    // a new reading of the same one (another tab), whose rows the view lays out
    // and walks afresh.
    template <class T> void replaceList(QList<T> &shown, const QList<T> &reading)
    {
        const int before = int(shown.size());
        beginResetModel();
        shown = reading;
        endResetModel();
        if (before != shown.size())
            emit countChanged();
    }

private:
    // Beyond this many steps (runs of rows gone, runs of new rows, moves) a
    // reading is a new list, such as a search narrowing the register: starting
    // over costs the view a handful of rows, where thousands of steps would each
    // cost it a pass.
    static constexpr int kMaxSteps = 64;

    template <class T, class KeyOf>
    static std::optional<QList<qint64>> keysOf(const QList<T> &records, KeyOf keyOf,
                                               QSet<qint64> *unique)
    {
        QList<qint64> keys;
        keys.reserve(records.size());
        unique->reserve(records.size());
        for (const T &record : records) {
            const std::optional<qint64> key = keyOf(record);
            if (!key || unique->contains(*key))
                return std::nullopt;
            unique->insert(*key);
            keys.append(*key);
        }
        return keys;
    }

    // The walk of applyInSteps on the keys alone: whether it stays within
    // kMaxSteps, and whether it moves a kept row.
    static bool fewSteps(QList<qint64> shownKeys, const QList<qint64> &readingKeys,
                         const QSet<qint64> &incoming, bool *movesOne)
    {
        int steps = 0;
        QList<qint64> kept;
        kept.reserve(shownKeys.size());
        bool inGoneRun = false;
        for (qint64 key : std::as_const(shownKeys)) {
            const bool stays = incoming.contains(key);
            if (stays)
                kept.append(key);
            else if (!inGoneRun && ++steps > kMaxSteps)
                return false;
            inGoneRun = !stays;
        }
        const QSet<qint64> keptSet(kept.cbegin(), kept.cend());
        for (int i = 0; i < readingKeys.size(); ++i) {
            const qint64 key = readingKeys.at(i);
            if (i < kept.size() && kept.at(i) == key)
                continue;
            if (++steps > kMaxSteps)
                return false;
            if (!keptSet.contains(key)) {
                int end = i + 1;
                while (end < readingKeys.size() && !keptSet.contains(readingKeys.at(end)))
                    ++end;
                kept.insert(i, end - i, 0);
                for (int k = i; k < end; ++k)
                    kept[k] = readingKeys.at(k);
                i = end - 1;
                continue;
            }
            *movesOne = true;
            kept.move(kept.indexOf(key, i + 1), i);
        }
        return true;
    }

    template <class T, class KeyOf, class Differs>
    bool applyInSteps(QList<T> &shown, const QList<T> &reading, KeyOf keyOf, Differs differs,
                      Moves moves)
    {
        QSet<qint64> incoming;
        QSet<qint64> present;
        const auto readingKeys = keysOf(reading, keyOf, &incoming);
        const auto shownKeys = keysOf(shown, keyOf, &present);
        if (!readingKeys || !shownKeys)
            return false;
        if (*readingKeys != *shownKeys) {
            bool movesOne = false;
            if (!fewSteps(*shownKeys, *readingKeys, incoming, &movesOne))
                return false;
            if (movesOne && moves == Moves::StartOver)
                return false;

            // Rows that are gone, in runs from the end so that earlier rows keep
            // their place.
            for (int last = int(shown.size()) - 1; last >= 0;) {
                if (incoming.contains(*keyOf(shown.at(last)))) {
                    --last;
                    continue;
                }
                int first = last;
                while (first > 0 && !incoming.contains(*keyOf(shown.at(first - 1))))
                    --first;
                beginRemoveRows({}, first, last);
                shown.remove(first, last - first + 1);
                endRemoveRows();
                last = first - 1;
            }
            QSet<qint64> kept;
            kept.reserve(shown.size());
            for (const T &record : std::as_const(shown))
                kept.insert(*keyOf(record));

            // Row by row, the shown list becomes the reading's order.
            for (int i = 0; i < reading.size(); ++i) {
                const qint64 key = readingKeys->at(i);
                if (i < shown.size() && *keyOf(shown.at(i)) == key)
                    continue;
                if (!kept.contains(key)) {
                    // A run of new rows goes in at once.
                    int end = i + 1;
                    while (end < reading.size() && !kept.contains(readingKeys->at(end)))
                        ++end;
                    beginInsertRows({}, i, end - 1);
                    shown.insert(i, end - i, T());
                    for (int k = i; k < end; ++k)
                        shown[k] = reading.at(k);
                    endInsertRows();
                    i = end - 1;
                    continue;
                }
                int from = i + 1;
                while (*keyOf(shown.at(from)) != key)
                    ++from;
                beginMoveRows({}, from, from, {}, i);
                shown.move(from, i);
                endMoveRows();
            }
        }
        // The same rows in the same order: keep the newest records, redraw the
        // rows whose shown values changed.
        QList<int> changed;
        for (int i = 0; i < reading.size(); ++i)
            if (differs(shown.at(i), reading.at(i)))
                changed.append(i);
        shown = reading;
        for (int row : std::as_const(changed))
            emit dataChanged(index(row), index(row));
        return true;
    }
};
