#pragma once

#include "kavro_export.h"

#include <QString>
#include <QStringList>

// The command line as start-up reads it.
class KAVRO_APP_EXPORT StartArguments
{
public:
    // The arguments after the program path, decoded from UTF-8 (the host's encoding on every
    // platform). A Unix name that is not UTF-8 becomes a file:// link of its absolute path (against
    // workingFolder, the current folder when empty) whose percent escapes keep its bytes: decoding it
    // would name another file, and the player opens the link as that very file.
    static QStringList fromArgv(int argc, char **argv, const QString &workingFolder = {});

    // "--unregister", exactly and anywhere, selects the maintenance path.
    static bool hasUnregister(const QStringList &arguments);

    // The arguments start-up opens: links (whether or not they answer), names of anything that
    // exists, followed through symbolic links, and names too long to name anything (opening them
    // tells the user); a relative name is tested against workingFolder (the process's current
    // folder when empty) and kept as written. Everything else, options included, is dropped. Order
    // and duplicates are kept.
    static QStringList mediaArguments(const QStringList &arguments, const QString &workingFolder = {});
};
