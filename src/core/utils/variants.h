#pragma once

#include <QList>
#include <QVariant>
#include <QVariantList>

// A list of values as QML reads it: each item wrapped in a QVariant, in order.
template <class T> QVariantList variantList(const QList<T> &items)
{
    QVariantList out;
    out.reserve(items.size());
    for (const T &item : items)
        out.append(QVariant::fromValue(item));
    return out;
}
