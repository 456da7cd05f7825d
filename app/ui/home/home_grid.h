#pragma once

#include "home_rules.h"
#include "kavro_export.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The home page's grid rules for QML (homerules): columns of the card grids and of the quick-access
// tiles, the width of one cell and the height of a grid.
class KAVRO_APP_EXPORT HomeGrid : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal gap READ gap CONSTANT)
    Q_PROPERTY(qreal cardHeight READ cardHeight CONSTANT)

public:
    explicit HomeGrid(QObject *parent = nullptr) : QObject(parent) {}

    static qreal gap();
    static qreal cardHeight() { return homerules::cardHeight(); }
    Q_INVOKABLE int cardColumns(qreal width) const;
    Q_INVOKABLE int tileColumns(qreal width) const;
    Q_INVOKABLE qreal cellWidth(qreal width, int columns) const;
    Q_INVOKABLE qreal gridHeight(int count, int columns, qreal rowHeight) const;
    // homerules::wrapLines: how many pieces go on each line.
    Q_INVOKABLE QList<int> wrapLines(const QList<qreal> &widths, qreal available, qreal gap) const
    {
        return homerules::wrapLines(widths, available, gap);
    }
};
