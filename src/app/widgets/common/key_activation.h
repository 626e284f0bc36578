#pragma once

#include <QObject>

class QGuiApplication;

// Return and Enter press the focused button the way Space does: pressed while the
// key is down, clicked when it comes up, only if the button takes Space at all
// (enabled, accepting key presses). Every AbstractButton gets this, Qt's own
// (dialog buttons, menu entries, switches, check boxes) and the application's
// (buttons, cards, tiles, chips), so no control and no screen needs a key handler
// of its own, and an action runs once per key. Text inputs are not buttons and
// keep their own Return.
class KeyActivation : public QObject {
    Q_OBJECT

public:
    // Once per application, before any window.
    static void install(QGuiApplication &app);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
