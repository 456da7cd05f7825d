// Under Wine: the taskbar buttons on a real top-level window, their clicks, the media keys and a
// restarted taskbar, through the window's own message procedure.
#include "taskbar_buttons_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A small player: the state the buttons show, changed by the commands they send.
struct Player
{
    TaskbarState state{.hasMedia = true,
                       .playing = true,
                       .canPrevious = true,
                       .canNext = false,
                       .positionMs = 30000,
                       .lengthMs = 120000};
    std::vector<TaskbarCommand> commands;
};

Player *g_player = nullptr;
TaskbarButtons *g_buttons = nullptr;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (g_buttons && g_buttons->HandleMessage(message, wParam, lParam, &result))
        return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

class TaskbarButtonsTest : public ::testing::Test
{
protected:
    // One window for every case: showing a top-level window under Wine takes a while.
    static void SetUpTestSuite()
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        WNDCLASSW wc{};
        wc.lpfnWndProc = windowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KAVRO_TASKBAR_TEST";
        RegisterClassW(&wc);
        window = CreateWindowExW(0, wc.lpszClassName, L"KAVRO PLAYER", WS_OVERLAPPEDWINDOW, 0, 0, 640, 360,
                                 nullptr, nullptr, wc.hInstance, nullptr);
        ShowWindow(window, SW_SHOW);
    }
    static void TearDownTestSuite()
    {
        if (window)
            DestroyWindow(window);
        CoUninitialize();
    }
    void SetUp() override
    {
        ASSERT_NE(window, nullptr) << "a top-level window needs a display (Xvfb)";
        g_player = &player;
        buttons = std::make_unique<TaskbarButtons>(
            window,
            [](TaskbarCommand c) {
                g_player->commands.push_back(c);
                if (c == TaskbarCommand::PlayPause) {
                    g_player->state.playing = !g_player->state.playing;
                    g_buttons->Update(g_player->state);
                }
            },
            TaskbarTexts{L"Précédent", L"Lecture", L"Pause", L"Suivant"});
        g_buttons = buttons.get();
    }
    void TearDown() override
    {
        g_buttons = nullptr;
        buttons.reset();
    }
    LRESULT send(UINT message, WPARAM wParam, LPARAM lParam = 0)
    {
        return SendMessageW(window, message, wParam, lParam);
    }
    LRESULT click(UINT id) { return send(WM_COMMAND, MAKEWPARAM(id, THBN_CLICKED)); }

    static inline HWND window = nullptr;
    Player player;
    std::unique_ptr<TaskbarButtons> buttons;
};

TEST_F(TaskbarButtonsTest, ButtonsAreAddedAndAClickTogglesPause)
{
    ASSERT_EQ(buttons->Attach(), S_OK);
    EXPECT_EQ(buttons->ButtonsResult(), S_OK);
    buttons->Update(player.state);
    EXPECT_EQ(buttons->Tooltip(TaskbarButtons::kPlayPause), L"Pause");
    EXPECT_TRUE(buttons->Enabled(TaskbarButtons::kPrevious));
    EXPECT_FALSE(buttons->Enabled(TaskbarButtons::kNext)) << "nothing follows the last item";
    EXPECT_EQ(buttons->ProgressState(), TBPF_NORMAL);
    EXPECT_EQ(buttons->ProgressPermille(), 250u);

    // The taskbar's click on play/pause: paused, the button now offers to play, the bar goes paused.
    click(TaskbarButtons::kPlayPause);
    ASSERT_EQ(player.commands, std::vector<TaskbarCommand>{TaskbarCommand::PlayPause});
    EXPECT_FALSE(player.state.playing);
    EXPECT_EQ(buttons->Tooltip(TaskbarButtons::kPlayPause), L"Lecture");
    EXPECT_EQ(buttons->ProgressState(), TBPF_PAUSED);
    click(TaskbarButtons::kPlayPause);
    EXPECT_TRUE(player.state.playing);
    EXPECT_EQ(buttons->Tooltip(TaskbarButtons::kPlayPause), L"Pause");

    click(TaskbarButtons::kPrevious);
    click(TaskbarButtons::kNext);
    EXPECT_EQ(player.commands.size(), 4u);
    EXPECT_EQ(player.commands[2], TaskbarCommand::Previous);
    EXPECT_EQ(player.commands[3], TaskbarCommand::Next);
    // A plain menu command is not the toolbar's.
    EXPECT_EQ(send(WM_COMMAND, MAKEWPARAM(TaskbarButtons::kNext, 0)), 0);
    EXPECT_EQ(player.commands.size(), 4u);
}

