/*
 * Serves media reads from a POSIX descriptor. A path that cannot be opened or is no regular file
 * leaves m_fd at -1; the constructor reports nothing, so callers check IsOpen.
 */
#include "file_reader_linux.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileReader::FileReader(const std::string &path)
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info
    {
    };
    // Only regular files: a folder or a device is no media file.
    if (m_fd >= 0 && (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(m_fd);
        m_fd = -1;
    }
}

FileReader::~FileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// A read interrupted by a signal is repeated. End of file is a success with zero bytes, and fewer
// bytes than asked for may arrive.
bool FileReader::Read(char *buffer, uint32_t count, uint32_t *got)
{
    ssize_t n;
    do {
        n = ::read(m_fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return false;
    *got = uint32_t(n);
    return true;
}

bool FileReader::Seek(int64_t offset, uint64_t *position)
{
    const off_t at = ::lseek(m_fd, off_t(offset), SEEK_SET);
    if (at < 0)
        return false;
    *position = uint64_t(at);
    return true;
}

bool FileReader::Size(uint64_t *size)
{
    struct stat info
    {
    };
    if (::fstat(m_fd, &info) != 0)
        return false;
    *size = uint64_t(info.st_size);
    return true;
}
