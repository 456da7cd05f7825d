#include "child_process.h"

#include <windows.h>

#include <memory>

namespace desktop {

namespace {

struct HandleCloser
{
    void operator()(HANDLE h) const
    {
        if (h && h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct AttributeListDeleter
{
    void operator()(LPPROC_THREAD_ATTRIBUTE_LIST list) const
    {
        DeleteProcThreadAttributeList(list);
        HeapFree(GetProcessHeap(), 0, list);
    }
};
using AttributeList = std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, AttributeListDeleter>;

// An attribute list that lets the child inherit exactly these handles and no other inheritable
// handle the program may hold at that moment.
AttributeList inheritOnly(HANDLE *handles, std::size_t count)
{
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    auto *raw = static_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(HeapAlloc(GetProcessHeap(), 0, size));
    if (!raw)
        return nullptr;
    if (!InitializeProcThreadAttributeList(raw, 1, 0, &size)) {
        HeapFree(GetProcessHeap(), 0, raw);
        return nullptr;
    }
    AttributeList list(raw);
    if (!UpdateProcThreadAttribute(raw, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles, count * sizeof(HANDLE),
                                   nullptr, nullptr))
        return nullptr;
    return list;
}

struct Reader
{
    HANDLE pipe;
    std::string output;

    static DWORD WINAPI run(void *self)
    {
        auto *reader = static_cast<Reader *>(self);
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(reader->pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
            reader->output.append(buffer, got);
        return 0;
    }
};

} // namespace

std::wstring quoteArgument(const std::wstring &argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double only before a quote: the one in the text, or the closing one.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

std::optional<ChildResult> runChild(const std::wstring &program, const std::vector<std::wstring> &arguments,
                                    unsigned long timeoutMs)
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readRaw = nullptr, writeRaw = nullptr;
    if (!CreatePipe(&readRaw, &writeRaw, &inheritable, 0))
        return std::nullopt;
    Handle readEnd(readRaw), writeEnd(writeRaw);
    SetHandleInformation(readRaw, HANDLE_FLAG_INHERIT, 0); // only the child's end is inherited
    Handle nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inheritable, OPEN_EXISTING, 0, nullptr));
    if (nul.get() == INVALID_HANDLE_VALUE)
        return std::nullopt;

    HANDLE inherited[] = {nul.get(), writeEnd.get()};
    AttributeList attributes = inheritOnly(inherited, 2);
    if (!attributes)
        return std::nullopt;

    std::wstring commandLine = quoteArgument(program);
    for (const std::wstring &argument : arguments)
        commandLine += L" " + quoteArgument(argument);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nul.get();
    startup.StartupInfo.hStdOutput = writeEnd.get();
    startup.StartupInfo.hStdError = nul.get();
    startup.lpAttributeList = attributes.get();
    PROCESS_INFORMATION info{};
    // CREATE_NO_WINDOW: the console program gets a console without a window.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                        nullptr, &startup.StartupInfo, &info))
        return std::nullopt;
    Handle process(info.hProcess);
    CloseHandle(info.hThread);
    // Our copy of the write end must go, or reading never sees the end of the output.
    writeEnd.reset();
    nul.reset();

    // Read on a thread of its own, so a child that never ends cannot hold this one past the limit.
    Reader reader{readEnd.get(), {}};
    Handle thread(CreateThread(nullptr, 0, &Reader::run, &reader, 0, nullptr));
    if (!thread) {
        TerminateProcess(process.get(), 1);
        return std::nullopt;
    }
    const bool ended = WaitForSingleObject(process.get(), timeoutMs) == WAIT_OBJECT_0;
    if (!ended) {
        TerminateProcess(process.get(), 1);
        WaitForSingleObject(process.get(), INFINITE);
    }
    // The output ends when every copy of the write end is closed; a read left waiting on a copy
    // that something the child started still holds is cancelled.
    if (WaitForSingleObject(thread.get(), 5000) != WAIT_OBJECT_0) {
        CancelSynchronousIo(thread.get());
        WaitForSingleObject(thread.get(), INFINITE);
    }
    ChildResult result;
    result.output = std::move(reader.output);
    if (!ended || !GetExitCodeProcess(process.get(), &result.exitCode))
        return std::nullopt;
    return result;
}

} // namespace desktop
