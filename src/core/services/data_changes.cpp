#include "data_changes.h"

#include <QCoreApplication>

DataChanges &DataChanges::instance()
{
    // Created on first use; moved to the main thread so that listeners there get
    // the signals queued in the order the writes completed.
    static DataChanges *changes = [] {
        auto *c = new DataChanges;
        if (QCoreApplication::instance())
            c->moveToThread(QCoreApplication::instance()->thread());
        return c;
    }();
    return *changes;
}
