#include "fake_window_service.h"
#include "player_view_state.h"

#include <gtest/gtest.h>

namespace {

// What the view reads and calls of the controller.
class ControllerStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString current READ current NOTIFY changed)

public:
    QString current() const { return m_current; }
    void setCurrent(const QString &current)
    {
        m_current = current;
        emit changed();
    }
    Q_INVOKABLE void togglePlay() { ++toggles; }
    Q_INVOKABLE void stop() { ++stops; }

    int toggles = 0;
    int stops = 0;

signals:
    void changed();

private:
    QString m_current;
};

} // namespace

TEST(PlayerViewState, WindowTitleFollowsTheCurrentItemAndIsRestoredWhenTheViewGoes)
{
    FakeWindowService window;
    ControllerStandIn controller;
    controller.setCurrent("/films/Holiday.mkv");
    {
        PlayerViewState state;
        state.setWindow(&window);
        state.setController(&controller);
        EXPECT_EQ(window.title(), "Holiday - KAVRO PLAYER");
        EXPECT_EQ(state.title(), "Holiday");

        controller.setCurrent("https://example.com/live/stream.m3u8");
        EXPECT_EQ(window.title(), "stream.m3u8 - KAVRO PLAYER");

        controller.setCurrent("");
        EXPECT_EQ(window.title(), "KAVRO PLAYER");
        EXPECT_EQ(state.title(), "");

        controller.setCurrent("C:\\Vidéos\\Été 2024.mp4");
        EXPECT_EQ(window.title(), "Été 2024 - KAVRO PLAYER");
    }
    EXPECT_EQ(window.title(), "KAVRO PLAYER");
}

TEST(PlayerViewState, ClickTogglesPlayAndHomeStops)
{
    FakeWindowService window;
    ControllerStandIn controller;
    PlayerViewState state;
    state.setWindow(&window);
    state.setController(&controller);
    state.tap();
    state.tap();
    EXPECT_EQ(controller.toggles, 2);
    EXPECT_EQ(controller.stops, 0);
    state.home();
    EXPECT_EQ(controller.stops, 1);
}

#include "player_view_state_test.moc"
