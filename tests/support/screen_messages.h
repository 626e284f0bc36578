#pragma once

// Reading what a screen state reported through its `message` signal.
#include <QColor>
#include <QSignalSpy>
#include <QString>

namespace TestSupport {
struct Message {
    QString text;
    QColor color;
    int ms = 0;
};

// The latest message a spy on ScreenState::message caught.
inline Message lastMessage(const QSignalSpy &spy)
{
    const auto args = spy.last();
    return {args.at(0).toString(), args.at(1).value<QColor>(), args.at(2).toInt()};
}
} // namespace TestSupport
