// Every shell these tests make plays with a silent audio output: the machines have no sound card.
#include "media_player.h"
#include "player_controller.h"
#include "shell_state.h"

#include <gtest/gtest.h>

namespace {

class SilentPlayers : public ::testing::Environment
{
    void SetUp() override
    {
        ShellState::setControllerFactory([](QObject *parent) {
            MediaPlayer::Options options;
            options.audioOutput = "null";
            // Made on the first play, as in the application.
            options.createOnFirstPlay = true;
            return new PlayerController(std::make_unique<MediaPlayer>(options), parent);
        });
    }
    void TearDown() override { ShellState::setControllerFactory({}); }
};

const auto *const silentPlayers = ::testing::AddGlobalTestEnvironment(new SilentPlayers);

} // namespace
