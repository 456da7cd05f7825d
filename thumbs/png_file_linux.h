#pragma once

#include "video_frame_linux.h"

#include <string>

// Writes the picture as an 8-bit RGB PNG. On failure nothing is left at path and error says why.
bool WritePngFile(const RgbPicture &picture, const std::string &path, std::string *error);
