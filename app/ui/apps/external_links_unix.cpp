#include "external_links.h"

#include <QDesktopServices>

void ExternalLinks::openStorePage(const QString &storeId)
{
    // No Store application here: its web page shows the same product.
    QDesktopServices::openUrl(storeWebUrl(storeId));
}

void ExternalLinks::openInBrowser(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}
