#pragma once

// A clip whose colour tells its time, for the seek-bar preview tests: red is the frame within the
// second (24 + 9 per frame), green the second (40 + 10 per second), on a blue bright enough never to
// count as black. H.264 without loss, BT.709 tagged, 25 frames a second, B-frames, and a key frame
// exactly every `keyEvery` seconds.

#include "media_fixtures.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

inline constexpr int kColourClockFps = 25;

inline std::filesystem::path ColourClockClip(MediaFixtures &media, const std::string &name, int keyEvery = 2,
                                             int seconds = 10, const std::string &size = "320x180")
{
    const std::filesystem::path out = media.dir() / name;
    const std::string gop = std::to_string(keyEvery * kColourClockFps);
    EXPECT_EQ(
        MediaFixtures::runFfmpeg({"-f",
                                  "lavfi",
                                  "-i",
                                  "nullsrc=s=" + size + ":r=25:d=" + std::to_string(seconds) +
                                      ",format=rgb24,geq=r='24+mod(N\\,25)*9':g='40+floor(N/25)*10':b=160,"
                                      "scale=out_color_matrix=bt709,format=yuv420p",
                                  "-colorspace",
                                  "bt709",
                                  "-c:v",
                                  "libx264",
                                  "-preset",
                                  "ultrafast",
                                  "-qp",
                                  "0",
                                  "-g",
                                  gop,
                                  "-keyint_min",
                                  gop,
                                  "-sc_threshold",
                                  "0",
                                  "-bf",
                                  "2",
                                  out.string()}),
        0);
    return out;
}

// The time a colour clock picture shows, in frames; -1 when its centre is no such colour.
inline int ColourClockFrame(const QImage &image)
{
    if (image.isNull())
        return -1;
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    const int second = int(std::lround((c.green() - 40) / 10.0));
    const int frame = int(std::lround((c.red() - 24) / 9.0));
    if (std::abs(c.blue() - 160) > 12 || std::abs(c.green() - 40 - second * 10) > 4 ||
        std::abs(c.red() - 24 - frame * 9) > 4 || frame < 0 || frame >= kColourClockFps || second < 0)
        return -1;
    return second * kColourClockFps + frame;
}
