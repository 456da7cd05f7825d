// The Windows desktop integration under Wine, with Wine's own reg.exe and regsvr32.exe and the real
// kavro_thumbs.dll: the functions the program runs, with the program placed in a test folder and
// every process they start recorded. The registry is read back with the registry API.
// Argument: kavro_thumbs.dll from the build folder.
#include "association_script.h"
#include "media_extensions.h"
#include "registry_integration.h"
#include "wine_path.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

namespace {

// Both are set by main before the tests run: the DLL to copy beside the program, and a folder of
// this process that holds all files the tests create.
std::wstring g_provider;
std::wstring g_scratch;

// The COM class that kavro_thumbs.dll registers for itself. Like the other key constants it is
// relative to HKEY_CURRENT_USER, and it must stay equal to the class ID built into the DLL.
const std::wstring kClassKey = L"Software\\Classes\\CLSID\\{6B1C2E7A-4F3D-4C8B-9A5E-2D7F1A0C9B31}";
// Appended to an extension's key; the default value there names the class that supplies thumbnails
// for the type.
const std::wstring kThumbnailSlot = L"\\ShellEx\\{e357fccd-a995-4576-b01f-234630154e96}";
const std::wstring kProgId = L"Software\\Classes\\KAVRO.Player.Media";
const std::wstring kApp = L"Software\\Classes\\Applications\\kavro_player.exe";
// Holds the Capabilities subkey and the "Assoc" stamp, so deleting it removes both.
const std::wstring kProgram = L"Software\\KAVRO\\KAVRO PLAYER";
const std::wstring kFolderVerb = L"Software\\Classes\\Directory\\shell\\KavroPlayer";

std::string Utf8(const std::wstring &text)
{
    // The first call measures and the second fills. The length is passed explicitly, so no
    // terminating zero is counted; empty text makes the call return 0 and the result stays empty.
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Wide(std::string_view ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

// Used where two spellings of a Windows path should count as equal, because file names there
// ignore letter case.
std::wstring Lower(std::wstring text)
{
    for (auto &c : text)
        c = wchar_t(std::towlower(c));
    return text;
}

std::wstring ExtKey(std::string_view ext)
{
    return L"Software\\Classes\\." + Wide(ext);
}

std::wstring VerbKey(std::string_view ext)
{
    return L"Software\\Classes\\SystemFileAssociations\\." + Wide(ext) + L"\\shell\\KavroPlayer";
}

// Any failure to open counts as absent, so a key that exists but can't be read would also give
// false.
bool KeyExists(const std::wstring &key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

// `text` is filled for REG_SZ alone, while `type` and `bytes` are set for any value found. This
// tells an empty string from an absent value, and a REG_NONE value with no data from both.
struct Value
{
    bool exists = false;
    DWORD type = 0;
    std::wstring text;
    DWORD bytes = 0;
};

// A null name reads the key's default value, the one written as "@" in a script.
Value Read(const std::wstring &key, const wchar_t *name)
{
    Value value;
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    // Asks for type and size without a buffer, so the data can be read in one go afterwards.
    if (RegQueryValueExW(handle, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.exists = true;
        value.bytes = size;
        // The registry may hold a string without its terminating zero. The zeroed extra character
        // ends it in that case, so reading it as a C string stays inside the buffer.
        std::vector<BYTE> data(size + sizeof(wchar_t), 0);
        RegQueryValueExW(handle, name, nullptr, nullptr, data.data(), &size);
        if (value.type == REG_SZ)
            value.text = reinterpret_cast<const wchar_t *>(data.data());
    }
    RegCloseKey(handle);
    return value;
}

std::wstring Text(const std::wstring &key, const wchar_t *name)
{
    const Value value = Read(key, name);
    // A marker instead of an empty string, so that an absent value or one of another type can't
    // pass for an empty text.
    return value.exists && value.type == REG_SZ ? value.text : L"<missing>";
}

// Creates the key if needed. The size is in bytes and includes the terminating zero: "yes" takes
// (3 + 1) * 2 = 8. A failed ASSERT leaves this helper but not the test that called it.
void SetText(const std::wstring &key, const wchar_t *name, const std::wstring &text)
{
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, text.c_str(),
                              DWORD((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

bool IsFile(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A folder that doesn't exist gives the same empty list as an empty one, so a check for "no files
// left" means something only for a folder known to exist.
std::vector<std::wstring> FolderEntries(const std::wstring &folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        // wcscmp returns 0 for equal strings, so this keeps names that are neither "." nor "..".
        if (wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L".."))
            names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

void RemoveTree(const std::wstring &folder)
{
    // The list is complete and its search handle closed before anything is deleted. Contents go
    // first because RemoveDirectoryW refuses a folder that isn't empty.
    for (const std::wstring &name : FolderEntries(folder)) {
        const std::wstring path = folder + L"\\" + name;
        if (IsFile(path))
            DeleteFileW(path.c_str());
        else
            RemoveTree(path);
    }
    RemoveDirectoryW(folder.c_str());
}

void MakeFolders(const std::wstring &path)
{
    // Starts at 3 to step over the drive root, so the path must be absolute with a drive letter.
    // For "C:\a\b" it creates "C:\a" at i = 4 and "C:\a\b" at i = 6. A folder that already exists
    // makes the call fail, which is ignored.
    for (std::size_t i = 3; i <= path.size(); ++i)
        if (i == path.size() || path[i] == L'\\')
            CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
}

// Writes a stand-in program file with the given modification time (100 ns units since 1601).
void PlaceProgram(const std::wstring &path, ULONGLONG time)
{
    // CREATE_ALWAYS replaces an existing file, which lets a test imitate an update by placing the
    // program again with another time.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD wrote = 0;
    WriteFile(file, "MZ", 2, &wrote, nullptr);
    // FILETIME holds the 64-bit time as two 32-bit halves, the low one first.
    FILETIME stamp{DWORD(time & 0xFFFFFFFF), DWORD(time >> 32)};
    // Set after the write, since writing would move the modification time to the present.
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &stamp));
    CloseHandle(file);
}

// 2023-11-14 22:13:20.123 UTC, and the same in milliseconds since 1970.
constexpr ULONGLONG kTime = 133444736001230000ULL;
// FILETIME counts from 1601 and the stamp from 1970, which is 116444736000000000 units later:
// (133444736001230000 - 116444736000000000) / 10000 = 1700000000123.
constexpr long long kTimeMs = 1700000000123LL;

class DesktopRegistry : public ::testing::Test
{
protected:
    // The order matters: the paths must exist before the system is built on them, and Clean starts
    // reg.exe through the recorder, so the log is emptied last. Cleaning here as well as in
    // TearDown clears what an aborted run left in the registry.
    void SetUp() override
    {
        // Spaces and a non-ASCII letter, so the path has to survive quoting, the UTF-16 script and
        // the registry unchanged.
        m_folder = g_scratch + L"\\Programmes KAVRO é";
        m_temp = g_scratch + L"\\temp";
        MakeFolders(m_folder);
        MakeFolders(m_temp);
        m_exe = m_folder + L"\\kavro_player.exe";
        PlaceProgram(m_exe, kTime);
        // registerThumbnails looks for the DLL beside the program; a copy also lets a test delete
        // it without touching the build folder.
        ASSERT_TRUE(CopyFileW(g_provider.c_str(), (m_folder + L"\\kavro_thumbs.dll").c_str(), FALSE));
        m_system = SystemAt(m_exe);
        Clean();
        m_started.clear();
    }
    void TearDown() override { Clean(); }

    void Clean()
    {
        // The program's own removal takes the associations away; the calls below delete what it
        // leaves on purpose or what the tests planted. Results are ignored, because on a clean
        // registry there is nothing to delete.
        registry::unregisterFileAssociations(SystemAt(m_exe));
        RegDeleteTreeW(HKEY_CURRENT_USER, kClassKey.c_str());
        for (const wchar_t *key : {L"Software\\KAVRO", L"Software\\Classes\\.mkv", L"Software\\Classes\\.mp3",
                                   L"Software\\Classes\\SystemFileAssociations\\.mkv"})
            RegDeleteTreeW(HKEY_CURRENT_USER, key);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\RegisteredApplications", L"Other Player");
    }

    // The program's own system, with the program in `exe` and every started process recorded as
    // "<tool> <first argument>".
    registry::System SystemAt(const std::wstring &exe)
    {
        registry::System system = registry::currentSystem();
        system.runningExecutable = exe;
        system.tempFolder = m_temp;
        // Copied before `run` is replaced; otherwise the recorder would call itself.
        auto real = system.run;
        // `real` is captured by value, so the returned system can be copied freely. `this` is
        // captured too, so that system must not be used after the fixture is gone.
        system.run = [this, real](const std::wstring &program, const std::vector<std::wstring> &arguments) {
            // Without a backslash find_last_of gives npos, and npos + 1 is 0, so a bare tool name
            // is kept whole.
            const std::wstring tool = program.substr(program.find_last_of(L'\\') + 1);
            // Recorded before the start is attempted, so a tool that fails to start appears in the
            // log as well.
            m_started.push_back(Lower(tool) + L" " + (arguments.empty() ? L"" : arguments.front()));
            return real(program, arguments);
        };
        return system;
    }

    // Hands the log over and empties it, so a call reports just the processes started since the
    // call before.
    std::vector<std::wstring> Started()
    {
        std::vector<std::wstring> started;
        started.swap(m_started);
        return started;
    }

    std::wstring m_folder, m_temp, m_exe;
    registry::System m_system;
    std::vector<std::wstring> m_started;
};

using Log = std::vector<std::wstring>;

TEST_F(DesktopRegistry, RegistrationWritesEveryKeyWithThePathsAsTheyAre)
{
    ASSERT_EQ(registry::programPath(m_system), m_exe);
    registry::registerFileAssociations(m_system, L"en");
    // The query looks for the stored stamp; finding none, the registration goes on to the import.
    EXPECT_EQ(Started(), (Log{L"reg.exe query", L"reg.exe import"}));
    EXPECT_TRUE(FolderEntries(m_temp).empty()) << "the script file is deleted after the import";

    // The program's path and %1 are quoted separately, so spaces in either one don't split the
    // command.
    const std::wstring open = L"\"" + m_exe + L"\" \"%1\"";
    const std::wstring add = L"\"" + m_exe + L"\" --add \"%1\"";
    const std::wstring icon = L"\"" + m_exe + L"\",0";
    EXPECT_EQ(Text(kProgId, nullptr), L"Media file (KAVRO PLAYER)");
    EXPECT_EQ(Text(kProgId, L"FriendlyTypeName"), L"Media file (KAVRO PLAYER)");
    EXPECT_EQ(Text(kProgId + L"\\DefaultIcon", nullptr), icon);
    EXPECT_EQ(Text(kProgId + L"\\shell", nullptr), L"open");
    EXPECT_EQ(Text(kProgId + L"\\shell\\open", nullptr), L"Play with KAVRO PLAYER");
    EXPECT_EQ(Text(kProgId + L"\\shell\\open", L"Icon"), icon);
    EXPECT_EQ(Text(kProgId + L"\\shell\\open", L"MultiSelectModel"), L"Player");
    EXPECT_EQ(Text(kProgId + L"\\shell\\open\\command", nullptr), open);
    EXPECT_EQ(Text(kApp, L"FriendlyAppName"), L"KAVRO PLAYER");
    EXPECT_EQ(Text(kApp + L"\\shell\\open", L"MultiSelectModel"), L"Player");
    EXPECT_EQ(Text(kApp + L"\\shell\\open\\command", nullptr), open);
    EXPECT_EQ(Text(kProgram + L"\\Capabilities", L"ApplicationName"), L"KAVRO PLAYER");
    EXPECT_EQ(Text(kProgram + L"\\Capabilities", L"ApplicationDescription"), L"KAVRO PLAYER");
    EXPECT_EQ(Text(kProgram + L"\\Capabilities", L"ApplicationIcon"), icon);
    EXPECT_EQ(Text(L"Software\\RegisteredApplications", L"KAVRO PLAYER"),
              L"Software\\KAVRO\\KAVRO PLAYER\\Capabilities");
    EXPECT_EQ(Text(kFolderVerb, nullptr), L"Play with KAVRO PLAYER");
    EXPECT_EQ(Text(kFolderVerb, L"Icon"), icon);
    EXPECT_EQ(Text(kFolderVerb + L"\\command", nullptr), open) << "a folder is played, not added";
    // The folder part is in lower case and has neither the program's file name nor a trailing
    // backslash.
    EXPECT_EQ(Text(kProgram, L"Assoc"), Lower(m_folder) + L"|" + std::to_wstring(kTimeMs) + L"|en");

    for (std::string_view ext : media::kAssociatedExtensions) {
        const std::wstring dotted = L"." + Wide(ext);
        SCOPED_TRACE(Utf8(dotted));
        const Value supported = Read(kApp + L"\\SupportedTypes", dotted.c_str());
        EXPECT_TRUE(supported.exists && supported.type == REG_SZ && supported.text.empty());
        EXPECT_EQ(Text(kProgram + L"\\Capabilities\\FileAssociations", dotted.c_str()),
                  L"KAVRO.Player.Media");
        const Value progId = Read(ExtKey(ext) + L"\\OpenWithProgids", L"KAVRO.Player.Media");
        EXPECT_TRUE(progId.exists);
        // This is how the script's hex(0): arrives in the registry.
        EXPECT_EQ(progId.type, DWORD(REG_NONE));
        EXPECT_EQ(progId.bytes, 0u);
        EXPECT_EQ(Text(VerbKey(ext), nullptr), L"Add to KAVRO PLAYER playlist");
        EXPECT_EQ(Text(VerbKey(ext), L"Icon"), icon);
        EXPECT_EQ(Text(VerbKey(ext), L"MultiSelectModel"), L"Player");
        EXPECT_EQ(Text(VerbKey(ext) + L"\\command", nullptr), add);
    }
    // Only the listed types.
    EXPECT_FALSE(KeyExists(VerbKey("srt")));
    EXPECT_FALSE(Read(kApp + L"\\SupportedTypes", L".srt").exists);
}

TEST_F(DesktopRegistry, TheStampDecidesWhetherTheScriptIsImportedAgain)
{
    // The steps of this test build on one another: each call is judged against the stamp the
    // earlier ones left in the registry.
    registry::registerFileAssociations(m_system, L"en");
    EXPECT_EQ(Started(), (Log{L"reg.exe query", L"reg.exe import"}));

    registry::registerFileAssociations(m_system, L"en");
    EXPECT_EQ(Started(), Log{L"reg.exe query"}) << "same folder, file time and language: only the query";

    registry::registerFileAssociations(m_system, L"fr");
    EXPECT_EQ(Started(), (Log{L"reg.exe query", L"reg.exe import"}));
    EXPECT_EQ(Text(kProgId, nullptr), L"Fichier multimédia (KAVRO PLAYER)");
    EXPECT_EQ(Text(kProgId + L"\\shell\\open", nullptr), L"Lire avec KAVRO PLAYER");
    EXPECT_EQ(Text(VerbKey("mkv"), nullptr), L"Ajouter à la liste KAVRO PLAYER");
    EXPECT_EQ(Text(kFolderVerb, nullptr), L"Lire avec KAVRO PLAYER");
    EXPECT_EQ(Text(kProgram, L"Assoc"), Lower(m_folder) + L"|" + std::to_wstring(kTimeMs) + L"|fr");

    registry::registerFileAssociations(m_system, L"fr");
    EXPECT_EQ(Started(), Log{L"reg.exe query"});

    // A new program file (an update): imported again.
    PlaceProgram(m_exe, kTime + 10000);
    // 10000 units of 100 ns are one millisecond, the smallest change the stamp can show.
    registry::registerFileAssociations(m_system, L"fr");
    EXPECT_EQ(Started(), (Log{L"reg.exe query", L"reg.exe import"}));
    EXPECT_EQ(Text(kProgram, L"Assoc"), Lower(m_folder) + L"|" + std::to_wstring(kTimeMs + 1) + L"|fr");

    // The program moved to another folder: imported again, with the new paths.
    const std::wstring moved = g_scratch + L"\\Moved (2) & co";
    // Parentheses and an ampersand mean something to a command shell, so the path would suffer if
    // one took part on the way.
    MakeFolders(moved);
    PlaceProgram(moved + L"\\kavro_player.exe", kTime);
    registry::registerFileAssociations(SystemAt(moved + L"\\kavro_player.exe"), L"fr");
    EXPECT_EQ(Started(), (Log{L"reg.exe query", L"reg.exe import"}));
    EXPECT_EQ(Text(kProgId + L"\\shell\\open\\command", nullptr),
              L"\"" + moved + L"\\kavro_player.exe\" \"%1\"");
}

TEST_F(DesktopRegistry, TheProgramStartedIsKavroPlayerBesideTheRunningExecutable)
{
    // Another executable of the folder running (an updater, say) still registers kavro_player.exe.
    const registry::System other = SystemAt(m_folder + L"\\other.exe");
    // other.exe is never created: the choice depends on the running program's folder and on
    // whether kavro_player.exe exists in it.
    EXPECT_EQ(registry::programPath(other), m_exe);
    registry::registerFileAssociations(other, L"en");
    EXPECT_EQ(Text(kProgId + L"\\shell\\open\\command", nullptr), L"\"" + m_exe + L"\" \"%1\"");

    // Without kavro_player.exe beside it, the running executable itself.
    const std::wstring alone = g_scratch + L"\\alone";
    MakeFolders(alone);
    PlaceProgram(alone + L"\\player.exe", kTime);
    EXPECT_EQ(registry::programPath(SystemAt(alone + L"\\player.exe")), alone + L"\\player.exe");
}

TEST_F(DesktopRegistry, UnregisteringRemovesExactlyWhatWasRegistered)
{
    // Entries of other programs, and the thumbnail provider's registration, around ours.
    registry::registerThumbnails(m_system);
    // Shows that regsvr32 really loaded the DLL and registered it, without which the checks at the
    // end would prove nothing.
    ASSERT_TRUE(KeyExists(kClassKey + L"\\InprocServer32"));
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Classes\\.mkv\\OpenWithProgids", L"Other.mkv",
                              REG_NONE, nullptr, 0),
              ERROR_SUCCESS);
    SetText(L"Software\\Classes\\SystemFileAssociations\\.mkv\\shell\\Other\\command", nullptr, L"other.exe");
    SetText(L"Software\\RegisteredApplications", L"Other Player", L"Software\\Other\\Capabilities");
    // A neighbour of our own key under the same parent, to show that the removal stops at "KAVRO
    // PLAYER".
    SetText(L"Software\\KAVRO\\Other", L"Keep", L"yes");
    registry::registerFileAssociations(m_system, L"en");
    ASSERT_TRUE(KeyExists(kProgId));
    // Drops the processes of the preparation, so the next log holds the removal alone.
    Started();

    EXPECT_TRUE(registry::unregisterFileAssociations(m_system));
    // No query comes first: the removal runs whatever the stamp says.
    EXPECT_EQ(Started(), Log{L"reg.exe import"});
    EXPECT_TRUE(FolderEntries(m_temp).empty());

    for (const std::wstring &key : {kProgId, kApp, kProgram, kFolderVerb})
        EXPECT_FALSE(KeyExists(key)) << Utf8(key);
    EXPECT_FALSE(Read(L"Software\\RegisteredApplications", L"KAVRO PLAYER").exists);
    for (std::string_view ext : media::kAssociatedExtensions) {
        SCOPED_TRACE(std::string(ext));
        EXPECT_FALSE(KeyExists(VerbKey(ext)));
        EXPECT_FALSE(Read(ExtKey(ext) + L"\\OpenWithProgids", L"KAVRO.Player.Media").exists);
        // The removal deletes the ProgID value inside OpenWithProgids and leaves the extension's
        // key, which other programs may use.
        EXPECT_TRUE(KeyExists(ExtKey(ext))) << "the extension key stays";
    }

    EXPECT_TRUE(KeyExists(L"Software\\KAVRO"));
    EXPECT_EQ(Text(L"Software\\KAVRO\\Other", L"Keep"), L"yes");
    EXPECT_TRUE(Read(L"Software\\Classes\\.mkv\\OpenWithProgids", L"Other.mkv").exists);
    EXPECT_EQ(Text(L"Software\\Classes\\SystemFileAssociations\\.mkv\\shell\\Other\\command", nullptr),
              L"other.exe");
    EXPECT_EQ(Text(L"Software\\RegisteredApplications", L"Other Player"), L"Software\\Other\\Capabilities");
    // Compared in lower case, since the DLL may record its path with other letter case than the
    // test built it with.
    EXPECT_EQ(Lower(Text(kClassKey + L"\\InprocServer32", nullptr)), Lower(m_folder + L"\\kavro_thumbs.dll"))
        << "the thumbnail provider stays registered";
    EXPECT_EQ(Text(ExtKey("mkv") + kThumbnailSlot, nullptr), L"{6B1C2E7A-4F3D-4C8B-9A5E-2D7F1A0C9B31}");

    // A second removal, with nothing left to remove, still succeeds.
    EXPECT_TRUE(registry::unregisterFileAssociations(m_system));
}

TEST_F(DesktopRegistry, StoreInstallationStartsNoProcess)
{
    const std::wstring store = g_scratch + L"\\Program Files\\WindowsApps\\Kavro_1.0.6_x64__abc";
    MakeFolders(store);
    PlaceProgram(store + L"\\kavro_player.exe", kTime);
    // With the DLL in place, its absence can't be the reason that regsvr32 isn't started.
    ASSERT_TRUE(CopyFileW(g_provider.c_str(), (store + L"\\kavro_thumbs.dll").c_str(), FALSE));
    const registry::System system = SystemAt(store + L"\\kavro_player.exe");

    registry::registerFileAssociations(system, L"en");
    registry::registerThumbnails(system);
    // One log for both calls: neither of them gets as far as a query.
    EXPECT_EQ(Started(), Log{});
    EXPECT_FALSE(KeyExists(kProgram));
    EXPECT_FALSE(KeyExists(kClassKey));

    // The removal does not look at the installation kind.
    EXPECT_TRUE(registry::unregisterFileAssociations(system));
    EXPECT_EQ(Started(), Log{L"reg.exe import"});
}

TEST_F(DesktopRegistry, ThumbnailProviderIsRegisteredWhenTheRegistryNamesAnotherFile)
{
    const std::wstring provider = m_folder + L"\\kavro_thumbs.dll";

    // Nothing registered: regsvr32 on the provider beside the program.
    registry::registerThumbnails(m_system);
    // The query reads the registered DLL path; it finds none, so regsvr32 follows, with /s to keep
    // it from showing a message box.
    EXPECT_EQ(Started(), (Log{L"reg.exe query", L"regsvr32.exe /s"}));
    EXPECT_EQ(Lower(Text(kClassKey + L"\\InprocServer32", nullptr)), Lower(provider));

    // The same file: only the query.
    registry::registerThumbnails(m_system);
    EXPECT_EQ(Started(), Log{L"reg.exe query"});

    // The same file in other letter case is the same file.
    std::wstring upper = provider;
    for (auto &c : upper)
        c = wchar_t(std::towupper(c));
    SetText(kClassKey + L"\\InprocServer32", nullptr, upper);
    registry::registerThumbnails(m_system);
    EXPECT_EQ(Started(), Log{L"reg.exe query"});
    // Still in capitals, so the value was compared and not written again.
    EXPECT_EQ(Text(kClassKey + L"\\InprocServer32", nullptr), upper);

    // An older installation's file: registered again, with the new path.
    SetText(kClassKey + L"\\InprocServer32", nullptr, L"C:\\Old Kavro\\kavro_thumbs.dll");
    registry::registerThumbnails(m_system);
    EXPECT_EQ(Started(), (Log{L"reg.exe query", L"regsvr32.exe /s"}));
    EXPECT_EQ(Lower(Text(kClassKey + L"\\InprocServer32", nullptr)), Lower(provider));
}

TEST_F(DesktopRegistry, WithoutTheProviderFileNothingStarts)
{
    // Deletes the fixture's copy; SetUp puts a new one in place for the next test.
    ASSERT_TRUE(DeleteFileW((m_folder + L"\\kavro_thumbs.dll").c_str()));
    registry::registerThumbnails(m_system);
    EXPECT_EQ(Started(), Log{});
    EXPECT_FALSE(KeyExists(kClassKey));
}

TEST_F(DesktopRegistry, FailuresAreSilentAndLeaveNoScriptBehind)
{
    // A temporary folder that cannot be written: nothing is imported, nothing is reported.
    registry::System noTemp = m_system;
    // Not even the parent folder exists, so the script file can't be created.
    noTemp.tempFolder = g_scratch + L"\\missing\\folder";
    registry::registerFileAssociations(noTemp, L"en");
    // The query needs no file and still runs; the import is skipped once the script can't be
    // written. The removal below, which has to write a script too, tells its caller by returning
    // false.
    EXPECT_EQ(Started(), Log{L"reg.exe query"});
    EXPECT_FALSE(KeyExists(kProgId));
    EXPECT_FALSE(registry::unregisterFileAssociations(noTemp));

    // A program file whose time cannot be read: not even the query.
    registry::registerFileAssociations(SystemAt(g_scratch + L"\\nowhere\\kavro_player.exe"), L"en");
    EXPECT_EQ(Started(), Log{});

    // A tool that cannot be started.
    registry::System noTools = m_system;
    // The tools are looked up in this folder, so reg.exe isn't found there.
    noTools.systemFolder = g_scratch + L"\\no-system";
    registry::registerFileAssociations(noTools, L"en");
    registry::registerThumbnails(noTools);
    // One attempt from each call. A query that can't start ends the work there and isn't taken to
    // mean "nothing registered", which would have led to an import or to regsvr32.
    EXPECT_EQ(Started(), (Log{L"reg.exe query", L"reg.exe query"}));
    EXPECT_FALSE(KeyExists(kProgId));
    EXPECT_FALSE(KeyExists(kClassKey));
}

TEST(ChildProcess, ArgumentsReachTheProgramUnchanged)
{
    // Quoting as the C runtime reads it back.
    struct Case
    {
        std::wstring in, quoted;
    } cases[] = {
        {L"plain", L"plain"},
        {L"", L"\"\""},
        {L"two words", L"\"two words\""},
        {L"C:\\dir with space\\", L"\"C:\\dir with space\\\\\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""},
        {L"C:\\no\\space", L"C:\\no\\space"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(desktop::quoteArgument(c.in), c.quoted) << Utf8(c.in);

    // A value name with spaces and quotes written and read back through reg itself.
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring reg = std::wstring(system) + L"\\reg.exe";
    // The value ends in a backslash and contains a space, so badly quoted it would swallow the
    // closing quote and the /f after it. /f overwrites without asking, so no prompt waits for an
    // answer.
    const auto added = desktop::runChild(reg,
                                         {L"add", L"HKCU\\Software\\KAVRO\\Args Test", L"/v",
                                          L"a \"quoted\" name", L"/d", L"C:\\x y\\", L"/f"},
                                         60000);
    // An empty result means that the program didn't run to a result; a tool that ran and failed is
    // told by its exit code instead.
    ASSERT_TRUE(added);
    EXPECT_EQ(added->exitCode, 0u) << added->output;
    EXPECT_EQ(Text(L"Software\\KAVRO\\Args Test", L"a \"quoted\" name"), L"C:\\x y\\");
    const auto queried = desktop::runChild(reg, {L"query", L"HKCU\\Software\\KAVRO\\Args Test"}, 60000);
    ASSERT_TRUE(queried);
    EXPECT_EQ(queried->exitCode, 0u);
    EXPECT_NE(queried->output.find("C:\\x y\\"), std::string::npos) << queried->output;
    // This test has no fixture to clean up after it, so it deletes its key itself.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KAVRO");

    // A program that does not exist is not started.
    EXPECT_FALSE(desktop::runChild(std::wstring(system) + L"\\no-such-tool.exe", {}, 1000));
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Checked after InitGoogleTest, which takes its own flags out of argv, so argv[1] is the DLL's
    // path even when gtest options are given.
    if (argc < 2) {
        std::fprintf(stderr, "usage: desktop_registry_test KAVRO_THUMBS_DLL\n");
        return 2;
    }
    g_provider = winePath(argv[1]);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW returns a path that ends in a backslash, so the name can follow directly. The
    // process ID keeps the files of two runs apart.
    g_scratch = std::wstring(temp) + L"kavro-desktop-test-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(g_scratch.c_str(), nullptr);
    // The result is kept so that the scratch folder can be removed before it is returned as the
    // exit code.
    const int result = RUN_ALL_TESTS();
    RemoveTree(g_scratch);
    return result;
}
