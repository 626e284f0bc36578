#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the system's handler of web links: every link the application
// asks to open is recorded instead, and no browser or other program starts.
class OpenedLinks : public QObject {
    Q_OBJECT

public:
    // Takes over http and https for the process (idempotent), recording.
    static void install();
    // The links asked for since the last clear, in order.
    static QList<QUrl> urls();
    static void clear();
    // While refusing, opening a link fails as it does without any handler for
    // it (QDesktopServices::openUrl answers false); nothing is recorded.
    static void setRefusing(bool refusing);

public slots:
    void open(const QUrl &url);
};
