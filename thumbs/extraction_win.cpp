/*
 * Turns a media stream into a bitmap on Windows. LoadMpv has to succeed first: it publishes the
 * libmpv function table in g_mpv, which ThumbnailFromStream only reads. From there the frame
 * travels through a file: the grab writes it into a new work folder, DecodeToBitmap reads it back
 * through WIC, and RemoveTempFolder clears the folder once the decode is over, whatever its
 * result.
 */
#include "extraction_win.h"

#include "grab_policy.h"
#include "istream_reader_win.h"
#include "module_win.h"

#include <atomic>
#include <new>

#include <shlwapi.h>
#include <wincodec.h>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace {

// Resolved once per process and never unloaded. Two threads loading at once each build a table;
// the first one published wins and the other is dropped, so no lock is needed.
std::atomic<const MpvApi *> g_mpv{nullptr};

// Converts in two calls, the first only measuring. The length is passed explicitly, so no
// terminator is counted or written. Empty text and a failed conversion both give an empty string.
std::string Utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(size_t(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), length, nullptr,
                            nullptr);
    return result;
}

template <typename Function> void Resolve(HMODULE library, const char *name, Function *target)
{
    *target = reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(library, name)));
}

// The verbose libmpv log goes to the file named by KAVRO_THUMBS_LOG, when that fits MAX_PATH.
std::wstring LogFile()
{
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"KAVRO_THUMBS_LOG", buffer, MAX_PATH);
    // Zero means unset or empty. When the value does not fit, the call returns the size it needs
    // instead of a length, so the buffer must not be used.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return std::wstring(buffer, length);
}

// A new empty folder in the user's temporary folder, named like a temporary file ("kvt…").
// Empty when none could be made: the caller must never grab into, or clean, an unknown folder.
std::wstring CreateWorkFolder()
{
    wchar_t temp[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH)
        return {};
    wchar_t name[MAX_PATH];
    // With a zero number the call picks a free name and creates an empty file to hold it. That
    // file has to go before a folder can take the name; if something else takes it in between,
    // CreateDirectoryW fails and the result is empty.
    if (GetTempFileNameW(temp, L"kvt", 0, name) == 0)
        return {};
    DeleteFileW(name);
    if (!CreateDirectoryW(name, nullptr))
        return {};
    return name;
}

class WinGrabHost final : public GrabHost
{
public:
    explicit WinGrabHost(std::wstring framePath) : m_framePath(std::move(framePath)) {}

    uint32_t TickCount() override { return GetTickCount(); }

    // An empty file does not count as a frame. Both size halves are tested, since the low half
    // alone is also zero at exact multiples of 4 GiB.
    bool FrameWritten() override
    {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        return GetFileAttributesExW(m_framePath.c_str(), GetFileExInfoStandard, &data) &&
               (data.nFileSizeLow != 0 || data.nFileSizeHigh != 0);
    }

private:
    std::wstring m_framePath;
};

} // namespace

bool LoadMpv()
{
    // Acquire pairs with the release in the exchange below, so a thread that sees the pointer also
    // sees the filled table.
    if (g_mpv.load(std::memory_order_acquire))
        return true;

    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(ModuleHandle(), path, MAX_PATH);
    // A path that is cut short is reported as the full buffer size, so MAX_PATH counts as failure
    // too.
    if (length == 0 || length >= MAX_PATH)
        return false;
    PathRemoveFileSpecW(path);
    std::wstring libraryPath = path;
    libraryPath += L"\\libmpv-2.dll";
    // Altered search path: libmpv's own dependencies are found beside it first.
    HMODULE library = LoadLibraryExW(libraryPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library)
        return false;

    auto *api = new (std::nothrow) MpvApi;
    if (!api)
        return false;
    Resolve(library, "mpv_create", &api->create);
    Resolve(library, "mpv_set_option_string", &api->setOptionString);
    Resolve(library, "mpv_initialize", &api->initialize);
    Resolve(library, "mpv_command", &api->command);
    Resolve(library, "mpv_wait_event", &api->waitEvent);
    Resolve(library, "mpv_terminate_destroy", &api->terminateDestroy);
    Resolve(library, "mpv_stream_cb_add_ro", &api->streamCbAddRo);
    // A table with any entry point missing is never published, so users of g_mpv need no null
    // checks on its members.
    if (!api->Complete()) {
        delete api;
        return false;
    }
    // The exchange succeeds only while the pointer is still null. The loser also returns true,
    // because a complete table is in place by then.
    const MpvApi *expected = nullptr;
    if (!g_mpv.compare_exchange_strong(expected, api, std::memory_order_acq_rel))
        delete api;
    return true;
}

