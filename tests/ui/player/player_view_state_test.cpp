#include "fake_media_player.h"
#include "fake_window_service.h"
#include "history.h"
#include "player_controller.h"
#include "player_view_state.h"

#include <gtest/gtest.h>

namespace {

struct ViewFixture {
    ViewFixture()
    {
        auto owned = std::make_unique<FakeMediaPlayer>();
        player = owned.get();
        controller = std::make_unique<PlayerController>(std::move(owned));
    }
    ~ViewFixture() { History::instance()->clear(); }

    FakeWindowService window;
    FakeMediaPlayer *player = nullptr;
    std::unique_ptr<PlayerController> controller;
};

} // namespace

TEST(PlayerViewState, WindowTitleFollowsTheCurrentItemAndIsRestoredWhenTheViewGoes)
{
    ViewFixture f;
    f.controller->openAll({"/films/Holiday.mkv", "https://example.com/live/stream.m3u8", "C:\\Vidéos\\Été 2024.mp4"});
    {
        PlayerViewState state;
        state.setWindow(&f.window);
        state.setController(f.controller.get());
        EXPECT_EQ(f.window.title(), "Holiday - KAVRO PLAYER");
        EXPECT_EQ(state.title(), "Holiday");

        f.controller->playAt(1);
        EXPECT_EQ(f.window.title(), "stream.m3u8 - KAVRO PLAYER");

        f.controller->playAt(2);
        EXPECT_EQ(f.window.title(), "Été 2024 - KAVRO PLAYER");

        f.controller->stop();
        EXPECT_EQ(f.window.title(), "KAVRO PLAYER");
        EXPECT_EQ(state.title(), "");
    }
    EXPECT_EQ(f.window.title(), "KAVRO PLAYER");
}

TEST(PlayerViewState, ClickTogglesPlayAndHomeStops)
{
    ViewFixture f;
    f.controller->openAll({"/films/Holiday.mkv"});
    PlayerViewState state;
    state.setWindow(&f.window);
    state.setController(f.controller.get());
    ASSERT_TRUE(f.controller->playing());
    state.tap();
    EXPECT_FALSE(f.controller->playing());
    state.tap();
    EXPECT_TRUE(f.controller->playing());
    state.home();
    EXPECT_FALSE(f.controller->hasMedia());
    EXPECT_EQ(f.window.title(), "KAVRO PLAYER");
}
