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

// Whether the path is within the platform's limits on a whole path and on one name: a path beyond
// them cannot name anything (Linux: 4095 bytes, 255 per name; Windows: 32 767 UTF-16 units, 255 per
// name).
bool pathFits(const QString &path);

} // namespace library
