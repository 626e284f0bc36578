#include "opened_links.h"

#include <QDesktopServices>
#include <QMutex>

namespace {
QMutex mutex;
QList<QUrl> opened;
OpenedLinks *handler = nullptr;

void registerHandler(const char *slot)
{
    for (const char *scheme : {"http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), handler, slot);
}
} // namespace

void OpenedLinks::install()
{
    if (!handler)
        handler = new OpenedLinks;
    registerHandler("open");
}

QList<QUrl> OpenedLinks::urls()
{
    QMutexLocker lock(&mutex);
    return opened;
}

void OpenedLinks::clear()
{
    QMutexLocker lock(&mutex);
    opened.clear();
}

void OpenedLinks::setRefusing(bool refusing)
{
    install();
    // openUrl answers whether it could call the handler: a method the handler
    // lacks makes it answer false, as a system without a handler does.
    registerHandler(refusing ? "refuse" : "open");
}

void OpenedLinks::open(const QUrl &url)
{
    QMutexLocker lock(&mutex);
    opened.append(url);
}
