#pragma once

#include "utils/bidi.h"

#include <QObject>
#include <QQmlEngine>

// The core's isolation of names and paths for the views: a stored text or a
// path put into a longer text in QML goes through here, as it does in C++.
class BidiText : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Bidi)
    QML_SINGLETON

public:
    using QObject::QObject;

    // A stored text (a name, a church, a telephone) inside a longer text.
    Q_INVOKABLE static QString isolate(const QString &text) { return Bidi::isolate(text); }
    // A path inside a longer text, drawn as one left-to-right unit.
    Q_INVOKABLE static QString path(const QString &path) { return Bidi::path(path); }
};