HRESULT ThumbnailFromStream(IStream *stream, UINT cx, HBITMAP *bitmap)
{
    const MpvApi *api = g_mpv.load(std::memory_order_acquire);
    if (!api)
        return E_FAIL;
    const std::wstring folder = CreateWorkFolder();
    if (folder.empty())
        return E_FAIL;

    const std::string frameName = kFrameFileName;
    // Widens the name character by character, which is right for ASCII names only.
    const std::wstring framePath = folder + L"\\" + std::wstring(frameName.begin(), frameName.end());
    IStreamReader reader(stream);
    WinGrabHost host(framePath);
    // The decode's own error code is passed on; a grab that left no frame gives E_FAIL.
    const HRESULT result = GrabThumbnailFrame(*api, reader, host, Utf8(folder), Utf8(LogFile()))
                               ? DecodeToBitmap(framePath, cx, bitmap)
                               : E_FAIL;
    // The decoder objects are local to DecodeToBitmap, so their hold on the frame file has ended
    // and it can be deleted.
    RemoveTempFolder(folder);
    return result;
}

// Needs COM initialised on the calling thread. The bitmap is null on every failure; on success the
// caller owns it and must delete it.
HRESULT DecodeToBitmap(const std::wstring &framePath, UINT cx, HBITMAP *bitmap)
{
    *bitmap = nullptr;
    ComPtr<IWICImagingFactory> factory;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(factory.GetAddressOf()));
    if (FAILED(hr))
        return hr;

    ComPtr<IWICBitmapDecoder> decoder;
    hr = factory->CreateDecoderFromFilename(framePath.c_str(), nullptr, GENERIC_READ,
                                            WICDecodeMetadataCacheOnLoad, decoder.GetAddressOf());
    ComPtr<IWICBitmapFrameDecode> frame;
    if (SUCCEEDED(hr))
        hr = decoder->GetFrame(0, frame.GetAddressOf());
    UINT width = 0;
    UINT height = 0;
    if (SUCCEEDED(hr))
        hr = frame->GetSize(&width, &height);
    if (FAILED(hr))
        return hr;

    const PictureSize size = ThumbnailSize(width, height, cx);
    // The pixel copy is sized in 32 bits.
    if (uint64_t(size.width) * size.height * 4 > 0xffffffffu)
        return E_OUTOFMEMORY;

    // The WIC stages form a chain, frame to scaler to converter, and the pixels are produced when
    // CopyPixels pulls them through. BGRA is the byte order of a 32-bit DIB, so they can be
    // written straight into the section.
    ComPtr<IWICBitmapScaler> scaler;
    hr = factory->CreateBitmapScaler(scaler.GetAddressOf());
    if (SUCCEEDED(hr))
        hr = scaler->Initialize(frame.Get(), size.width, size.height, WICBitmapInterpolationModeFant);
    ComPtr<IWICFormatConverter> converter;
    if (SUCCEEDED(hr))
        hr = factory->CreateFormatConverter(converter.GetAddressOf());
    if (SUCCEEDED(hr))
        hr = converter->Initialize(scaler.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                   nullptr, 0.0, WICBitmapPaletteTypeCustom);
    if (FAILED(hr))
        return hr;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = LONG(size.width);
    info.bmiHeader.biHeight = -LONG(size.height); // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *pixels = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!section || !pixels) {
        if (section)
            DeleteObject(section);
        return E_OUTOFMEMORY;
    }
    // Rows of four-byte pixels need no padding to meet the DIB's four-byte alignment: 256x144
    // gives a stride of 1024 and 147456 bytes in all.
    const UINT stride = 4 * size.width;
    hr = converter->CopyPixels(nullptr, stride, stride * size.height, static_cast<BYTE *>(pixels));
    if (FAILED(hr)) {
        DeleteObject(section);
        return hr;
    }
    *bitmap = section;
    return hr;
}

void RemoveTempFolder(const std::wstring &folder)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Skipping directories also passes over the "." and ".." entries; subfolders are not
            // entered.
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((folder + L"\\" + entry.cFileName).c_str());
        } while (FindNextFileW(search, &entry));
        // An open search keeps the folder in use, so it is closed before the folder is removed.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}
