#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

// The state and the algorithms of one screen. The QML view lays out and binds;
// the state reports outcomes by signals, which the view turns into message bars,
// dialogs and navigation. Continuations of asynchronous work use the state as
// their context, so they are dropped once the screen is gone.
class ScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Base of the screen states")

public:
    // Colours of the message bar: completed actions, failures, warnings.
    static inline const QColor kSuccess{0x4C, 0xAF, 0x50};
    static inline const QColor kFailure{0xF4, 0x43, 0x36};
    static inline const QColor kWarning{0xFF, 0x98, 0x00};

    enum NavigationMode {
        Push,       // on top of this screen
        Replace,    // in place of this screen
        ReplaceAll, // in place of every screen
    };
    Q_ENUM(NavigationMode)

    static constexpr int kDefaultMessageMs = 4000;

    using QObject::QObject;

signals:
    // A message bar at the bottom of the window.
    void message(const QString &text, const QColor &color, int durationMs);
    // Go to a named route.
    void navigate(const QString &route, ScreenState::NavigationMode mode);
    // Close this screen, handing `result` to the screen that opened it.
    void closeRequested(const QVariant &result);
};
