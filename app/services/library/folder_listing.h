#pragma once

// One folder's entries, read without following links: the platform seam of the folder scan.

#include <QList>
#include <QString>

namespace library {

struct FolderEntry
{
    enum class Kind { File, Folder, Other };
    QString name;
    Kind kind = Kind::Other; // a link to a file or folder is Other
};

// Lists the folder in one go, in the order the file system returns. False when it cannot be listed
// (no access, gone, not a folder); the caller then ignores the folder.
bool listFolder(const QString &folder, QList<FolderEntry> &out);

// The separator the platform uses when it joins a folder and a name.
QChar nativeSeparator();

} // namespace library
