#include "folder_listing.h"

#include <windows.h>

namespace library {

bool listFolder(const QString &folder, QList<FolderEntry> &out)
{
    out.clear();
    QString pattern = folder.isEmpty() ? QStringLiteral(".") : folder;
    if (!pattern.endsWith(u'\\') && !pattern.endsWith(u'/'))
        pattern += u'\\';
    pattern += u'*';

    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileExW(reinterpret_cast<const wchar_t *>(pattern.utf16()), FindExInfoBasic, &data,
                                FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    do {
        const wchar_t *n = data.cFileName;
        // Skips "." and "..", without which a recursive scan would never end. In a do-while loop,
        // continue still evaluates the condition, so the search advances.
        if (n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0)))
            continue;
        FolderEntry::Kind kind = FolderEntry::Kind::File;
        // Symbolic links and junctions are not followed; other reparse points (cloud placeholders,
        // deduplicated files) are ordinary files and folders.
        const bool link =
            (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
            (data.dwReserved0 == IO_REPARSE_TAG_SYMLINK || data.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
        if (link)
            kind = FolderEntry::Kind::Other;
        else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            kind = FolderEntry::Kind::Folder;
        out.append(FolderEntry{QString::fromWCharArray(n), kind});
    } while (FindNextFileW(h, &data));
    // Read before FindClose, which could overwrite the last error. Any code but
    // ERROR_NO_MORE_FILES means the listing stopped early.
    const bool ok = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(h);
    if (!ok)
        out.clear();
    return ok;
}

QChar nativeSeparator()
{
    return u'\\';
}

bool pathFits(const QString &path)
{
    // The long-path limit (a path beyond MAX_PATH still opens with the "\\?\" prefix or the
    // long-path setting), and the file systems' limit on one name.
    constexpr qsizetype kMaxPath = 32767;
    constexpr qsizetype kMaxName = 255;
    if (path.size() >= kMaxPath)
        return false;
    qsizetype name = 0;
    for (const QChar c : path) {
        name = (c == u'\\' || c == u'/') ? 0 : name + 1;
        if (name > kMaxName)
            return false;
    }
    return true;
}

} // namespace library
