#pragma once

// Turning a decoded FFmpeg frame into the RGB picture shown, shared by the thumbnailer and the
// seek-bar previews. Plain C++ over FFmpeg's libraries, which Windows has as DLLs too.

#include "grab_policy.h"
#include "rgb_picture.h"

#include <string>

struct AVFrame;

// Scales the frame once to target × its size (no turn), converting with its colour matrix and
// range (untagged HD as BT.709) to 8-bit RGB. On failure error says why.
bool ScaleFrame(const AVFrame &frame, PictureSize target, RgbPicture *picture, std::string *error);
