#pragma once

#include <cstdint>

// The media as a grab reads it: libmpv through "kvstream://video", FFmpeg through an AVIOContext.
// Implementations only report success or failure; each protocol decides its result values once.
class MediaReader
{
public:
    virtual ~MediaReader() = default;
    // Reads up to count bytes at the current position; *got = 0 at the end of the media.
    virtual bool Read(char *buffer, uint32_t count, uint32_t *got) = 0;
    // Moves to offset bytes from the start.
    virtual bool Seek(int64_t offset, uint64_t *position) = 0;
    virtual bool Size(uint64_t *size) = 0;
};
