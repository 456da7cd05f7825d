/*
 * Turns a start's command line into the newline-separated text a running instance receives, or
 * into the UTF-8 arguments the application gets when this start becomes the player.
 * ForwardToRunningInstance builds the text once, then alternates between sending it to the
 * receiver window and trying the mutex, until one succeeds or time runs out. Each array from
 * CommandLineToArgvW is a single block, freed with one LocalFree.
 */
#include "host_win.h"

#include "instance_record.h"

#include <shellapi.h>

#include <string_view>

namespace {

bool passesUnchanged(std::wstring_view arg)
{
    return instance::passesUnchanged(
        std::u16string_view(reinterpret_cast<const char16_t *>(arg.data()), arg.size()));
}

} // namespace

std::wstring ForwardedText(const wchar_t *commandLine)
{
    std::wstring text;
    int argc = 0;
    LPWSTR *argv = CommandLineToArgvW(commandLine, &argc);
    if (!argv)
        return text;
    std::wstring buffer(32768, L'\0');
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        if (arg.empty())
            continue;
        if (!passesUnchanged(arg)) {
            const DWORD n = GetFullPathNameW(arg.c_str(), 32768, buffer.data(), nullptr);
            // On success n leaves out the terminator, so 32767 is the longest path that fits; 0
            // (failure) or a larger n (the size needed) keeps the argument as typed.
            if (n >= 1 && n <= 32767)
                arg.assign(buffer.data(), n);
        }
        text += arg;
        text += L'\n';
    }
    LocalFree(argv);
    return text;
}

bool HasUnregisterSwitch(const wchar_t *commandLine)
{
    int argc = 0;
    // For an empty string CommandLineToArgvW would return the program's own path, hence the test
    // first.
    LPWSTR *argv = commandLine && *commandLine ? CommandLineToArgvW(commandLine, &argc) : nullptr;
    if (!argv)
        return false;
    bool found = false;
    for (int i = 1; i < argc && !found; ++i)
        found = std::wstring_view(argv[i]) == L"--unregister";
    LocalFree(argv);
    return found;
}

HandOff ForwardToRunningInstance(HANDLE mutex)
{
    const std::wstring text = ForwardedText(GetCommandLineW());
    const ULONGLONG deadline = GetTickCount64() + 15000;
    for (;;) {
        if (HWND receiver = FindWindowExW(HWND_MESSAGE, nullptr, instance::kReceiverClass, nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(receiver, &pid);
            // Must precede the send: the receiver raises its window while handling the message,
            // and Windows lets it only if this process passes on the right.
            AllowSetForegroundWindow(pid);
            COPYDATASTRUCT record{};
            record.dwData = instance::kRecordTag;
            // The size is in bytes: "a.mkv" and its newline are 6 characters, so 12.
            record.cbData = DWORD(text.size() * sizeof(wchar_t));
            record.lpData = text.empty() ? nullptr : const_cast<wchar_t *>(text.data());
            DWORD_PTR reply = 0;
            if (SendMessageTimeoutW(receiver, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record), SMTO_NORMAL,
                                    10000, &reply) != 0 &&
                reply == 1)
                return HandOff::Delivered;
        }
        // Free, or abandoned by an instance that ended: it is this start's now.
        if (mutex) {
            const DWORD taken = WaitForSingleObject(mutex, 0);
            if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED)
                return HandOff::Owner;
        }
        Sleep(50);
        // Tested only after an attempt, so one is always made; a send begun just before 15 s can
        // stretch the wait to about 25 s.
        if (GetTickCount64() >= deadline)
            return HandOff::Failed;
    }
}

bool WideToUtf8(const wchar_t *text, int length, std::string &out)
{
    out.clear();
    // The conversion returns 0 for no input as it does for an error, so empty text succeeds here.
    if (length == 0)
        return true;
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return false;
    out.resize(std::size_t(size));
    return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, out.data(), size, nullptr,
                               nullptr) == size;
}

std::vector<std::string> EntryArguments(const wchar_t *commandLine)
{
    std::vector<std::string> args;
    int argc = 0;
    LPWSTR *argv = CommandLineToArgvW(commandLine, &argc);
    if (!argv)
        return args;
    for (int i = 0; i < argc; ++i) {
        std::string utf8;
        if (!WideToUtf8(argv[i], int(wcslen(argv[i])), utf8))
            utf8.clear();
        args.push_back(std::move(utf8));
    }
    LocalFree(argv);
    return args;
}
