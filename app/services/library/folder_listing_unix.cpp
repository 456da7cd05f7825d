/*
 * Lists one folder through POSIX directory calls and measures paths in encoded bytes. The listing
 * loop classifies each entry while the directory is open, because the fallback lookup needs its
 * descriptor. Neither path keeps state between calls.
 */
#include "folder_listing.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace library {

namespace {

FolderEntry::Kind kindOf(int dirFd, const dirent *e)
{
    switch (e->d_type) {
    case DT_REG:
        return FolderEntry::Kind::File;
    case DT_DIR:
        return FolderEntry::Kind::Folder;
    case DT_UNKNOWN:
        break; // some file systems do not fill d_type
    default:
        return FolderEntry::Kind::Other;
    }
    struct stat st;
    // Resolved relative to the open directory; not following links makes a symlink Other here,
    // just as DT_LNK does above.
    if (fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return FolderEntry::Kind::Other;
    if (S_ISREG(st.st_mode))
        return FolderEntry::Kind::File;
    if (S_ISDIR(st.st_mode))
        return FolderEntry::Kind::Folder;
    return FolderEntry::Kind::Other;
}

} // namespace

bool listFolder(const QString &folder, QList<FolderEntry> &out)
{
    out.clear();
    const QByteArray encoded = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    DIR *dir = opendir(encoded.constData());
    if (!dir)
        return false;
    const int fd = dirfd(dir);
    bool ok = true;
    for (;;) {
        // readdir returns null both at the end and on error, so errno must be cleared each pass;
        // kindOf may have set it.
        errno = 0;
        const dirent *e = readdir(dir);
        if (!e) {
            ok = errno == 0;
            break;
        }
        const char *n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        out.append(FolderEntry{QFile::decodeName(n), kindOf(fd, e)});
    }
    closedir(dir);
    // A read error midway drops the partial list, so false always comes with an empty out.
    if (!ok)
        out.clear();
    return ok;
}

QChar nativeSeparator()
{
    return u'/';
}

bool pathFits(const QString &path)
{
    if (path.size() >= PATH_MAX) // no character takes less than a byte
        return false;
    const QByteArray bytes = QFile::encodeName(path);
    // PATH_MAX counts the terminating null, hence >=.
    if (bytes.size() >= PATH_MAX)
        return false;
    qsizetype name = 0;
    for (const char c : bytes) {
        // Each slash restarts the count: 128 two-byte characters make 256 bytes, over a NAME_MAX
        // of 255.
        name = c == '/' ? 0 : name + 1;
        if (name > NAME_MAX)
            return false;
    }
    return true;
}

} // namespace library
