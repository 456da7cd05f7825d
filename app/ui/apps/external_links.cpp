/*
 * Builds the two addresses of a Store product. The id is percent-encoded, so a character such as
 * "&" or "/" in it cannot alter the address's structure.
 */
#include "external_links.h"

QUrl ExternalLinks::storeAppUrl(const QString &storeId)
{
    return QUrl(QStringLiteral("ms-windows-store://pdp/?productid=") +
                QString::fromLatin1(QUrl::toPercentEncoding(storeId)));
}

QUrl ExternalLinks::storeWebUrl(const QString &storeId)
{
    return QUrl(QStringLiteral("https://apps.microsoft.com/detail/") +
                QString::fromLatin1(QUrl::toPercentEncoding(storeId)));
}
