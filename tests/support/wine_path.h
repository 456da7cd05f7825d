#pragma once

// For the Windows test and benchmark programs that ctest runs under Wine: ctest passes Unix paths,
// and Wine sees the root of the Unix tree as drive Z:.

#include <windows.h>

#include <string>

inline std::wstring wideFromUtf8(const std::string &utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

// "/a/b" becomes "Z:\a\b"; anything else is only widened.
inline std::wstring winePath(const std::string &path)
{
    std::wstring wide = wideFromUtf8(path);
    if (wide.empty() || wide.front() != L'/')
        return wide;
    for (auto &c : wide)
        if (c == L'/')
            c = L'\\';
    return L"Z:" + wide;
}
