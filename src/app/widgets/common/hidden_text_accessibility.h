#pragma once

// What the accessibility layer tells about a text input whose text is hidden (a
// password): its name, its role and that it is a password field, but none of
// its characters. Qt Quick's own answer for an input gives its text whatever the
// echo mode, to any program on the desktop's accessibility bus. An input that
// shows its text again (the eye of a password field) is answered by Qt as
// before; one that hides it again is answered here again.
namespace HiddenTextAccessibility {
// Once per application, before any window.
void install();
} // namespace HiddenTextAccessibility
