#include "start_folder.h"

#include "history.h"
#include "library.h"
#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace startfolder {

QString choose(Purpose purpose, const QString &lastOpened, const QStringList &userFolders, const QString &profile)
{
    // A save goes where the user keeps documents, not beside the last clip.
    if (purpose == Purpose::OpenMedia && !lastOpened.isEmpty() && !library::isUrl(lastOpened)) {
        const QFileInfo file(lastOpened);
        if (file.absoluteDir().exists())
            return file.absolutePath();
    }
    for (const QString &folder : userFolders)
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return profile;
}

QString forDialog(Purpose purpose)
{
    const QList<HistoryEntry> &entries = History::instance()->entries();
    const QString last = entries.isEmpty() ? QString() : entries.first().path;
    QStringList folders;
    if (purpose == Purpose::OpenMedia)
        folders = {QStandardPaths::writableLocation(QStandardPaths::MoviesLocation),
                   QStandardPaths::writableLocation(QStandardPaths::MusicLocation)};
    else
        folders = {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
    // The system names its folders even where they do not exist (the home folder itself then).
    const QString home = Settings::profileDir();
    folders.removeAll(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    return choose(purpose, last, folders, home);
}

} // namespace startfolder
