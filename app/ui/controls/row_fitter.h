#pragma once

#include "kavro_export.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// rowfit::fit for the screens: the rows of controls that must fit narrow windows (the control
// bar's buttons, the title bar).
class KAVRO_APP_EXPORT RowFitter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // pieces: [{width, rank (optional, 0), minWidth (optional)}]. Answers
    // {overflowed: [bool], widths: [real], overflow: bool}.
    Q_INVOKABLE static QVariantMap fit(double available, const QVariantList &pieces, double overflowWidth);
};
