#include "start_arguments.h"

#include "library.h"

#include <QDir>
#include <QFileInfo>

QStringList StartArguments::fromArgv(int argc, char **argv)
{
    QStringList list;
    for (int i = 1; i < argc; ++i)
        list.append(QString::fromUtf8(argv[i]));
    return list;
}

bool StartArguments::hasUnregister(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--unregister"), Qt::CaseSensitive);
}

QStringList StartArguments::mediaArguments(const QStringList &arguments, const QString &workingFolder)
{
    const QDir base(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder);
    QStringList media;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        // QFileInfo::exists follows symbolic links: a dangling one names nothing.
        if (library::isUrl(argument) || QFileInfo::exists(base.absoluteFilePath(argument)))
            media.append(argument);
    }
    return media;
}
