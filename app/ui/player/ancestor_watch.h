#pragma once

#include <QList>
#include <QMetaObject>
#include <QQuickItem>

// Connects `react` (run in `context`) to every move of the ancestors of `item` and, with `fades`, to
// every change of their opacity. The connections are returned so the caller can drop them when the
// item changes parent.
template <typename F>
QList<QMetaObject::Connection> watchAncestors(QQuickItem *item, QObject *context, F react, bool fades)
{
    QList<QMetaObject::Connection> watches;
    for (QQuickItem *ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        watches << QObject::connect(ancestor, &QQuickItem::xChanged, context, react)
                << QObject::connect(ancestor, &QQuickItem::yChanged, context, react);
        if (fades)
            watches << QObject::connect(ancestor, &QQuickItem::opacityChanged, context, react);
    }
    return watches;
}
