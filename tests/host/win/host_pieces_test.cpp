// The executable's resources, the entry arguments and the title-bar theme, checked in process.
// Arguments: <kavro_player.exe>
#include "host_win.h"
#include "win32_host.h"
#include "wine_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Set once in main before any test runs; the two Resources tests open the executable through it.
std::wstring g_player;

// Reads one string of the version block under the first language and code page pair listed there.
// A failed lookup returns a marker in angle brackets, so the caller's comparison fails with
// readable text instead of following a null pointer.
std::wstring versionString(const std::vector<char> &block, const wchar_t *name)
{
    struct Translation
    {
        WORD language, codePage;
    } *translation = nullptr;
    UINT size = 0;
    // The query points translation into the block itself, so nothing is freed and the block must
    // outlive its use. The size check rejects a list too short to hold one pair.
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation),
                        &size) ||
        size < sizeof(Translation))
        return L"<no translation>";
    wchar_t path[128];
    // The string table is named by both numbers as four hex digits each, zero padded: language
    // 0x0409 with code page 0x04b0 gives \StringFileInfo\040904b0\ProductName.
    swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage,
             name);
    wchar_t *value = nullptr;
    if (!VerQueryValueW(block.data(), path, reinterpret_cast<void **>(&value), &size))
        return L"<missing>";
    return value;
}

TEST(Resources, VersionBlockDescribesTheProgram)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(g_player.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(g_player.c_str(), 0, size, block.data()));
    const struct
    {
        const wchar_t *name, *value;
    } fields[] = {
        {L"ProductName", L"KAVRO PLAYER"},  {L"FileDescription", L"KAVRO PLAYER"},
        {L"InternalName", L"kavro_player"}, {L"OriginalFilename", L"kavro_player.exe"},
        {L"CompanyName", L"KAVRO"},         {L"FileVersion", L"1.0.6+6"},
        {L"ProductVersion", L"1.0.6+6"},
    };
    // The names are plain ASCII, so copying them character by character into a narrow string is
    // enough for the failure message.
    for (const auto &f : fields)
        EXPECT_EQ(versionString(block, f.name), f.value) << std::string(f.name, f.name + wcslen(f.name));
}

#pragma pack(push, 2)
// The fixed six-byte header of an icon group. The entries that follow it, one per image, are not
// read here.
struct IconDirectory
{
    WORD reserved, type, count;
};
#pragma pack(pop)

TEST(Resources, IconGroupManifestAreEmbedded)
{
    // Mapped as data, the program's resources can be searched without running any of its code.
    HMODULE module =
        LoadLibraryExW(g_player.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);

    HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(instance::kIconResource),
                                MAKEINTRESOURCEW(14) /*RT_GROUP_ICON*/);
    ASSERT_NE(group, nullptr);
    const auto *dir = static_cast<const IconDirectory *>(LockResource(LoadResource(module, group)));
    ASSERT_NE(dir, nullptr);
    // Type 1 marks icons; a cursor group would carry 2.
    EXPECT_EQ(dir->type, 1);
    EXPECT_EQ(dir->count, 7);

    HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /*RT_MANIFEST*/);
    ASSERT_NE(manifest, nullptr);
    const char *text = static_cast<const char *>(LockResource(LoadResource(module, manifest)));
    // Resource data has no terminating zero, so the length has to come from SizeofResource. The
    // copy also stays valid after FreeLibrary.
    const std::string xml(text, SizeofResource(module, manifest));
    EXPECT_NE(xml.find("level=\"asInvoker\""), std::string::npos);
    // The angle brackets make this the element's whole text; a list such as "PerMonitorV2,
    // PerMonitor" would not match.
    EXPECT_NE(xml.find(">PerMonitorV2<"), std::string::npos);
    EXPECT_NE(xml.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos);
    FreeLibrary(module);
}

