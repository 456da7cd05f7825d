#pragma once

#include "kavro_export.h"

#include <QString>
#include <QStringList>

// The command line as start-up reads it.
class KAVRO_APP_EXPORT StartArguments
{
public:
    // The arguments after the program path, decoded from UTF-8 (the host's encoding on every
    // platform).
    static QStringList fromArgv(int argc, char **argv);

    // "--unregister", exactly and anywhere, selects the maintenance path.
    static bool hasUnregister(const QStringList &arguments);

    // The arguments start-up opens: links (whether or not they answer) and names of anything that
    // exists, followed through symbolic links; a relative name is tested against workingFolder
    // (the process's current folder when empty) and kept as written. Everything else, options
    // included, is dropped. Order and duplicates are kept.
    static QStringList mediaArguments(const QStringList &arguments, const QString &workingFolder = {});
};
