#include "file_reader_linux.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileReader::FileReader(const std::string &path)
{
    // Only regular files: a folder or a device is no media file. Opened without blocking, since
    // opening a FIFO waits for a writer that may never come; blocking again once it is known to be
    // a file.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat info
    {
    };
    if (m_fd >= 0 && (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode) ||
                      ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool FileReader::IsSameFileAs(const std::string &path) const
{
    struct stat mine
    {
    };
    if (m_fd < 0 || ::fstat(m_fd, &mine) != 0)
        return false;
    // The name itself (a hard link) or what a symbolic link of that name points at.
    for (auto look : {::lstat, ::stat}) {
        struct stat other
        {
        };
        if (look(path.c_str(), &other) == 0 && other.st_dev == mine.st_dev && other.st_ino == mine.st_ino)
            return true;
    }
    return false;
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

FileIdentity FileReader::Identity() const
{
    struct stat info
    {
    };
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        return {};
    return {uint64_t(info.st_dev), uint64_t(info.st_ino), uint64_t(info.st_size),
            int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

std::unique_ptr<MediaReader> OpenMediaFile(const std::string &utf8Path, FileIdentity *identity)
{
    auto reader = std::make_unique<FileReader>(utf8Path);
    if (!reader->IsOpen())
        return nullptr;
    *identity = reader->Identity();
    return reader;
}
