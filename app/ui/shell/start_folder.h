#pragma once

#include "kavro_export.h"

#include <QString>
#include <QStringList>

// The folder a file or folder dialog opens in (it opened in the folder the program was started
// from): the folder of the file opened last, while it exists; otherwise the first of the user's
// folders for the purpose that exists (videos, then music, to open media; documents, to save a
// playlist); otherwise the profile folder.
namespace startfolder {

enum class Purpose { OpenMedia, Save };

KAVRO_APP_EXPORT QString choose(Purpose purpose, const QString &lastOpened, const QStringList &userFolders,
                                const QString &profile);

// choose() with the history's most recent item, the system's user folders and the profile folder.
KAVRO_APP_EXPORT QString forDialog(Purpose purpose);

} // namespace startfolder
