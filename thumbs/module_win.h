#pragma once

#include <windows.h>

// {6B1C2E7A-4F3D-4C8B-9A5E-2D7F1A0C9B31}, the provider's class.
inline constexpr CLSID kProviderClassId = {
    0x6b1c2e7a, 0x4f3d, 0x4c8b, {0x9a, 0x5e, 0x2d, 0x7f, 0x1a, 0x0c, 0x9b, 0x31}};
inline constexpr const wchar_t *kProviderClassIdText = L"{6B1C2E7A-4F3D-4C8B-9A5E-2D7F1A0C9B31}";

// The module instance handle stored at process attach.
HMODULE ModuleHandle();
// The module counter: living Provider objects plus server locks.
void ModuleAddRef();
void ModuleRelease();
