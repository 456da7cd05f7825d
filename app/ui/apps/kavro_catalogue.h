#pragma once

#include "kavro_export.h"

#include <QList>
#include <QString>

// One application of the KAVRO suite. `id` also names its picture, assets/apps/<id>.png; `storeId`
// is its Microsoft Store product id, empty while it is not in the Store yet.
struct KavroApp
{
    QString id;
    QString nameFr;
    QString nameEn;
    QString storeId;
    QString descFr;
    QString descEn;
};

// The suite, in the order the suite page lists it; this program is the row "player".
class KAVRO_APP_EXPORT KavroCatalogue
{
public:
    static const QList<KavroApp> &apps();
    // The row with that id, or null.
    static const KavroApp *find(const QString &id);
    // The row's display name in that language; the id itself for an unknown one.
    static QString displayName(const QString &id, bool english);
};
