#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Sets the display matrix of the first track of an MP4 written by ffmpeg (identity until then): the
// turn a player gives the picture. (This ffmpeg writes no rotation of its own.)
inline void SetDisplayMatrix(const std::filesystem::path &mp4, int a, int b, int c, int d)
{
    std::fstream file(mp4, std::ios::binary | std::ios::in | std::ios::out);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t box = bytes.find("tkhd");
    ASSERT_NE(box, std::string::npos);
    // Version 0 track header: the matrix follows 40 bytes of fields; a, b, u, c, d in 16.16.
    const int values[] = {a << 16, b << 16, 0, c << 16, d << 16};
    file.seekp(long(box + 4 + 40));
    for (int v : values) {
        const char big[4] = {char(uint32_t(v) >> 24), char(uint32_t(v) >> 16), char(uint32_t(v) >> 8),
                             char(v)};
        file.write(big, 4);
    }
}
