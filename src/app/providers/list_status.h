#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What a list screen shows of its source, named once for every screen and for
// QML (ListStatus.Loading …). A screen whose list is never empty in its own
// sense simply never reports Empty.
namespace ListStatus {
Q_NAMESPACE
QML_ELEMENT

enum Value { Loading, Error, Empty, Ready };
Q_ENUM_NS(Value)

} // namespace ListStatus
