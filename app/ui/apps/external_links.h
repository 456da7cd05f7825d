#pragma once

#include "kavro_export.h"

#include <QString>
#include <QUrl>

// Handing addresses to the system: a Store product page and the installer download. Nothing waits
// for them and their failures are not reported (the system shows its own).
// Windows: rundll32 url.dll,FileProtocolHandler (the Store application, the default browser).
// Elsewhere: the default browser through QDesktopServices, the Store's web page for a product.
class KAVRO_APP_EXPORT ExternalLinks
{
public:
    static void openStorePage(const QString &storeId);
    static void openInBrowser(const QUrl &url);

    // The Store application's address of a product, and the Store's web page of it.
    static QUrl storeAppUrl(const QString &storeId);
    static QUrl storeWebUrl(const QString &storeId);
};
