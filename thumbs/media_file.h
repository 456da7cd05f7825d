#pragma once

// A local media file opened for a grab, the same way on every platform: only a regular file opens
// (never a folder, device, FIFO or socket, and nothing that would block on opening), read through
// a handle of its own. Its identity tells one file from another and from an earlier version of
// itself, so pictures made from it can be kept.

#include "media_reader.h"

#include <cstdint>
#include <memory>
#include <string>

struct FileIdentity
{
    uint64_t device = 0;
    uint64_t file = 0;
    uint64_t size = 0;
    int64_t modified = 0; // the last write, in the platform's own units
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// Null when the path names no readable regular file. *identity is filled on success.
std::unique_ptr<MediaReader> OpenMediaFile(const std::string &utf8Path, FileIdentity *identity);
