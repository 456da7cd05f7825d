#include "host_win.h"

#include <cstdio>
#include <iostream>

namespace {

bool hasStream(DWORD which)
{
    HANDLE h = GetStdHandle(which);
    return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

void reopenOntoConsole(bool keepOut, bool keepErr)
{
    FILE *unused = nullptr;
    if (!keepOut)
        freopen_s(&unused, "CONOUT$", "w", stdout);
    if (!keepErr)
        freopen_s(&unused, "CONOUT$", "w", stderr);
    std::ios::sync_with_stdio();
}

} // namespace

void AttachDebugConsole()
{
    // Output the caller already redirected to a file or a pipe stays where it was sent.
    const bool redirectedOut = hasStream(STD_OUTPUT_HANDLE);
    const bool redirectedErr = hasStream(STD_ERROR_HANDLE);
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        reopenOntoConsole(redirectedOut, redirectedErr);
        return;
    }
    if (IsDebuggerPresent() && AllocConsole())
        reopenOntoConsole(false, false);
}
