#include "update_check.h"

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
    // Under /usr the package manager installed the program and brings its updates.
    return executable.startsWith(QLatin1String("/usr/")) || desktop::isStorePath(executable.toStdString());
}
