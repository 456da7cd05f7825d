#pragma once

#include "media_file.h"
#include "media_reader.h"

#include <string>

// A media file read through a file descriptor of its own; only a regular file opens.
class FileReader final : public MediaReader
{
public:
    explicit FileReader(const std::string &path);
    ~FileReader() override;
    FileReader(const FileReader &) = delete;
    FileReader &operator=(const FileReader &) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // The file at path is this one, under another name or through a link.
    bool IsSameFileAs(const std::string &path) const;
    FileIdentity Identity() const;

    bool Read(char *buffer, uint32_t count, uint32_t *got) override;
    bool Seek(int64_t offset, uint64_t *position) override;
    bool Size(uint64_t *size) override;

private:
    int m_fd = -1;
};