TEST(EntryArguments, ConvertedToUtf8KeepingEveryPlace)
{
    // Spelled out unit by unit because the fourth argument starts with 0xD800, a surrogate without
    // its partner, which has no UTF-8 form. It is expected as an empty string, like the quoted
    // empty argument, so that --add keeps index 4.
    const wchar_t line[] = {L'p', L'.', L'e', L'x',   L'e', L' ', L'"', L'"', L' ', L'\u00e9', L'.', L'm',
                            L'k', L'v', L' ', 0xD800, L'x', L' ', L'-', L'-', L'a', L'd',      L'd', 0};
    const std::vector<std::string> expected{"p.exe", "", "\xc3\xa9.mkv", "", "--add"};
    EXPECT_EQ(EntryArguments(line), expected);
}

// The switch counts only as a whole argument after the first, in exact case. Quotes around it do
// not matter, but text inside a longer quoted path or a trailing "=1" makes it a different
// argument.
TEST(EntryArguments, OnlyTheExactSwitchKeepsAStartFromHandingOff)
{
    const struct
    {
        const wchar_t *line;
        bool unregister;
    } cases[] = {
        {L"p.exe --unregister", true},
        {L"p.exe C:\\v\\a.mkv \"--unregister\"", true},
        {L"p.exe a--unregister.mkv", false},
        {L"p.exe \"C:\\my --unregister list\\b.mkv\"", false},
        {L"p.exe --unregister=1 --UNREGISTER", false},
        {L"--unregister", false}, // the program's own name, not an argument
        {L"", false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(HasUnregisterSwitch(cases[i].line), cases[i].unregister) << "case " << i;
}

// These tests write the current user's real registry value. TearDown also runs after a failed
// assertion, so no value set by one test reaches the next.
class ThemeKey : public ::testing::Test
{
protected:
    static constexpr const wchar_t *kKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    void TearDown() override { RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"AppsUseLightTheme"); }
    // ASSERT macros need a function returning void, and a failure here leaves only this helper,
    // not the calling test.
    void set(DWORD value)
    {
        ASSERT_EQ(
            RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"AppsUseLightTheme", REG_DWORD, &value, sizeof value),
            ERROR_SUCCESS);
    }
};

TEST_F(ThemeKey, TitleBarFollowsTheAppsTheme)
{
    bool light = true;
    // The result is ignored because the value may already be absent, which is the state wanted
    // here.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"AppsUseLightTheme");
    EXPECT_FALSE(ReadAppsUseLightTheme(light)) << "no value: the title bar is left as the system draws it";

    set(0);
    ASSERT_TRUE(ReadAppsUseLightTheme(light));
    EXPECT_FALSE(light);
    set(1);
    ASSERT_TRUE(ReadAppsUseLightTheme(light));
    EXPECT_TRUE(light);

    // A text value is not the DWORD the theme is read from.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"AppsUseLightTheme", REG_SZ, L"0", 4), ERROR_SUCCESS);
    EXPECT_FALSE(ReadAppsUseLightTheme(light));
    // The text value is still in place, so this call has neither a window nor a readable theme.
    EXPECT_FALSE(ApplyTitleBarTheme(nullptr));
}

// Calls the window procedure directly, so each return value is seen at once. The procedure finds
// its host through the window's user data, which the test clears and then puts back.
TEST(Receiver, RefusesANullRecordAndAWindowWithoutItsHost)
{
    Win32Host host;
    ASSERT_TRUE(host.CreateReceiver());
    HWND receiver = host.ReceiverWindow();
    bool raised = false;
    host.instanceChannel()->setRaiseHandler([&] { raised = true; });

    EXPECT_EQ(Win32Host::ReceiverWindowProc(receiver, WM_COPYDATA, 0, 0), 0);
    wchar_t text[] = L"a\n";
    // The length is in bytes and leaves out the terminator: two wide characters of two bytes make
    // 4.
    COPYDATASTRUCT record{0x4B56504C, 4, text};
    SetWindowLongPtrW(receiver, GWLP_USERDATA, 0);
    EXPECT_EQ(Win32Host::ReceiverWindowProc(receiver, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record)), 0);
    EXPECT_FALSE(raised);
    EXPECT_TRUE(host.instanceChannel()->pending().empty());

    // With the host back, the very record refused above is accepted: it raises the window and
    // queues "a" without its line feed.
    SetWindowLongPtrW(receiver, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&host));
    EXPECT_EQ(Win32Host::ReceiverWindowProc(receiver, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record)), 1);
    EXPECT_TRUE(raised);
    EXPECT_EQ(host.instanceChannel()->pending(), std::vector<std::string>{"a"});
}

