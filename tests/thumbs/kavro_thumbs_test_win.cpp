// kavro_thumbs.dll under Wine, through its exports only, as Explorer and regsvr32 use it.
// Arguments: the provider in the build folder (no libmpv beside it), the test layout folder (copies
// beside the libmpv stand-in and beside an incomplete one), and the folder of generated inputs.

#include "media_extensions.h"
#include "test_stream_win.h"
#include "wine_path.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>
#include <propsys.h>
#include <shlwapi.h>
#include <thumbcache.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace {

// The class ID the tests pass to DllGetClassObject. kClassIdText below must spell the same value,
// because the registry tests compare text and not the binary form.
constexpr CLSID kClassId = {0x6b1c2e7a, 0x4f3d, 0x4c8b, {0x9a, 0x5e, 0x2d, 0x7f, 0x1a, 0x0c, 0x9b, 0x31}};
// Differs from kClassId in the last byte alone, 0x32 instead of 0x31, so a lookup that compared
// only part of the ID would be caught accepting it.
constexpr CLSID kOtherClassId = {
    0x6b1c2e7a, 0x4f3d, 0x4c8b, {0x9a, 0x5e, 0x2d, 0x7f, 0x1a, 0x0c, 0x9b, 0x32}};
// The registry form: braces and upper-case hex digits. The tests compare it with EXPECT_EQ, which
// is case-sensitive, so the provider has to write exactly this spelling.
const std::wstring kClassIdText = L"{6B1C2E7A-4F3D-4C8B-9A5E-2D7F1A0C9B31}";
// Relative to HKEY_CURRENT_USER. Globals of one source file are initialised from top to bottom, so
// kClassIdText has to stay above this line.
const std::wstring kClassKey = L"Software\\Classes\\CLSID\\" + kClassIdText;
// The subkey of ShellEx that holds the handler; HandlerKey appends it to each extension's path.
const std::wstring kSlot = L"{e357fccd-a995-4576-b01f-234630154e96}";

// These four paths are filled in by main before RUN_ALL_TESTS and only read afterwards. A
// namespace-scope object that used them in its initialiser would see empty strings.
std::wstring g_bareProvider;
std::wstring g_layout;
std::wstring g_data;
std::wstring g_scratch;

// Asks for the length first, then converts. The explicit source length keeps a terminating null
// out of the result. Bytes and characters differ: a single U+00E9 gives length 2. Empty text makes
// both calls return 0 and yields an empty string.
std::string Utf8(const std::wstring &text)
{
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), length, nullptr, nullptr);
    return result;
}

