#pragma once

#include <windows.h>

#include <objidl.h>

#include <string>

// Frame extraction behind IThumbnailProvider::GetThumbnail: libmpv reads the stream and writes one
// frame as a JPEG into a private work folder, WIC turns it into the bitmap Explorer gets.

// Loads libmpv-2.dll from the provider's own folder and resolves the seven entry points, once per
// process; a failed load is tried again on the next call.
bool LoadMpv();

// The whole extraction for a loaded libmpv: work folder, the "10%" then the "0" run, the bitmap,
// and the work folder removed again in every case.
HRESULT ThumbnailFromStream(IStream *stream, UINT cx, HBITMAP *bitmap);

// Decodes the frame file and fits it into cx × cx as a top-down 32-bit DIB section.
HRESULT DecodeToBitmap(const std::wstring &framePath, UINT cx, HBITMAP *bitmap);

// Deletes the files of the work folder, then the folder.
void RemoveTempFolder(const std::wstring &folder);
