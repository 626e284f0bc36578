#pragma once

#include "utils/text_input.h"

#include <QObject>
#include <QQmlEngine>

// The core's text rules for the views: the fields clean what is typed or pasted
// and refuse what is over their limit with the same rules the screen states
// apply at save.
class TextRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(int nameMax READ nameMax CONSTANT)
    Q_PROPERTY(int emailMax READ emailMax CONSTANT)
    Q_PROPERTY(int phoneMax READ phoneMax CONSTANT)
    Q_PROPERTY(int passwordMax READ passwordMax CONSTANT)
    Q_PROPERTY(int addressMax READ addressMax CONSTANT)
    Q_PROPERTY(int shortTextMax READ shortTextMax CONSTANT)
    Q_PROPERTY(int ageMax READ ageMax CONSTANT)
    Q_PROPERTY(int notesMax READ notesMax CONSTANT)

public:
    using QObject::QObject;

    static int nameMax() { return TextInput::kNameMax; }
    static int emailMax() { return TextInput::kEmailMax; }
    static int phoneMax() { return TextInput::kPhoneMax; }
    static int passwordMax() { return TextInput::kPasswordMax; }
    static int addressMax() { return TextInput::kAddressMax; }
    static int shortTextMax() { return TextInput::kShortTextMax; }
    static int ageMax() { return TextInput::kAgeMax; }
    static int notesMax() { return TextInput::kNotesMax; }

    Q_INVOKABLE static QString cleanLine(const QString &text) { return TextInput::cleanLine(text); }
    Q_INVOKABLE static QString cleanLines(const QString &text)
    {
        return TextInput::cleanLines(text);
    }
    Q_INVOKABLE static QString tooLongMessage(const QString &label, int max)
    {
        return TextInput::tooLongMessage(label, max);
    }
};
