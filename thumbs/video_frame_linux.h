#pragma once

#include "grab_policy.h"
#include "rgb_picture.h"

#include <cstdint>
#include <string>
#include <string_view>

// The start position of a grab as a fraction of the duration: "10%" gives 0.1, "0" gives 0.
// Anything else gives -1.
constexpr double StartFraction(std::string_view start)
{
    double value = 0;
    size_t i = 0;
    for (; i < start.size() && start[i] >= '0' && start[i] <= '9'; ++i)
        value = value * 10 + (start[i] - '0');
    if (i == 0 || (i != start.size() && !(i + 1 == start.size() && start[i] == '%')))
        return -1;
    if (i == start.size())
        return value == 0 ? 0 : -1; // a time in seconds other than 0 is no fraction
    return value / 100;
}

// One grab with the FFmpeg libraries, straight from the media: the video stream is demuxed from
// the key frame at or before `fraction` of the duration (0: from the start), one frame is decoded
// and scaled once to its thumbnail size — its display proportions and orientation fitted into
// cx × cx by ThumbnailSize. `name` only helps to recognise the container. Bounded by kRunBudgetMs.
// On failure, error says why.
bool GrabVideoFrame(MediaReader &reader, const std::string &name, double fraction, uint32_t cx,
                    RgbPicture *picture, std::string *error);
