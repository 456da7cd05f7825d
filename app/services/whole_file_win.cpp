/*
 * Supplies the Windows half of whole-file replacement: opening a disk file for reading, pushing
 * its data to the disk, and putting one file in another's place. Each step reports failure as
 * false and leaves the reaction to its caller.
 */
#include "whole_file.h"

#include <QDir>
#include <QFile>

#include <io.h>
#include <windows.h>

namespace wholefile {

bool openRegularFile(QFile &file, const QString &path)
{
    if (file.isOpen())
        file.close();
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A named pipe, a console or a serial port opens like a file: only a disk file is read.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) {
        file.close();
        return false;
    }
    return true;
}

bool syncToDisk(QFile &file)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    // FlushFileBuffers needs a handle with write access, so a file opened read-only by
    // openRegularFile() gives false here.
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

bool renameOver(const QString &from, const QString &to)
{
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    // Write-through holds the call until the move is on the disk, the part played by the folder
    // fsync on Unix.
    return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
           0;
}

} // namespace wholefile
