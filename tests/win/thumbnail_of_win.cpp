// thumbnail_of.exe SIZE FILE: asks the thumbnail provider registered for the current user for a
// thumbnail of FILE, as Explorer does (the class's InprocServer32 under HKCU, a stream on the file,
// IInitializeWithStream then IThumbnailProvider), and prints "WIDTHxHEIGHT COLOURS" of the bitmap it
// gives: its size and how many different colours it holds. Exit code 0 when a bitmap came back.
//
// Wine's CoCreateInstance does not activate classes registered under HKCU, so the DLL the
// registration names is loaded here and asked through DllGetClassObject, as COM itself would.
#include <windows.h>

#include <shlwapi.h>
#include <thumbcache.h>
#include <wrl/client.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace {

constexpr CLSID kClassId = {0x6b1c2e7a, 0x4f3d, 0x4c8b, {0x9a, 0x5e, 0x2d, 0x7f, 0x1a, 0x0c, 0x9b, 0x31}};
constexpr const wchar_t *kServerKey =
    L"Software\\Classes\\CLSID\\{6B1C2E7A-4F3D-4C8B-9A5E-2D7F1A0C9B31}\\InprocServer32";

std::wstring registeredServer()
{
    wchar_t path[MAX_PATH * 4] = {};
    DWORD bytes = sizeof(path);
    if (RegGetValueW(HKEY_CURRENT_USER, kServerKey, nullptr, RRF_RT_REG_SZ, nullptr, path, &bytes) !=
        ERROR_SUCCESS)
        return {};
    return path;
}

int fail(const char *what)
{
    std::printf("%s\n", what);
    return 1;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3)
        return fail("usage: thumbnail_of SIZE FILE");
    const UINT size = UINT(_wtoi(argv[1]));
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return fail("no COM");
    const std::wstring server = registeredServer();
    if (server.empty())
        return fail("no provider registered");
    HMODULE module = LoadLibraryW(server.c_str());
    if (!module)
        return fail("the registered provider does not load");
    using GetClassObject = HRESULT(STDAPICALLTYPE *)(REFCLSID, REFIID, void **);
    auto getClassObject = reinterpret_cast<GetClassObject>(
        reinterpret_cast<void *>(GetProcAddress(module, "DllGetClassObject")));
    ComPtr<IClassFactory> factory;
    if (!getClassObject || FAILED(getClassObject(kClassId, IID_PPV_ARGS(factory.GetAddressOf()))))
        return fail("no class factory");
    ComPtr<IInitializeWithStream> init;
    if (FAILED(factory->CreateInstance(nullptr, IID_PPV_ARGS(init.GetAddressOf()))))
        return fail("no provider");
    ComPtr<IStream> stream;
    if (FAILED(SHCreateStreamOnFileEx(argv[2], STGM_READ | STGM_SHARE_DENY_WRITE, FILE_ATTRIBUTE_NORMAL,
                                      FALSE, nullptr, stream.GetAddressOf())) ||
        FAILED(init->Initialize(stream.Get(), STGM_READ)))
        return fail("the provider takes no stream");
    ComPtr<IThumbnailProvider> provider;
    HBITMAP bitmap = nullptr;
    WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
    if (FAILED(init.As(&provider)) || FAILED(provider->GetThumbnail(size, &bitmap, &alpha)) || !bitmap)
        return fail("no thumbnail");

    BITMAP info = {};
    GetObjectW(bitmap, sizeof(info), &info);
    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof(header.bmiHeader);
    header.bmiHeader.biWidth = info.bmWidth;
    header.bmiHeader.biHeight = -info.bmHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(std::size_t(info.bmWidth) * std::size_t(info.bmHeight));
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, UINT(info.bmHeight), pixels.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    const std::set<DWORD> colours(pixels.begin(), pixels.end());
    std::printf("%ldx%ld %zu\n", info.bmWidth, info.bmHeight, colours.size());
    DeleteObject(bitmap);
    return 0;
}
