#include "key_activation.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

void KeyActivation::install(QGuiApplication &app)
{
    app.installEventFilter(new KeyActivation(&app));
}

bool KeyActivation::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Only the focused control itself: a key nobody took passes each of its
    // parents on the way up, and a card around a focused button is not pressed.
    auto *item = qobject_cast<QQuickItem *>(watched);
    if (!item || !item->window() || item->window()->activeFocusItem() != item
        || !item->inherits("QQuickAbstractButton"))
        return false;

    // The button sees Space, with everything else of the key as it was: a
    // repeat stays a repeat, so a button that repeats while held does so here too.
    QKeyEvent space(type, Qt::Key_Space, key->modifiers() & ~Qt::KeypadModifier,
                    QStringLiteral(" "), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(item, &space);
    // A button that refuses Space (disabled, or not pressed when the key comes
    // up) leaves Return to travel on as before.
    return space.isAccepted();
}