// Binary mode keeps the bytes as stored, which the size and hash comparisons depend on. A file
// that cannot be opened gives an empty string, the same as an empty file; Extract relies on this
// when no record was written. Inside this namespace the name hides the Win32 function.
std::string ReadFile(const std::wstring &path)
{
    std::string bytes;
    if (FILE *file = _wfopen(path.c_str(), L"rb")) {
        char buffer[65536];
        size_t n;
        // fread returns 0 at the end of the file or on an error, and a short last block is
        // appended with its real length n.
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

// XOR first, then multiply, wrapping modulo 2^64. The result is compared as decimal text with the
// "content" line of the record, so both sides have to use this same order.
uint64_t Fnv1a(const std::string &bytes)
{
    uint64_t hash = 14695981039346656037ull;
    // Read as unsigned char: a signed byte of 0x80 or more would be sign-extended and flip the
    // upper bits of the hash.
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// An empty value removes the variable instead of setting it to nothing, so tests pass L"" to say
// "not set". The change holds for the whole process, including the provider loaded into it, until
// another call replaces it.
void SetEnv(const wchar_t *name, const std::wstring &value)
{
    SetEnvironmentVariableW(name, value.empty() ? nullptr : value.c_str());
}

// A folder that does not exist gives the same empty list as an empty folder.
std::vector<std::wstring> FolderEntries(const std::wstring &folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = entry.cFileName;
        // The search reports these two entries even for an empty folder; without this filter the
        // leftover check in Extract would fail each time.
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

// One copy of the provider, loaded once and kept like Explorer keeps it.
struct Server
{
    // Null after LoadServer means the load failed. The function pointers below are then null too,
    // which is why the first test asserts the module before it uses them.
    HMODULE module = nullptr;
    HRESULT(STDAPICALLTYPE *getClassObject)(REFCLSID, REFIID, void **) = nullptr;
    HRESULT(STDAPICALLTYPE *canUnloadNow)() = nullptr;

    // Returns one reference, owned by the caller's ComPtr. EXPECT is used because ASSERT can only
    // return from a void function; on failure the result is a null pointer.
    ComPtr<IClassFactory> Factory() const
    {
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(getClassObject(kClassId, IID_PPV_ARGS(factory.GetAddressOf())), S_OK);
        return factory;
    }

    // The temporary factory lives to the end of the CreateInstance expression and is then
    // released; the provider does not need it afterwards.
    ComPtr<IInitializeWithStream> NewProvider() const
    {
        ComPtr<IInitializeWithStream> provider;
        EXPECT_EQ(Factory()->CreateInstance(nullptr, IID_PPV_ARGS(provider.GetAddressOf())), S_OK);
        return provider;
    }
};

// Loads each path once and never frees it, so the function pointers stay valid to the end of the
// program. The provider's object and lock counts therefore carry over from test to test: one that
// leaked a reference would make later DllCanUnloadNow checks fail. References into a std::map
// survive later insertions, so the returned Server can be kept.
const Server &LoadServer(const std::wstring &path)
{
    static std::map<std::wstring, Server> servers;
    // Creates an empty entry on first use. When loading fails the entry keeps its null module, and
    // the next call for that path tries again.
    Server &server = servers[path];
    if (!server.module) {
        server.module = LoadLibraryW(path.c_str());
        if (server.module) {
            // GetProcAddress returns a generic function pointer; the real signature comes from the
            // field's own declaration, so the two cannot drift apart. A missing export leaves the
            // field null.
            server.getClassObject = reinterpret_cast<decltype(server.getClassObject)>(
                reinterpret_cast<void *>(GetProcAddress(server.module, "DllGetClassObject")));
            server.canUnloadNow = reinterpret_cast<decltype(server.canUnloadNow)>(
                reinterpret_cast<void *>(GetProcAddress(server.module, "DllCanUnloadNow")));
        }
    }
    return server;
}

// The copy used by the COM and registration tests, none of which extracts a picture, and by the
// test for an absent libmpv.
const Server &Bare()
{
    return LoadServer(g_bareProvider);
}
// Another path means another entry in LoadServer and another loaded module, so object counts here
// are separate from those of Bare().
const Server &WithStandIn()
{
    return LoadServer(g_layout + L"\\withmpv\\kavro_thumbs.dll");
}
// Used to check that a library lacking something the provider needs is turned down before any run
// is recorded.
const Server &WithIncompleteStandIn()
{
    return LoadServer(g_layout + L"\\partialmpv\\kavro_thumbs.dll");
}

// ---------------------------------------------------------------------------------------------
// The server shell

TEST(ComServer, ExportsTheFourEntriesByNameAndOrdinal)
{
    const Server &server = Bare();
    ASSERT_NE(server.module, nullptr) << "cannot load " << Utf8(g_bareProvider);
    // The position in this array is the ordinal minus one: ordinal 1 is DllCanUnloadNow at index
    // 0, ordinal 4 is DllUnregisterServer at index 3. Reordering the names breaks the comparison.
    const char *names[] = {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                           "DllUnregisterServer"};
    for (int ordinal = 1; ordinal <= 4; ++ordinal) {
        FARPROC byName = GetProcAddress(server.module, names[ordinal - 1]);
        // MAKEINTRESOURCEA passes the number in place of a name pointer, which GetProcAddress
        // takes as an ordinal.
        FARPROC byOrdinal = GetProcAddress(server.module, MAKEINTRESOURCEA(ordinal));
        EXPECT_NE(byName, nullptr) << names[ordinal - 1];
        EXPECT_EQ(byName, byOrdinal) << names[ordinal - 1] << " is not ordinal " << ordinal;
    }
    // Catches a fifth export added at the next ordinal.
    EXPECT_EQ(GetProcAddress(server.module, MAKEINTRESOURCEA(5)), nullptr);
}

TEST(ComServer, ClassObjectOnlyForTheProviderClassAndFactoryInterfaces)
{
    const Server &server = Bare();
    // A non-null marker. Since the variable starts at 1, finding null after the call proves that
    // the provider cleared the output itself on failure.
    void *object = reinterpret_cast<void *>(1);
    EXPECT_EQ(server.getClassObject(kOtherClassId, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);

    object = reinterpret_cast<void *>(1);
    // The class is right but the interface belongs to the provider object and not to its factory,
    // so the error differs from that for an unknown class.
    EXPECT_EQ(server.getClassObject(kClassId, __uuidof(IThumbnailProvider), &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);

    ComPtr<IClassFactory> factory;
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(server.getClassObject(kClassId, IID_PPV_ARGS(factory.GetAddressOf())), S_OK);
    ASSERT_EQ(server.getClassObject(kClassId, IID_PPV_ARGS(unknown.GetAddressOf())), S_OK);
    // One static factory, answering IUnknown with its IClassFactory.
    EXPECT_EQ(static_cast<IUnknown *>(factory.Get()), unknown.Get());
}

TEST(ComServer, FactoryIsStaticAndKeepsNothingLoaded)
{
    const Server &server = Bare();
    ComPtr<IClassFactory> factory = server.Factory();
    // With one reference held by the ComPtr, an ordinary counter would go 2, 1, 0 over these three
    // calls. The second Release still answers 1, which shows that the values are fixed and that
    // the factory is not destroyed.
    EXPECT_EQ(factory->AddRef(), 2u);
    EXPECT_EQ(factory->Release(), 1u);
    EXPECT_EQ(factory->Release(), 1u);
    // The ComPtr still points at the factory here, yet the library reports that it may unload:
    // holding the factory does not count, only objects and LockServer do.
    EXPECT_EQ(server.canUnloadNow(), S_OK);
    factory->AddRef(); // balances the extra Release above for ComPtr's own
}

TEST(ComServer, CreateInstanceRefusesAggregationAndUnknownInterfaces)
{
    const Server &server = Bare();
    ComPtr<IClassFactory> factory = server.Factory();
    // Any COM object can stand as the outer one; the refusal is about the argument being non-null
    // and not about what the object does.
    TestStream outer("");
    void *object = reinterpret_cast<void *>(1);
    EXPECT_EQ(factory->CreateInstance(&outer, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);

    // Set again because the previous call cleared it; otherwise the null check below would prove
    // nothing.
    object = reinterpret_cast<void *>(1);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    // The object of the failed query is gone again.
    EXPECT_EQ(server.canUnloadNow(), S_OK);
}

TEST(ComServer, ProviderAnswersItsTwoInterfacesWithOneIdentity)
{
    const Server &server = Bare();
    // Starts from IUnknown and queries outwards, so the pointers can be compared with the one
    // CreateInstance gave out.
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(server.Factory()->CreateInstance(nullptr, IID_PPV_ARGS(unknown.GetAddressOf())), S_OK);
    ComPtr<IInitializeWithStream> init;
    ComPtr<IThumbnailProvider> thumbnails;
    ComPtr<IUnknown> again;
    ASSERT_EQ(unknown.As(&init), S_OK);
    ASSERT_EQ(unknown.As(&thumbnails), S_OK);
    // COM requires a query for IUnknown to give the same pointer whichever interface it starts
    // from; clients compare these pointers to tell whether two interfaces belong to one object.
    ASSERT_EQ(thumbnails.As(&again), S_OK);
    // IUnknown is the first table entry, IInitializeWithStream, from whichever interface it is asked.
    EXPECT_EQ(unknown.Get(), static_cast<IUnknown *>(init.Get()));
    EXPECT_EQ(again.Get(), unknown.Get());
    ComPtr<IClassFactory> notThere;
    EXPECT_EQ(unknown.As(&notThere), E_NOINTERFACE);
}

TEST(ComServer, CanUnloadFollowsObjectsAndLocks)
{
    const Server &server = Bare();
    ComPtr<IClassFactory> factory = server.Factory();
    EXPECT_EQ(server.canUnloadNow(), S_OK);

    // A raw pointer instead of a ComPtr, so that the test makes each Release itself and can see
    // the count reach 0.
    IInitializeWithStream *provider = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(&provider)), S_OK);
    EXPECT_EQ(server.canUnloadNow(), S_FALSE);
    // The count goes 1, 2, 1, 0. The library must stay loaded after the first Release and may
    // unload only after the last.
    EXPECT_EQ(provider->AddRef(), 2u);
    EXPECT_EQ(provider->Release(), 1u);
    EXPECT_EQ(server.canUnloadNow(), S_FALSE);
    EXPECT_EQ(provider->Release(), 0u);
    EXPECT_EQ(server.canUnloadNow(), S_OK);

    // Two locks need two unlocks. After the first LockServer(FALSE) the answer is still S_FALSE; a
    // plain on/off flag would already have allowed unloading.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(server.canUnloadNow(), S_FALSE);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(server.canUnloadNow(), S_FALSE);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(server.canUnloadNow(), S_OK);
}

TEST(ComServer, SecondInitializeFailsAndKeepsTheFirstStream)
{
    const Server &server = Bare();
    // Both streams are local objects declared outside the inner block, so they outlive the
    // provider that holds a reference to one of them.
    TestStream first("first");
    TestStream second("second");
    {
        ComPtr<IInitializeWithStream> provider = server.NewProvider();
        ASSERT_EQ(provider->Initialize(&first, STGM_READ), S_OK);
        // One reference is the test's own, the other was taken by Initialize.
        EXPECT_EQ(first.References(), 2);
        // The refused call must leave both counts as they were: 1 for the second stream, which was
        // not taken, and 2 for the first, which was not dropped.
        EXPECT_EQ(provider->Initialize(&second, STGM_READ), HRESULT(0x800704DF));
        EXPECT_EQ(second.References(), 1);
        EXPECT_EQ(first.References(), 2);
    }
    // The last Release gives the stream back.
    EXPECT_EQ(first.References(), 1);
    EXPECT_EQ(server.canUnloadNow(), S_OK);
}

// ---------------------------------------------------------------------------------------------
// Registration through regsvr32

DWORD RunRegsvr32(const std::wstring &arguments)
{
    // The program name is part of the command line, so Windows finds regsvr32 through its normal
    // search. Callers put the DLL path in quotes because it may contain spaces.
    std::wstring command = L"regsvr32.exe " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, so it gets the string's own mutable buffer
    // and not a constant.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return DWORD(-1);
    // Waits up to two minutes. If the process is still running then, the exit code read below is
    // STILL_ACTIVE (259), which is not 0 and so is not taken for success.
    WaitForSingleObject(process.hProcess, 120000);
    DWORD code = DWORD(-1);
    GetExitCodeProcess(process.hProcess, &code);
    // Both handles belong to the caller once CreateProcessW succeeds; closing them does not end
    // the process.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// The text of a value, or nothing when the key or value is missing; bytes gets the stored size.
bool ReadText(const std::wstring &key, const wchar_t *name, std::wstring *text, DWORD *bytes = nullptr)
{
    // The first query has no buffer and only reports the size in bytes. A null name means the
    // key's default value, and RRF_RT_REG_SZ makes a value of another type count as missing.
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
        ERROR_SUCCESS)
        return false;
    // Converts bytes to characters and leaves one spare for a null: a reported size of 78 bytes
    // gives 78 / 2 + 1 = 40 characters.
    std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = DWORD(buffer.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer.data(), &got) !=
        ERROR_SUCCESS)
        return false;
    // Drops the terminating null and the spare characters, so the text compares equal to a plain
    // string.
    buffer.resize(wcslen(buffer.c_str()));
    *text = buffer;
    if (bytes) {
        // RegGetValueW adds a missing null itself; ask the raw value for what was stored.
        HKEY handle = nullptr;
        *bytes = 0;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) == ERROR_SUCCESS) {
            // Without a data buffer the call only stores the size. A 38-character class ID gives
            // 78 bytes with its null and would give 76 without it. If the key cannot be opened the
            // size stays 0.
            RegQueryValueExW(handle, name, nullptr, nullptr, nullptr, bytes);
            RegCloseKey(handle);
        }
    }
    return true;
}

// Any failure to open the key counts as absent, not only a missing key.
bool KeyExists(const std::wstring &key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

// For root "Software\Classes\" and "mkv" this gives "Software\Classes\.mkv\ShellEx\" followed by
// kSlot. Each byte becomes one wide character, which is correct for ASCII extensions.
std::wstring HandlerKey(const std::wstring &root, std::string_view extension)
{
    return root + L"." + std::wstring(extension.begin(), extension.end()) + L"\\ShellEx\\" + kSlot;
}

// The two places where a handler is expected for each extension. The trailing backslash is needed,
// since HandlerKey appends the dot and the extension directly.
const std::wstring kRoots[] = {L"Software\\Classes\\", L"Software\\Classes\\SystemFileAssociations\\"};

// These tests change the real registry of the current user, so each one has to leave it without
// the provider's keys for the next.
class Registration : public ::testing::Test
{
protected:
    // GoogleTest runs this after a failed ASSERT too, so an aborted test does not leave its keys
    // to the next one.
    void TearDown() override
    {
        // The exit code is ignored: the test may already have unregistered the provider.
        RunRegsvr32(L"/s /u \"" + g_bareProvider + L"\"");
        // Unregistering leaves other programs' entries alone, so the foreign .mkv data planted by
        // a test has to be removed separately. A missing key is no problem here.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\.mkv");
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\SystemFileAssociations\\.mkv");
    }

    // Creates the missing keys on the path as well. The size is in bytes and includes the null:
    // "value" is stored as (5 + 1) * 2 = 12 bytes. A failed ASSERT leaves only this helper, and
    // the test goes on with the failure recorded.
    static void SetText(const std::wstring &key, const wchar_t *name, const std::wstring &value)
    {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, value.c_str(),
                                  DWORD((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
};

TEST_F(Registration, RegisterWritesTheWholeLayoutUnderTheCurrentUser)
{
    // /s suppresses the message boxes, which would otherwise hold the run until the wait in
    // RunRegsvr32 ended.
    ASSERT_EQ(RunRegsvr32(L"/s \"" + g_bareProvider + L"\""), 0u);

    std::wstring text;
    DWORD bytes = 0;
    ASSERT_TRUE(ReadText(kClassKey, nullptr, &text, &bytes));
    EXPECT_EQ(text, L"KAVRO PLAYER miniatures");
    // The name has 23 characters, so 48 bytes are expected.
    EXPECT_EQ(bytes, DWORD((text.size() + 1) * sizeof(wchar_t))) << "stored with its terminating null";
    ASSERT_TRUE(ReadText(kClassKey + L"\\InprocServer32", nullptr, &text, &bytes));
    // Compared without regard to case, as Windows treats paths; the provider may report its own
    // location in another case than the test was given.
    EXPECT_EQ(CompareStringOrdinal(text.c_str(), -1, g_bareProvider.c_str(), -1, TRUE), CSTR_EQUAL)
        << Utf8(text) << " vs " << Utf8(g_bareProvider);
    EXPECT_EQ(bytes, DWORD((text.size() + 1) * sizeof(wchar_t)));
    ASSERT_TRUE(ReadText(kClassKey + L"\\InprocServer32", L"ThreadingModel", &text));
    EXPECT_EQ(text, L"Apartment");

    // Checks each listed extension under both roots, so an extension added to the shared list is
    // covered without a change here.
    for (std::string_view extension : media::kVideoExtensions) {
        for (const std::wstring &root : kRoots) {
            ASSERT_TRUE(ReadText(HandlerKey(root, extension), nullptr, &text, &bytes))
                << Utf8(HandlerKey(root, extension));
            EXPECT_EQ(text, kClassIdText);
            EXPECT_EQ(bytes, DWORD((text.size() + 1) * sizeof(wchar_t)));
        }
    }
    // Nothing for a type outside the list.
    EXPECT_FALSE(KeyExists(HandlerKey(kRoots[0], "mp3")));
}

TEST_F(Registration, RegisteringTwiceLeavesOneCleanClassKey)
{
    // Plants leftovers at three places: a value in the class key, a second subkey, and a value
    // inside InprocServer32. Registration has to clear the old tree and not just write over the
    // values it knows.
    SetText(kClassKey, L"Stale", L"left by an old version");
    SetText(kClassKey + L"\\LocalServer32", nullptr, L"C:\\old\\server.exe");
    SetText(kClassKey + L"\\InprocServer32", L"Old", L"value");
    ASSERT_EQ(RunRegsvr32(L"/s \"" + g_bareProvider + L"\""), 0u);
    // The second run starts from the provider's own output, so registering over an existing
    // registration must also succeed.
    ASSERT_EQ(RunRegsvr32(L"/s \"" + g_bareProvider + L"\""), 0u);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kClassKey.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD subkeys = 0, values = 0;
    // Counts direct children only. The key's default value, the class name, counts as one of the
    // values.
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                     nullptr, nullptr);
    RegCloseKey(key);
    EXPECT_EQ(subkeys, 1u) << "only InprocServer32";
    EXPECT_EQ(values, 1u) << "only the class name";
    std::wstring text;
    // The counts above do not reach inside InprocServer32, so the stale value planted there is
    // checked on its own.
    EXPECT_FALSE(ReadText(kClassKey + L"\\InprocServer32", L"Old", &text));
    EXPECT_TRUE(ReadText(kClassKey + L"\\InprocServer32", L"ThreadingModel", &text));
    EXPECT_TRUE(ReadText(HandlerKey(kRoots[0], "mkv"), nullptr, &text));
    EXPECT_EQ(text, kClassIdText);
}

TEST_F(Registration, UnregisterRemovesOnlyTheProvidersEntries)
{
    // A different handler below the same ShellEx key. An unregister that deleted the whole ShellEx
    // or .mkv tree would take it away and fail the checks at the end.
    const std::wstring otherSlot =
        L"Software\\Classes\\.mkv\\ShellEx\\{8895b1c6-b41f-4c1c-a562-0d564250836f}";
    SetText(L"Software\\Classes\\.mkv", nullptr, L"OtherPlayer.mkv");
    SetText(otherSlot, nullptr, L"{11111111-2222-3333-4444-555555555555}");
    ASSERT_EQ(RunRegsvr32(L"/s \"" + g_bareProvider + L"\""), 0u);
    // Confirms that the handler was there before it is removed; otherwise its absence afterwards
    // would prove nothing.
    ASSERT_TRUE(KeyExists(HandlerKey(kRoots[0], "mkv")));

    ASSERT_EQ(RunRegsvr32(L"/s /u \"" + g_bareProvider + L"\""), 0u);
    EXPECT_FALSE(KeyExists(kClassKey));
    for (std::string_view extension : media::kVideoExtensions) {
        for (const std::wstring &root : kRoots)
            EXPECT_FALSE(KeyExists(HandlerKey(root, extension))) << Utf8(HandlerKey(root, extension));
    }
    std::wstring text;
    ASSERT_TRUE(ReadText(L"Software\\Classes\\.mkv", nullptr, &text));
    EXPECT_EQ(text, L"OtherPlayer.mkv");
    ASSERT_TRUE(ReadText(otherSlot, nullptr, &text));
    EXPECT_EQ(text, L"{11111111-2222-3333-4444-555555555555}");
    // The extension's own key stays although the handler below it is gone, since other programs
    // may keep their data in it.
    EXPECT_TRUE(KeyExists(L"Software\\Classes\\.mp4"));
}

TEST_F(Registration, UnregisterWithoutRegistrationSucceeds)
{
    // With nothing to delete the result must still be 0, so missing keys are not treated as an
    // error.
    EXPECT_EQ(RunRegsvr32(L"/s /u \"" + g_bareProvider + L"\""), 0u);
    EXPECT_FALSE(KeyExists(kClassKey));
}

// ---------------------------------------------------------------------------------------------
// Extraction, with the libmpv stand-in

struct PlayerRun
{
    // A list of pairs and not a map, because the tests compare the order and because "msg-level"
    // can occur twice.
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> lines; // everything else, in order

    // Returns the first match: with logging on, "msg-level" gives "all=no" and not the later
    // "all=v". An option that was not set gives an empty string.
    std::string Option(const std::string &name) const
    {
        for (const auto &[key, value] : options) {
            if (key == name)
                return value;
        }
        return {};
    }
    // Matches the whole line; StartingWith is for lines whose remainder is not known.
    bool Has(const std::string &line) const
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Searching backwards from position 0 can match only at the beginning of the line. Returns the
    // first such line, or an empty string, and also serves to show the actual line in failure
    // messages.
    std::string StartingWith(const std::string &prefix) const
    {
        for (const auto &line : lines) {
            if (line.rfind(prefix, 0) == 0)
                return line;
        }
        return {};
    }
};

struct Thumbnail
{
    // A value that no test expects, so an Extract that stopped early at an ASSERT is not mistaken
    // for a provider result.
    HRESULT result = E_UNEXPECTED;
    HBITMAP bitmap = nullptr;
    // Starts as unknown, so finding WTSAT_RGB later shows that the provider wrote it.
    WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
    std::vector<PlayerRun> runs;

    // The bitmap belongs to whoever called GetThumbnail. Pass this struct by pointer, as Extract
    // does: a copy would delete the same bitmap twice.
    ~Thumbnail()
    {
        if (bitmap)
            DeleteObject(bitmap);
    }
};

class Extraction : public ::testing::Test
{
protected:
    // Sets all the variables afresh, because tests change them and the environment is shared by
    // the whole process. The defaults are a full-HD frame, no restriction on the run that delivers
    // it, and no log.
    void SetUp() override
    {
        m_temp = g_scratch + L"\\temp";
        m_record = g_scratch + L"\\record.txt";
        // Fails without effect from the second test on, when the folder already exists.
        CreateDirectoryW(m_temp.c_str(), nullptr);
        // Windows looks at TMP before TEMP when it picks the temporary folder; setting both sends
        // the provider's work folder here, where Extract can look for leftovers.
        SetEnv(L"TMP", m_temp);
        SetEnv(L"TEMP", m_temp);
        SetEnv(L"KAVRO_STANDIN_RECORD", m_record);
        SetEnv(L"KAVRO_STANDIN_FRAME", g_data + L"\\frame_1920x1080.jpg");
        SetEnv(L"KAVRO_STANDIN_FRAME_AT", L"");
        SetEnv(L"KAVRO_THUMBS_LOG", L"");
    }

    void TearDown() override
    {
        SetEnv(L"KAVRO_STANDIN_RECORD", L"");
        SetEnv(L"KAVRO_THUMBS_LOG", L"");
    }

    // One GetThumbnail call on a new provider over the stream; the work folder must be gone after it.
    void Extract(const Server &server, IStream *stream, UINT cx, Thumbnail *out)
    {
        DeleteFileW(m_record.c_str());
        ComPtr<IInitializeWithStream> init = server.NewProvider();
        ASSERT_TRUE(init);
        // A null stream skips Initialize altogether, which is how the test without a stream
        // reaches GetThumbnail.
        if (stream) {
            ASSERT_EQ(init->Initialize(stream, STGM_READ), S_OK);
        }
        ComPtr<IThumbnailProvider> provider;
        ASSERT_EQ(init.As(&provider), S_OK);
        out->result = provider->GetThumbnail(cx, &out->bitmap, &out->alpha);

        std::istringstream lines(ReadFile(m_record));
        for (std::string line; std::getline(lines, line);) {
            // Each "create" opens a new run and the lines after it belong to that run. For example
            // "create", "option config=no", "initialize", "destroy" give one run with one option
            // and two lines. Lines before the first "create" are dropped.
            if (line == "create")
                out->runs.emplace_back();
            else if (out->runs.empty())
                continue;
            else if (line.rfind("option ", 0) == 0) {
                // Splits at the first equals sign, since values may contain more. In "option
                // msg-level=all=no" it is at index 16, so the name is the 9 characters from index
                // 7 and the value is "all=no".
                const size_t equals = line.find('=');
                out->runs.back().options.emplace_back(line.substr(7, equals - 7), line.substr(equals + 1));
            } else {
                out->runs.back().lines.push_back(line);
            }
        }
        // The provider is still alive at this point, so it has to delete its work folder within
        // GetThumbnail and not in its destructor.
        EXPECT_TRUE(FolderEntries(m_temp).empty()) << "a work folder was left behind";
    }

    // Used by the provider alone, so anything found in it after a call was left by the provider.
    std::wstring m_temp;
    std::wstring m_record;
};

// Opens an existing file for reading and does not create one. The stream can be shared with other
// readers, such as ReadFile, but not with writers.
ComPtr<IStream> FileStream(const std::wstring &path)
{
    ComPtr<IStream> stream;
    EXPECT_EQ(SHCreateStreamOnFileEx(path.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, FILE_ATTRIBUTE_NORMAL,
                                     FALSE, nullptr, stream.GetAddressOf()),
              S_OK);
    return stream;
}

// The full list in the order the provider must set it. Tests compare it as a whole, so an extra,
// missing or moved option fails as well as a wrong value. The start position and the folder vary
// from run to run and are passed in.
std::vector<std::pair<std::string, std::string>>
ExpectedOptions(const std::string &start, const std::string &folder, const std::string &log = {})
{
    std::vector<std::pair<std::string, std::string>> options{
        {"config", "no"},
        {"terminal", "no"},
        {"msg-level", "all=no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"osc", "no"},
        {"input-default-bindings", "no"},
        {"audio", "no"},
        {"aid", "no"},
        {"sid", "no"},
        {"hwdec", "no"},
        {"vo", "image"},
        {"vo-image-format", "jpg"},
        {"vo-image-jpeg-quality", "92"},
        {"frames", "1"},
        {"hr-seek", "yes"},
        {"start", start},
        {"keep-open", "no"},
        {"vo-image-outdir", folder},
    };
    // With a log the quiet "msg-level" stays in its place and a second one is expected at the end,
    // after "log-file".
    if (!log.empty()) {
        options.emplace_back("log-file", log);
        options.emplace_back("msg-level", "all=v");
    }
    return options;
}

TEST_F(Extraction, FailsWithoutLibmpvBesideTheProvider)
{
    const Server &server = Bare();
    TestStream stream("bytes");
    Thumbnail thumbnail;
    Extract(server, &stream, 256, &thumbnail);
    EXPECT_EQ(thumbnail.result, E_FAIL);
    EXPECT_EQ(thumbnail.bitmap, nullptr);
    // The alpha type is set even when extraction fails.
    EXPECT_EQ(thumbnail.alpha, WTSAT_RGB);
    EXPECT_TRUE(thumbnail.runs.empty());
}

TEST_F(Extraction, FailsWithAnIncompleteLibmpv)
{
    TestStream stream("bytes");
    Thumbnail thumbnail;
    // No run is recorded, so the missing part is noticed before an engine is created.
    Extract(WithIncompleteStandIn(), &stream, 256, &thumbnail);
    EXPECT_EQ(thumbnail.result, E_FAIL);
    EXPECT_EQ(thumbnail.bitmap, nullptr);
    EXPECT_TRUE(thumbnail.runs.empty());
}

TEST_F(Extraction, FailsWithoutAStream)
{
    Thumbnail thumbnail;
    Extract(WithStandIn(), nullptr, 256, &thumbnail);
    EXPECT_EQ(thumbnail.result, E_FAIL);
    EXPECT_EQ(thumbnail.bitmap, nullptr);
    EXPECT_EQ(thumbnail.alpha, WTSAT_RGB);
    EXPECT_TRUE(thumbnail.runs.empty());
}

TEST_F(Extraction, OneRunWithTheOptionsInOrderWhenTheFirstFrameComes)
{
    ComPtr<IStream> stream = FileStream(g_data + L"\\clip.mkv");
    Thumbnail thumbnail;
    Extract(WithStandIn(), stream.Get(), 256, &thumbnail);
    EXPECT_EQ(thumbnail.result, S_OK);
    EXPECT_NE(thumbnail.bitmap, nullptr);
    ASSERT_EQ(thumbnail.runs.size(), 1u);
    const PlayerRun &run = thumbnail.runs[0];

    // The work folder: a "kvt" temporary name in the user's temporary folder, gone afterwards.
    const std::string folder = run.Option("vo-image-outdir");
    const std::string temp = Utf8(m_temp) + "\\kvt";
    // rfind from position 0 is a prefix test: 0 means that the folder's path begins with the
    // temporary folder and "kvt".
    EXPECT_EQ(folder.rfind(temp, 0), 0u) << folder;
    EXPECT_EQ(GetFileAttributesW(wideFromUtf8(folder).c_str()), INVALID_FILE_ATTRIBUTES);
    // The folder's name differs on each call, so the recorded one is put into the expected list;
    // its place and its removal are checked separately above.
    EXPECT_EQ(run.options, ExpectedOptions("10%", folder));

    const std::vector<std::string> order = {"initialize", "protocol kvstream",
                                            "command loadfile kvstream://video", "open 0"};
    // Must stop the test when there are too few lines, because the next check takes the first four
    // without looking at the size.
    ASSERT_GE(run.lines.size(), order.size());
    EXPECT_EQ(std::vector<std::string>(run.lines.begin(), run.lines.begin() + 4), order);
    EXPECT_TRUE(run.Has("frame written"));
    EXPECT_TRUE(run.Has("closed"));
    // The engine is destroyed last, so the stream has been closed by then and is not used
    // afterwards.
    EXPECT_EQ(run.lines.back(), "destroy");
}

TEST_F(Extraction, StreamCallbacksReadTheFileThroughTheStream)
{
    const std::wstring path = g_data + L"\\clip.mkv";
    const std::string bytes = ReadFile(path);
    // ReadFile gives an empty string for a missing clip; stopping here also protects the reads
    // from the middle of the data further down.
    ASSERT_GT(bytes.size(), 100000u);
    ComPtr<IStream> stream = FileStream(path);
    // The provider may be handed a stream that has been read from already.
    LARGE_INTEGER ahead{};
    ahead.QuadPart = 5000;
    stream->Seek(ahead, STREAM_SEEK_SET, nullptr);

    // Only the run starting at 0 delivers a frame, so the run at 10% comes back empty and a second
    // one follows over the same stream.
    SetEnv(L"KAVRO_STANDIN_FRAME_AT", L"0");
    Thumbnail thumbnail;
    Extract(WithStandIn(), stream.Get(), 256, &thumbnail);
    ASSERT_EQ(thumbnail.runs.size(), 2u);
    const size_t middle = bytes.size() / 2;
    char expectedMiddle[64] = {};
    // Each byte adds three characters, a space and two hex digits; the null that snprintf writes
    // is overwritten by the next byte's space. Eight bytes fill 24 characters and the final null.
    // The cast to uint8_t prevents 0xff from being printed as ffffffff.
    for (size_t i = 0; i < 8; ++i)
        std::snprintf(expectedMiddle + i * 3, 4, " %02x", unsigned(uint8_t(bytes[middle + i])));
    for (const PlayerRun &run : thumbnail.runs) {
        EXPECT_TRUE(run.Has("rewind 0"));
        EXPECT_TRUE(run.Has("size " + std::to_string(bytes.size())));
        // Both runs read the whole file from its first byte, the second after the first left the
        // stream at its end: opening leaves the position alone and the engine rewinds.
        EXPECT_TRUE(run.Has("content " + std::to_string(bytes.size()) + " " + std::to_string(Fnv1a(bytes))))
            << run.StartingWith("content");
        // The record must show the seek to the middle and the eight bytes found there, so a wrong
        // offset is seen even when reading straight through works.
        EXPECT_TRUE(run.Has("seek " + std::to_string(middle) + " " + std::to_string(middle) + " read 8" +
                            expectedMiddle))
            << run.StartingWith("seek");
    }
    EXPECT_EQ(thumbnail.result, S_OK);
}

TEST_F(Extraction, FailingStreamCallsGiveTheProtocolsErrorValues)
{
    struct Case
    {
        // The stream calls that are made to fail in this case, one at a time, so that each error
        // value can be traced to its callback.
        bool read, seek, stat;
        std::string expected;
    } cases[] = {
        {true, false, false, "read -1"},
        {false, false, true, "size -18"},
        {false, true, false, "rewind -20"},
    };
    // No frame is configured in these cases, so both starts are tried and the call ends in E_FAIL.
    SetEnv(L"KAVRO_STANDIN_FRAME", L"");
    for (const Case &c : cases) {
        TestStream stream("0123456789");
        stream.failRead = c.read;
        stream.failSeek = c.seek;
        stream.failStat = c.stat;
        Thumbnail thumbnail;
        Extract(WithStandIn(), &stream, 256, &thumbnail);
        EXPECT_EQ(thumbnail.result, E_FAIL);
        EXPECT_EQ(thumbnail.bitmap, nullptr);
        ASSERT_EQ(thumbnail.runs.size(), 2u) << c.expected;
        // The part before the space selects the line: "size -18" looks for one that starts with
        // "size" and then compares it whole, so a failure shows the value really returned.
        EXPECT_EQ(thumbnail.runs[0].StartingWith(c.expected.substr(0, c.expected.find(' '))), c.expected);
        // The provider was released when Extract returned, and it has to give the stream back
        // after a failure too.
        EXPECT_EQ(stream.References(), 1);
    }
}

TEST_F(Extraction, RetriesAtTheStartWhenTheTenPercentRunLeavesNoFrame)
{
    TestStream stream(ReadFile(g_data + L"\\clip.mkv"));
    // Makes the 10% run finish without a picture, as a clip too short or hard to seek might.
    SetEnv(L"KAVRO_STANDIN_FRAME_AT", L"0");
    Thumbnail thumbnail;
    Extract(WithStandIn(), &stream, 256, &thumbnail);
    EXPECT_EQ(thumbnail.result, S_OK);
    EXPECT_NE(thumbnail.bitmap, nullptr);
    ASSERT_EQ(thumbnail.runs.size(), 2u);
    EXPECT_EQ(thumbnail.runs[0].Option("start"), "10%");
    EXPECT_FALSE(thumbnail.runs[0].Has("frame written"));
    EXPECT_EQ(thumbnail.runs[1].Option("start"), "0");
    EXPECT_TRUE(thumbnail.runs[1].Has("frame written"));
    // Same work folder for both runs.
    EXPECT_EQ(thumbnail.runs[0].Option("vo-image-outdir"), thumbnail.runs[1].Option("vo-image-outdir"));
    // Apart from the start position, the second run must use exactly the options of the first.
    EXPECT_EQ(thumbnail.runs[1].options, ExpectedOptions("0", thumbnail.runs[0].Option("vo-image-outdir")));
}

TEST_F(Extraction, FailsWhenNeitherRunLeavesAFrame)
{
    TestStream stream(ReadFile(g_data + L"\\clip.mkv"));
    SetEnv(L"KAVRO_STANDIN_FRAME_AT", L"none");
    Thumbnail thumbnail;
    Extract(WithStandIn(), &stream, 256, &thumbnail);
    EXPECT_EQ(thumbnail.result, E_FAIL);
    EXPECT_EQ(thumbnail.bitmap, nullptr);
    EXPECT_EQ(thumbnail.alpha, WTSAT_RGB);
    // Two attempts and no more.
    EXPECT_EQ(thumbnail.runs.size(), 2u);
}

TEST_F(Extraction, FrameThatIsNoImageGivesTheDecodersError)
{
    TestStream stream("media");
    // Hands over a video file as the frame: a file does appear in the work folder, but it cannot
    // be decoded as a picture.
    SetEnv(L"KAVRO_STANDIN_FRAME", g_data + L"\\clip.mkv");
    Thumbnail thumbnail;
    Extract(WithStandIn(), &stream, 256, &thumbnail);
    EXPECT_TRUE(FAILED(thumbnail.result));
    EXPECT_NE(thumbnail.result, E_FAIL) << "the WIC error, not a generic one";
    EXPECT_EQ(thumbnail.bitmap, nullptr);
    // The retry is for a missing frame only. A frame that exists but cannot be decoded ends the
    // call after one run.
    EXPECT_EQ(thumbnail.runs.size(), 1u);
}

TEST_F(Extraction, LogOptionsOnlyWhenKavroThumbsLogIsSet)
{
    TestStream stream("media");
    // A space and two accented letters: the path must arrive in the option as UTF-8, where each
    // U+00E9 takes two bytes.
    const std::wstring log = g_scratch + L"\\journal \u00e9t\u00e9.log";
    // The last value has 3 + 300 + 4 = 307 characters, more than the 260 of MAX_PATH, and must be
    // treated like an unset variable and not be cut short.
    struct Case
    {
        std::wstring value;
        bool logged;
    } cases[] = {
        {L"", false},
        {log, true},
        {L"C:\\" + std::wstring(300, L'x') + L".log", false}, // does not fit MAX_PATH
    };
    for (const Case &c : cases) {
        SetEnv(L"KAVRO_THUMBS_LOG", c.value);
        Thumbnail thumbnail;
        Extract(WithStandIn(), &stream, 256, &thumbnail);
        ASSERT_EQ(thumbnail.runs.size(), 1u);
        const PlayerRun &run = thumbnail.runs[0];
        EXPECT_EQ(run.options,
                  ExpectedOptions("10%", run.Option("vo-image-outdir"), c.logged ? Utf8(c.value) : ""))
            << Utf8(c.value);
    }
}

TEST_F(Extraction, BitmapFitsTheRequestedSizeWithoutEnlarging)
{
    // The longer side is limited to cx and the other follows: 1080 * 256 / 1920 = 144. A 200x100
    // frame is already small enough and keeps its size. 1000x1 at 100 would be 0.1 high and is
    // kept at 1. At 1080 the height is 607.5, rounded up to 608.
    struct Case
    {
        const wchar_t *frame;
        UINT cx;
        LONG width, height;
    } cases[] = {
        {L"frame_1920x1080.jpg", 256, 256, 144},
        {L"frame_200x100.jpg", 256, 200, 100},
        {L"frame_1000x1.jpg", 100, 100, 1},
        {L"frame_1920x1080.jpg", 1080, 1080, 608},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Utf8(c.frame) + " at " + std::to_string(c.cx));
        SetEnv(L"KAVRO_STANDIN_FRAME", g_data + L"\\" + c.frame);
        TestStream stream("media");
        Thumbnail thumbnail;
        Extract(WithStandIn(), &stream, c.cx, &thumbnail);
        ASSERT_EQ(thumbnail.result, S_OK);
        ASSERT_NE(thumbnail.bitmap, nullptr);
        EXPECT_EQ(thumbnail.alpha, WTSAT_RGB);

        DIBSECTION section{};
        // GetObjectW fills the whole DIBSECTION only for a DIB section; for another kind of bitmap
        // it returns a smaller size, and the pixels could not be read directly.
        ASSERT_EQ(GetObjectW(thumbnail.bitmap, sizeof section, &section), int(sizeof section));
        EXPECT_EQ(section.dsBm.bmWidth, c.width);
        EXPECT_EQ(section.dsBm.bmHeight, c.height);
        EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
        ASSERT_NE(section.dsBm.bmBits, nullptr);

        // The frame is blue (#3366CC) over orange (#CC6633); a single row is all blue. Samples away
        // from the middle are close to their half's colour, in BGRA order, first row on top.
        const auto *pixels = static_cast<const uint8_t *>(section.dsBm.bmBits);
        // For a height of 144 these are rows 0, 36, 108 and 143, which keeps clear of the blurred
        // edge between the colours at row 72. For a height of 1 all four are row 0.
        for (LONG y : {LONG(0), c.height / 4, c.height * 3 / 4, c.height - 1}) {
            // The single-row case needs its own test: 1 / 2 is 0, so y < 0 would be false and the
            // row would be taken for the lower half.
            const bool top = c.height == 1 || y < c.height / 2;
            const uint8_t expected[3] = {uint8_t(top ? 0xCC : 0x33), 0x66, uint8_t(top ? 0x33 : 0xCC)};
            for (LONG x : {LONG(0), c.width / 2, c.width - 1}) {
                // At 4 bytes a pixel the rows need no padding, so the width alone gives the row
                // length. In a picture 256 wide, x 128 in row 36 is at (36 * 256 + 128) * 4 =
                // 37376.
                const uint8_t *p = pixels + (size_t(y) * c.width + x) * 4;
                // Blue, green and red only. The tolerance of 24 leaves room for JPEG and scaling
                // losses and is far smaller than the gap between 0x33 and 0xCC.
                for (int channel = 0; channel < 3; ++channel)
                    EXPECT_NEAR(p[channel], expected[channel], 24) << x << "," << y << " channel " << channel;
            }
        }
    }
}

TEST_F(Extraction, ProviderAnswersAgainAfterAFailedCall)
{
    TestStream stream(ReadFile(g_data + L"\\clip.mkv"));
    // Does not use Extract, which makes a new provider for each call; here one provider has to
    // serve two calls over the same stream.
    ComPtr<IInitializeWithStream> init = WithStandIn().NewProvider();
    ASSERT_EQ(init->Initialize(&stream, STGM_READ), S_OK);
    ComPtr<IThumbnailProvider> provider;
    ASSERT_EQ(init.As(&provider), S_OK);

    SetEnv(L"KAVRO_STANDIN_FRAME_AT", L"none");
    // A non-null marker again, so the null check after the failed call shows that the provider
    // cleared it.
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
    WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
    EXPECT_EQ(provider->GetThumbnail(256, &bitmap, &alpha), E_FAIL);
    EXPECT_EQ(bitmap, nullptr);

    SetEnv(L"KAVRO_STANDIN_FRAME_AT", L"");
    // The second call must find the provider usable and the stream readable from its start. 1080 *
    // 96 / 1920 gives the height of 54.
    ASSERT_EQ(provider->GetThumbnail(96, &bitmap, &alpha), S_OK);
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 96);
    EXPECT_EQ(info.bmHeight, 54);
    // There is no Thumbnail here to own the bitmap, so the test deletes it itself.
    DeleteObject(bitmap);
    EXPECT_TRUE(FolderEntries(m_temp).empty());
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already removed its own flags, so what remains is the program name and
    // the three paths.
    if (argc < 4) {
        std::fprintf(stderr, "usage: kavro_thumbs_test PROVIDER LAYOUT DATA\n");
        return 2;
    }
    // Converted before any test runs, because the provider is loaded, and registered, by its
    // Windows path.
    g_bareProvider = winePath(argv[1]);
    g_layout = winePath(argv[2]);
    g_data = winePath(argv[3]);

    wchar_t temp[MAX_PATH];
    // Has to come before the tests, whose set-up points TMP and TEMP into the scratch folder. The
    // returned path ends with a backslash, so the name is appended directly.
    GetTempPathW(MAX_PATH, temp);
    // The process ID keeps runs that happen at the same time out of each other's folders.
    g_scratch = std::wstring(temp) + L"kavro-thumbs-test-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(g_scratch.c_str(), nullptr);

    // COM has to be running on this thread, where the tests call the provider, and may be shut
    // down only after the last test has released its interfaces.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int result = RUN_ALL_TESTS();
    CoUninitialize();

    // RemoveDirectoryW removes only empty folders, so the contents go first and the scratch folder
    // last.
    RemoveDirectoryW((g_scratch + L"\\temp").c_str());
    DeleteFileW((g_scratch + L"\\record.txt").c_str());
    RemoveDirectoryW(g_scratch.c_str());
    return result;
}
