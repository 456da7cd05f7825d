/*
 * Windows half of the whole-file replacement: the temporary file is flushed through its Win32
 * handle, then moved over the target.
 */
#include "whole_file.h"

#include <QDir>
#include <QFile>

#include <io.h>
#include <windows.h>

namespace wholefile {

bool syncToDisk(QFile &file)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

bool renameOver(const QString &from, const QString &to)
{
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    // Write-through makes the call return only once the move itself is on the disk.
    return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
           0;
}

} // namespace wholefile
