#include "hidden_text_accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// QML's Accessible attached to `item` (its name and description), if any. It is
// a child of the item; its class is private to Qt Quick.
QObject *attachedAccessible(const QObject *item)
{
    // An item deleting its children holds empty places in the list meanwhile,
    // and a reader may ask about it then.
    for (QObject *child : item->children()) {
        if (child && child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

bool hidesText(const QObject *input)
{
    // TextInput.Normal is 0; Password, NoEcho and PasswordEchoOnEdit hide the text.
    return input->property("echoMode").toInt() != 0;
}

// A hidden input as a reader sees it: an editable text with a name and the
// password mark, and no text interface at all, so neither its value nor the
// text-changed events of typing (which carry the typed characters) get out.
class HiddenTextInput : public QAccessibleObject {
public:
    explicit HiddenTextInput(QQuickItem *input) : QAccessibleObject(input), m_input(input) {}

    QWindow *window() const override { return m_input ? m_input->window() : nullptr; }

    QRect rect() const override
    {
        if (!m_input || !m_input->window() || !m_input->isVisible())
            return {};
        const QRectF scene = m_input->mapRectToScene(QRectF(0, 0, m_input->width(), m_input->height()));
        return QRect(m_input->window()->mapToGlobal(scene.topLeft().toPoint()),
                     scene.size().toSize());
    }

    // The nearest accessible item above, as Qt Quick's own items answer.
    QAccessibleInterface *parent() const override
    {
        if (!m_input)
            return nullptr;
        QQuickWindow *window = m_input->window();
        for (QQuickItem *up = m_input->parentItem(); up; up = up->parentItem()) {
            if (window && up == window->contentItem())
                break;
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(up))
                return iface;
        }
        return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
    }

    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        const QObject *attached = m_input ? attachedAccessible(m_input) : nullptr;
        if (!attached)
            return {};
        if (t == QAccessible::Name)
            return attached->property("name").toString();
        if (t == QAccessible::Description)
            return attached->property("description").toString();
        return {};
    }

    QAccessible::Role role() const override { return QAccessible::EditableText; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_input)
            return s;
        const bool readOnly = m_input->property("readOnly").toBool();
        s.passwordEdit = true;
        s.focusable = true;
        s.focused = m_input->hasActiveFocus();
        s.editable = !readOnly;
        s.readOnly = readOnly;
        s.disabled = !m_input->isEnabled();
        s.invisible = !m_input->window() || !m_input->isVisible()
                      || qFuzzyIsNull(m_input->opacity());
        return s;
    }

private:
    QPointer<QQuickItem> m_input;
};

// Drops the interface cached for an input when its echo mode changes, so that
// the next question is answered for the new mode.
class EchoModeWatch : public QObject {
    Q_OBJECT

public:
    explicit EchoModeWatch(QObject *input) : QObject(input) {}

public slots:
    void forget()
    {
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(parent()))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
};

void watchEchoMode(QObject *input)
{
    if (input->findChild<EchoModeWatch *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    const QMetaObject *meta = input->metaObject();
    const QMetaProperty echoMode = meta->property(meta->indexOfProperty("echoMode"));
    if (!echoMode.hasNotifySignal())
        return;
    auto *watch = new EchoModeWatch(input);
    const QMetaObject *watchMeta = watch->metaObject();
    QObject::connect(input, echoMode.notifySignal(), watch,
                     watchMeta->method(watchMeta->indexOfSlot("forget()")));
}

QAccessibleInterface *hiddenTextFactory(const QString &, QObject *object)
{
    if (!object || !object->inherits("QQuickTextInput") || !attachedAccessible(object))
        return nullptr;
    watchEchoMode(object);
    if (!hidesText(object))
        return nullptr; // Qt Quick's own interface, with the text shown on screen
    return new HiddenTextInput(static_cast<QQuickItem *>(object));
}

} // namespace

void HiddenTextAccessibility::install()
{
    QAccessible::installFactory(hiddenTextFactory);
}

#include "hidden_text_accessibility.moc"
