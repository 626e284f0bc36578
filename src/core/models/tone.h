#pragma once

#include <QObject>

// The tone a code is marked in: what it means, not its colour. QML's Theme turns a
// tone into the colour of the screens, and the printouts take theirs from the one
// table beside the PDF rendering. QML reads tones as numbers. A gadget, so that
// a tone prints by its name.
struct Tone {
    Q_GADGET

public:
    enum Value {
        Success, // green: done, allowed
        Warning, // orange: waiting
        Danger,  // red: missed, refused
        Neutral, // blue: ordinary, or a code the day list does not name
        Muted,   // grey: a status the confessor's history does not know
    };
    Q_ENUM(Value)
};
