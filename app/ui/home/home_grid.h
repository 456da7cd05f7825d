#pragma once

#include "kavro_export.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The home page's grid rules for QML (homerules): columns of the card grids and of the quick-access
// tiles, and the width of one cell.
class KAVRO_APP_EXPORT HomeGrid : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal gap READ gap CONSTANT)

public:
    explicit HomeGrid(QObject *parent = nullptr) : QObject(parent) {}

    static qreal gap();
    Q_INVOKABLE int cardColumns(qreal width) const;
    Q_INVOKABLE int tileColumns(qreal width) const;
    Q_INVOKABLE qreal cellWidth(qreal width, int columns) const;
};