TEST_F(TaskbarButtonsTest, ProgressFollowsTheItemWithoutACallPerFrame)
{
    ASSERT_EQ(buttons->Attach(), S_OK);
    TaskbarState s = player.state;
    s.lengthMs = 10'800'000; // three hours
    s.positionMs = 5'400'000;
    buttons->Update(s);
    EXPECT_EQ(buttons->ProgressPermille(), 500u);
    s.positionMs += 40; // one frame later: the same thousandth
    buttons->Update(s);
    EXPECT_EQ(buttons->ProgressPermille(), 500u);
    s.lengthMs = 0; // a live stream
    buttons->Update(s);
    EXPECT_EQ(buttons->ProgressState(), TBPF_NOPROGRESS);
    s = TaskbarState{};
    buttons->Update(s);
    EXPECT_EQ(buttons->ProgressState(), TBPF_NOPROGRESS);
    EXPECT_FALSE(buttons->Enabled(TaskbarButtons::kPlayPause)) << "nothing loaded, nothing to play";
}

TEST_F(TaskbarButtonsTest, MediaKeysActOncePerPress)
{
    ASSERT_EQ(buttons->Attach(), S_OK);
    buttons->Update(player.state);
    // A key press: one action, its repeats and its release none, and nothing for the toolkit.
    EXPECT_EQ(send(WM_KEYDOWN, VK_MEDIA_PLAY_PAUSE, 0x00000001), 0);
    send(WM_KEYDOWN, VK_MEDIA_PLAY_PAUSE, 0x40000001); // auto-repeat
    send(WM_KEYUP, VK_MEDIA_PLAY_PAUSE, 0xC0000001);
    EXPECT_EQ(player.commands, std::vector<TaskbarCommand>{TaskbarCommand::PlayPause});
    // An application command (a keyboard that sends them directly): answered as handled.
    EXPECT_EQ(
        send(WM_APPCOMMAND, WPARAM(window), MAKELPARAM(0, FAPPCOMMAND_KEY | APPCOMMAND_MEDIA_NEXTTRACK)),
        TRUE);
    EXPECT_EQ(send(WM_APPCOMMAND, WPARAM(window), MAKELPARAM(0, FAPPCOMMAND_KEY | APPCOMMAND_MEDIA_STOP)),
              TRUE);
    EXPECT_EQ(player.commands.size(), 3u);
    EXPECT_EQ(player.commands[1], TaskbarCommand::Next);
    EXPECT_EQ(player.commands[2], TaskbarCommand::Stop);
    // Other keys and commands are not ours.
    send(WM_KEYDOWN, 'K', 0x00000001);
    EXPECT_EQ(send(WM_APPCOMMAND, WPARAM(window), MAKELPARAM(0, FAPPCOMMAND_KEY | APPCOMMAND_VOLUME_UP)), 0);
    EXPECT_EQ(player.commands.size(), 3u);
}

TEST_F(TaskbarButtonsTest, ARestartedTaskbarGetsTheButtonsAgain)
{
    ASSERT_EQ(buttons->Attach(), S_OK);
    EXPECT_EQ(buttons->ButtonsAdded(), 1);
    send(TaskbarButtons::TaskbarButtonCreatedMessage(), 0);
    EXPECT_EQ(buttons->ButtonsAdded(), 2);
    EXPECT_EQ(buttons->ButtonsResult(), S_OK);
    // The new buttons work as the first ones did.
    buttons->Update(player.state);
    click(TaskbarButtons::kPlayPause);
    EXPECT_EQ(player.commands, std::vector<TaskbarCommand>{TaskbarCommand::PlayPause});
    EXPECT_EQ(buttons->Tooltip(TaskbarButtons::kPlayPause), L"Lecture");
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
