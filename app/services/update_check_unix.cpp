#include "update_check.h"

#include "freedesktop_integration.h"
#include "futures.h"
#include "kavro_version.h"
#include "store_install.h"

#include <QCoreApplication>

// No version resource here: our version is the build's, the one the Windows resource is made from.
QFuture<std::optional<QString>> UpdateCheck::ownVersion()
{
    return futures::ready(std::optional<QString>(withoutBuildMetadata(QStringLiteral(KAVRO_VERSION_TEXT))));
}

bool UpdateCheck::isManagedInstallation()
{
    return isManagedPath(QCoreApplication::applicationFilePath());
}

bool UpdateCheck::isManagedPath(const QString &executable)
{
    // A packaged program gets its updates from the package manager.
    return freedesktop::isPackagedPath(executable) || desktop::isStorePath(executable.toStdString());
}
