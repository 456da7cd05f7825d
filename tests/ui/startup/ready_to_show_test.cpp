/*
 * Runs the window service's start-up sequence on a fake that records each call as text, then
 * compares the recorded order and the state left behind.
 */
#include "fake_window_service.h"

#include <gtest/gtest.h>

TEST(ReadyToShow, RunsEveryStepInOrderAndShowsBeforeFocusing)
{
    FakeWindowService window;
    window.readyToShow();
    EXPECT_EQ(window.calls,
              (QStringList{"waitUntilReadyToShow", "setTitleBarHidden 1", "setSize 1280x780", "center",
                           "setMinimumSize 720x460", "setTitle KAVRO PLAYER", "show", "focus"}));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isTitleBarHidden());
    EXPECT_EQ(window.size(), QSize(1280, 780));
}

TEST(ReadyToShow, LeavesFullScreenThenMaximisedThenMinimisedBeforeSizing)
{
    FakeWindowService window;
    window.preset(/*maximized=*/true, /*minimized=*/true, /*fullScreen=*/true);
    window.readyToShow();
    // Only the six opening calls are compared, up to setSize. Each state exit has to stand before
    // it, in exactly this order.
    const QStringList expectedStart{
        "waitUntilReadyToShow", "setTitleBarHidden 1", "setFullScreen 0", "unmaximize", "restore",
        "setSize 1280x780"};
    EXPECT_EQ(window.calls.mid(0, expectedStart.size()), expectedStart);
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_FALSE(window.isMaximized());
    EXPECT_FALSE(window.isMinimized());
}
