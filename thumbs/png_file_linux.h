#pragma once

#include "rgb_picture.h"

#include <string>

// Writes the picture as an 8-bit RGB PNG through a temporary file in the same folder renamed over
// path. On failure path is left as it was and error says why.
bool WritePngFile(const RgbPicture &picture, const std::string &path, std::string *error);
