/*
 * Opens a local media file by its UTF-8 path and reads it through a Win32 handle. OpenMediaFile
 * widens the path, opens it, checks what was opened and fills the identity from that same handle,
 * then passes the handle to a reader that closes it when destroyed. Read and Seek share the
 * handle's single file position.
 */
#include "media_file.h"

#include <windows.h>

#include <climits>
#include <string>

namespace {

// A media file read through a handle of its own; only a file on a disk opens.
class WinFileReader final : public MediaReader
{
public:
    // Takes over the handle, which must be valid: the destructor closes it without a check.
    explicit WinFileReader(HANDLE file) : m_file(file) {}
    ~WinFileReader() override { CloseHandle(m_file); }
    // A copy would close the same handle a second time.
    WinFileReader(const WinFileReader &) = delete;
    WinFileReader &operator=(const WinFileReader &) = delete;

    // At the end of the file ReadFile succeeds with 0 bytes, so the end is a success with *got =
    // 0, not a failure.
    bool Read(char *buffer, uint32_t count, uint32_t *got) override
    {
        DWORD read = 0;
        if (!ReadFile(m_file, buffer, DWORD(count), &read, nullptr))
            return false;
        *got = read;
        return true;
    }
    bool Seek(int64_t offset, uint64_t *position) override
    {
        LARGE_INTEGER to{}, at{};
        to.QuadPart = offset;
        if (!SetFilePointerEx(m_file, to, &at, FILE_BEGIN))
            return false;
        *position = uint64_t(at.QuadPart);
        return true;
    }
    bool Size(uint64_t *size) override
    {
        LARGE_INTEGER value{};
        if (!GetFileSizeEx(m_file, &value))
            return false;
        *size = uint64_t(value.QuadPart);
        return true;
    }

private:
    HANDLE m_file;
};

std::wstring Wide(const std::string &utf8)
{
    if (utf8.empty() || utf8.size() > INT_MAX)
        return {};
    // The first call only measures. Malformed UTF-8 gives length 0 and so an empty string, which
    // the caller takes as a failure.
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), wide.data(),
                            length);
    return wide;
}

} // namespace

std::unique_ptr<MediaReader> OpenMediaFile(const std::string &utf8Path, FileIdentity *identity)
{
    const std::wstring path = Wide(utf8Path);
    if (path.empty())
        return nullptr;
    // Shared with writers and deleters, as a player opens it; a named pipe or device is refused.
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    // Asked of the open handle, not the path, so the answers describe the file that will be read
    // even if its name is reused meanwhile.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // No reader owns the handle yet.
        CloseHandle(file);
        return nullptr;
    }
    *identity = {
        info.dwVolumeSerialNumber, uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow,
        uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow,
        int64_t(uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime)};
    return std::make_unique<WinFileReader>(file);
}
