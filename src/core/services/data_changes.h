#pragma once

#include <QObject>

// Announces, on the main thread, that a write through DatabaseService changed the
// register, so that cached readings built on it (search results, a confessor's
// history) are read again when next needed. Emitted by the write operations after
// they succeed; the providers listen.
class DataChanges : public QObject {
    Q_OBJECT

public:
    static DataChanges &instance();

signals:
    // Confessors were added, changed or deleted.
    void confessorsChanged();
    // A confession of this confessor was added, changed or deleted.
    void confessionsChanged(qint64 confessorId);

private:
    DataChanges() = default;
};
