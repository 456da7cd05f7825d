#include "start_arguments.h"

#include "instance_record.h"
#include "library.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <optional>
#include <string>

QStringList StartArguments::fromArgv(int argc, char **argv, const QString &workingFolder)
{
    QStringList list;
    std::optional<std::string> cwd;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (instance::isUtf8(arg)) {
            list.append(QString::fromUtf8(arg.data(), qsizetype(arg.size())));
            continue;
        }
        // A Unix name that is not UTF-8 becomes a link that keeps its bytes. The current folder is
        // read as bytes too: it may hold such a name itself.
        if (!cwd) {
            std::error_code error;
            cwd = workingFolder.isEmpty() ? std::filesystem::current_path(error).string()
                                          : workingFolder.toStdString();
        }
        const auto text = instance::argumentText(arg, *cwd);
        list.append(text ? QString::fromStdString(*text) : QString());
    }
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
        // QFileInfo::exists follows symbolic links: a dangling one names nothing. A name too long
        // to name anything is kept, so that opening it says so instead of dropping it unseen.
        if (library::isUrl(argument) || QFileInfo::exists(base.absoluteFilePath(argument)) ||
            !library::fitsLimits(argument))
            media.append(argument);
    }
    return media;
}
