/*
 * Makes one object on first use, moves it to the application's thread and never deletes it.
 */
#include "futures.h"

#include <QCoreApplication>

QObject *mainThreadContext()
{
    static QObject *context = [] {
        auto *c = new QObject;
        if (QCoreApplication::instance())
            c->moveToThread(QCoreApplication::instance()->thread());
        return c;
    }();
    return context;
}
