/*
 * Compares what the registry holds with what this installation expects and starts a registration
 * tool only when the two differ. Both registrations leave early for a Store path, ask the registry
 * through `reg query` and search the decoded output for the expected text. Processes are started
 * through the System passed in, so the same steps work with other folders or another runner.
 * Script text reaches the registry as a temporary file that is written, imported and deleted.
 * Nothing is remembered between calls.
 */
#include "registry_integration.h"

#include "association_script.h"
#include "store_install.h"

#include <windows.h>

namespace registry {

namespace {

constexpr unsigned long kChildTimeoutMs = 120000;
constexpr const wchar_t *kProviderClassKey =
    L"HKCU\\Software\\Classes\\CLSID\\{6B1C2E7A-4F3D-4C8B-9A5E-2D7F1A0C9B31}\\InprocServer32";

// Borrows the string's buffer without copying, so the wstring must outlive the view. The cast
// relies on wchar_t being 16 bits wide on Windows.
std::u16string_view u16(const std::wstring &text)
{
    return {reinterpret_cast<const char16_t *>(text.data()), text.size()};
}

std::wstring wide(std::u16string_view text)
{
    return {reinterpret_cast<const wchar_t *>(text.data()), text.size()};
}

// The result has no trailing separator: "C:\Apps\player.exe" gives "C:\Apps". A bare file name
// gives an empty folder, and joined() then returns just the name it is given.
std::wstring folderOf(const std::wstring &path)
{
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

std::wstring joined(const std::wstring &folder, std::wstring_view name)
{
    // A backslash is added only where one is missing: GetTempPathW returns a folder that ends with
    // one, folderOf() a folder that does not.
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/')
        path += L'\\';
    path += name;
    return path;
}

bool isFile(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The system's own case mapping, the same whatever the user's language.
std::wstring lowerCase(const std::wstring &text)
{
    if (text.empty())
        return text;
    std::wstring lower(text.size(), L'\0');
    const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, text.c_str(), int(text.size()),
                                lower.data(), int(lower.size()), nullptr, nullptr, 0);
    // A failed call returns 0, which cannot equal the size here, so the text then comes back
    // unchanged.
    return n == int(text.size()) ? lower : text;
}

// Console programs write to a pipe in the console's code page, which is the OEM one.
std::wstring decodeConsoleOutput(const std::string &bytes)
{
    if (bytes.empty())
        return {};
    // The first call only measures; the length is given explicitly, so no terminator is counted or
    // written.
    const int n = MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring text(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), int(bytes.size()), text.data(), n);
    return text;
}

// Last write time in whole milliseconds since 1970-01-01 UTC, rounded down.
std::optional<std::int64_t> modifiedMs(const std::wstring &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    const std::int64_t ticks = (std::int64_t(data.ftLastWriteTime.dwHighDateTime) << 32) |
                               data.ftLastWriteTime.dwLowDateTime; // 100 ns since 1601
    // The constant is the distance from 1601 to 1970 in the same 100 ns ticks.
    const std::int64_t since1970 = ticks - 116444736000000000LL;
    // Integer division truncates towards zero, so times before 1970 are rounded down by hand: -1
    // tick gives -((1 + 9999) / 10000) = -1, where plain division would give 0.
    return since1970 >= 0 ? since1970 / 10000 : -((-since1970 + 9999) / 10000);
}

std::optional<desktop::ChildResult> runTool(const System &system, const wchar_t *tool,
                                            const std::vector<std::wstring> &arguments)
{
    if (!system.run)
        return std::nullopt;
    // The system folder's own tool, never one found on the search path or in the working folder.
    return system.run(joined(system.systemFolder, tool), arguments);
}

std::wstring systemPath(UINT (*get)(LPWSTR, UINT))
{
    std::wstring path(MAX_PATH, L'\0');
    UINT n = get(path.data(), UINT(path.size()));
    // These functions return the length without the terminator on success, but the needed size
    // including it when the buffer is too small. A result that is not below the size therefore
    // means: grow to n and ask again.
    if (n >= path.size()) {
        path.resize(n);
        n = get(path.data(), UINT(path.size()));
    }
    // A failure (0), or a path that no longer fits at the second call, ends as an empty string.
    path.resize(n < path.size() ? n : 0);
    return path;
}

// GetTempPathW takes the size first; swapping the parameters gives it the signature systemPath()
// expects.
UINT tempPath(LPWSTR buffer, UINT size)
{
    return GetTempPathW(size, buffer);
}

std::wstring runningExecutable()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0)
            return {};
        // When the path is cut off, GetModuleFileNameW returns the buffer size and not the size
        // needed, so the buffer is doubled until the result is shorter than it.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

System currentSystem()
{
    System system;
    system.runningExecutable = runningExecutable();
    system.tempFolder = systemPath(&tempPath);
    system.systemFolder = systemPath(&GetSystemDirectoryW);
    system.run = [](const std::wstring &program, const std::vector<std::wstring> &arguments) {
        return desktop::runChild(program, arguments, kChildTimeoutMs);
    };
    return system;
}

std::wstring programPath(const System &system)
{
    const std::wstring beside = joined(folderOf(system.runningExecutable), L"kavro_player.exe");
    return isFile(beside) ? beside : system.runningExecutable;
}

void registerFileAssociations(const System &system, const std::wstring &lang)
{
    if (desktop::isStorePath(u16(system.runningExecutable)))
        return;
    const std::wstring exe = programPath(system);
    const std::optional<std::int64_t> modified = modifiedMs(exe);
    if (!modified)
        return;
    // Built from the program's folder, its modification time and the language. The folder is
    // lower-cased so that a different spelling of the same path gives the same stamp. The
    // temporaries behind the views live until the end of this statement, long enough for the call.
    const std::u16string stamp = assoc::stamp(u16(lowerCase(folderOf(exe))), *modified, u16(lang));
    const auto query =
        runTool(system, L"reg.exe",
                {L"query", L"HKCU\\" + wide(assoc::kProgramKey), L"/v", wide(assoc::kStampValue)});
    // Without a result from the tool nothing is known about the registry, so nothing is changed. A
    // result with a non-zero exit code is different: it goes on to the import.
    if (!query)
        return;
    // A substring search is enough, because `reg query` prints the value's name and type around
    // its data.
    if (query->exitCode == 0 && decodeConsoleOutput(query->output).find(wide(stamp)) != std::wstring::npos)
        return;
    const std::u16string script = assoc::registrationScript(u16(exe), u16(lang), stamp);
    if (script.empty())
        return;
    importScript(system, script, assoc::kRegisterFileName);
}

bool unregisterFileAssociations(const System &system)
{
    return importScript(system, assoc::removalScript(), assoc::kUnregisterFileName);
}

void registerThumbnails(const System &system)
{
    if (desktop::isStorePath(u16(system.runningExecutable)))
        return;
    const std::wstring provider = joined(folderOf(system.runningExecutable), L"kavro_thumbs.dll");
    if (!isFile(provider))
        return;
    // /ve asks for the key's default value, which for InprocServer32 is the path of the provider's
    // DLL.
    const auto query = runTool(system, L"reg.exe", {L"query", kProviderClassKey, L"/ve"});
    if (!query)
        return;
    // Both sides are lower-cased, since Windows paths that differ only in case name the same file.
    if (query->exitCode == 0 &&
        lowerCase(decodeConsoleOutput(query->output)).find(lowerCase(provider)) != std::wstring::npos)
        return;
    runTool(system, L"regsvr32.exe", {L"/s", provider});
}

bool importScript(const System &system, std::u16string_view script, std::u16string_view fileName)
{
    const std::wstring path = joined(system.tempFolder, wide(fileName));
    const std::string bytes = assoc::regFileBytes(script);
    bool written = false;
    // Share mode 0 keeps other programs from opening the file while it is written; CREATE_ALWAYS
    // replaces one left from an earlier run.
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD wrote = 0;
        written = WriteFile(file, bytes.data(), DWORD(bytes.size()), &wrote, nullptr) &&
                  wrote == bytes.size() && FlushFileBuffers(file);
        // The handle must be closed before the import, or the share mode would keep reg.exe from
        // reading the file.
        CloseHandle(file);
    }
    bool imported = false;
    // A script that was only partly written is never imported.
    if (written) {
        const auto result = runTool(system, L"reg.exe", {L"import", path});
        imported = result && result->exitCode == 0;
    }
    DeleteFileW(path.c_str());
    return imported;
}

} // namespace registry