TEST(TopLevel, AttachedWindowGetsTheProgramIconAndItsEndClosesTheChannel)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KAVRO_TEST_ICON_WINDOW";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"KAVRO PLAYER", WS_OVERLAPPEDWINDOW, 10, 10, 320, 200,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    if (!window)
        GTEST_SKIP() << "no display for a top-level window";

    Win32Host host;
    ASSERT_TRUE(host.CreateReceiver());
    // Baseline: the window has no icon of its own, so the handles found later come from
    // attachWindow.
    EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    host.attachWindow(reinterpret_cast<std::uintptr_t>(window));
    EXPECT_EQ(host.TopLevelWindow(), window);
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);

    // Starts at a value that neither the request for 2 nor the release to 0 can produce.
    int keepAwake = -1;
    host.instanceChannel()->setKeepAwakeSink([&](int level) { keepAwake = level; });
    host.instanceChannel()->keepAwake(2);
    EXPECT_EQ(keepAwake, 2);
    // DestroyWindow delivers its messages before returning, so the effects can be checked without
    // a message loop.
    DestroyWindow(window);
    EXPECT_EQ(keepAwake, 0);
    EXPECT_EQ(host.TopLevelWindow(), nullptr);
    EXPECT_EQ(host.ReceiverWindow(), nullptr);
}

// The application's frameless window (a popup without a sizing border, as Qt makes it): its edges
// and corners answer as a framed window's, so Windows resizes it from there; not while maximised.
TEST(Win32HostTest, TheFramelessWindowsEdgesAnswerAsResizeBorders)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KAVRO_TEST_FRAMELESS_WINDOW";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"KAVRO PLAYER", WS_POPUP, 100, 100, 400, 300, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    if (!window)
        GTEST_SKIP() << "no display for a top-level window";
    // WM_NCHITTEST takes screen coordinates, so the window's origin is added: hit(2, 150) asks
    // about (102, 250).
    const auto hit = [&](int x, int y) {
        return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(100 + x, 100 + y));
    };
    EXPECT_EQ(hit(2, 150), HTCLIENT) << "before the host attaches";

    Win32Host host;
    host.attachWindow(reinterpret_cast<std::uintptr_t>(window));
    // Corners win over edges and reach further along them: 12 across and 2 down is still top left.
    // The border itself is thin: 3 pixels in belongs to it, 7 is already client area.
    struct Case
    {
        const char *where;
        int x, y;
        LRESULT expected;
    } cases[] = {
        {"left edge", 2, 150, HTLEFT},         {"right edge", 397, 150, HTRIGHT},
        {"top edge", 200, 1, HTTOP},           {"bottom edge", 200, 298, HTBOTTOM},
        {"top left", 0, 0, HTTOPLEFT},         {"top left, along the top", 12, 2, HTTOPLEFT},
        {"top right", 399, 3, HTTOPRIGHT},     {"bottom left", 3, 290, HTBOTTOMLEFT},
        {"bottom right", 398, 299, HTBOTTOMRIGHT}, {"inside, near the edge", 7, 150, HTCLIENT},
        {"middle", 200, 150, HTCLIENT},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hit(c.x, c.y), c.expected) << c.where;

    ShowWindow(window, SW_MAXIMIZE);
    // Checked because the maximise request may not take effect on every desktop.
    if (IsZoomed(window)) {
        RECT rect;
        GetWindowRect(window, &rect);
        // One pixel in from the left would answer HTLEFT in the normal state.
        EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(rect.left + 1, rect.top + 100)), HTCLIENT);
    }
    DestroyWindow(window);
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already removed its own flags from argv, so the first argument left is
    // the player's path.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <kavro_player.exe>\n", argv[0]);
        return 2;
    }
    g_player = winePath(argv[1]);
    return RUN_ALL_TESTS();
}
