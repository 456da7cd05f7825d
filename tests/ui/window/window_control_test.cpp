/*
 * Drives WindowControl over a real QQuickWindow and checks both the window's state and the signals
 * sent for it. Each test attaches its signal spies before the first call, then changes the state
 * either through the control or directly on the window, as the system would. Apart from the one
 * wait for exposure, the tests never run the event loop themselves, so states and signals are
 * expected to be in place when a call returns.
 */
#include "window_control.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class WindowControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        control = std::make_unique<WindowControl>(&window);
    }

    QQuickWindow window;
    // Declared after the window, so it is destroyed first and never outlives the window it points
    // to.
    std::unique_ptr<WindowControl> control;
};

} // namespace

// The counts are running totals over one sequence of changes, so a step added in the middle shifts
// the numbers expected after it.
TEST_F(WindowControlTest, StateEventsFollowRequestsAndSystemChanges)
{
    QSignalSpy maximized(control.get(), &WindowService::maximized);
    QSignalSpy unmaximized(control.get(), &WindowService::unmaximized);
    QSignalSpy minimized(control.get(), &WindowService::minimized);
    QSignalSpy restored(control.get(), &WindowService::restored);
    control->show();

    control->maximize();
    EXPECT_TRUE(control->isMaximized());
    control->maximize(); // already maximised: no second event
    EXPECT_EQ(maximized.count(), 1);

    control->unmaximize();
    EXPECT_FALSE(control->isMaximized());
    EXPECT_EQ(unmaximized.count(), 1);

    // The system maximises (a keyboard shortcut, the window manager): the same event.
    window.setWindowStates(Qt::WindowMaximized);
    EXPECT_EQ(maximized.count(), 2);

    // Minimised and back: the window comes back maximised, reported as restored only.
    control->minimize();
    EXPECT_TRUE(control->isMinimized());
    EXPECT_EQ(minimized.count(), 1);
    // The return from minimised must not look like a fresh maximise: only the restored count
    // moves, while maximized stays at 2 and unmaximized at 1.
    control->restore();
    EXPECT_FALSE(control->isMinimized());
    EXPECT_TRUE(control->isMaximized());
    EXPECT_EQ(restored.count(), 1);
    EXPECT_EQ(maximized.count(), 2);
    EXPECT_EQ(unmaximized.count(), 1);

    // The system restores to normal: unmaximised.
    window.setWindowStates(Qt::WindowNoState);
    EXPECT_EQ(unmaximized.count(), 2);
}

// Full screen replaces the window's shown state, so the control has to keep answering that it is
// maximised and must not send unmaximized on the way in or out.
TEST_F(WindowControlTest, FullScreenLeavesAMaximisedWindowMaximised)
{
    QSignalSpy fullScreen(control.get(), &WindowService::fullScreenChanged);
    QSignalSpy unmaximized(control.get(), &WindowService::unmaximized);
    control->show();
    control->maximize();

    control->setFullScreen(true);
    EXPECT_TRUE(control->isFullScreen());
    EXPECT_TRUE(control->isMaximized());
    control->setFullScreen(false);
    EXPECT_FALSE(control->isFullScreen());
    EXPECT_TRUE(control->isMaximized());

    // An assertion rather than an expectation, because the lines below index both recorded
    // signals.
    ASSERT_EQ(fullScreen.count(), 2);
    EXPECT_TRUE(fullScreen.at(0).at(0).toBool());
    EXPECT_FALSE(fullScreen.at(1).at(0).toBool());
    EXPECT_EQ(unmaximized.count(), 0);
}

// With closing prevented, a close becomes a request and the window stays visible. Only destroy
// gets past this, and it must not ask again, so the count stays at 2.
TEST_F(WindowControlTest, PreventCloseKeepsTheWindowAndAsksUntilDestroyed)
{
    QSignalSpy requested(control.get(), &WindowService::closeRequested);
    control->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    control->setPreventClose(true);
    control->close();
    EXPECT_EQ(requested.count(), 1);
    EXPECT_TRUE(window.isVisible());

    // The platform's own close (the window manager's button, Alt+F4) takes the same path.
    window.close();
    EXPECT_EQ(requested.count(), 2);
    EXPECT_TRUE(window.isVisible());

    control->destroy();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(requested.count(), 2);
}

TEST_F(WindowControlTest, CloseWithoutPreventCloseClosesAtOnce)
{
    QSignalSpy requested(control.get(), &WindowService::closeRequested);
    control->show();
    control->close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(requested.count(), 0);
}

// Setting a value that is already in force sends nothing: on, on, off gives two signals, and the
// same title twice gives one.
TEST_F(WindowControlTest, AlwaysOnTopAndTitleReportOnlyChanges)
{
    QSignalSpy onTop(control.get(), &WindowService::alwaysOnTopChanged);
    QSignalSpy title(control.get(), &WindowService::titleChanged);
    control->show();

    control->setAlwaysOnTop(true);
    control->setAlwaysOnTop(true);
    EXPECT_TRUE(control->isAlwaysOnTop());
    EXPECT_TRUE(window.flags().testFlag(Qt::WindowStaysOnTopHint));
    control->setAlwaysOnTop(false);
    EXPECT_FALSE(window.flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(onTop.count(), 2);

    control->setTitle("Holiday - KAVRO PLAYER");
    control->setTitle("Holiday - KAVRO PLAYER");
    EXPECT_EQ(window.title(), "Holiday - KAVRO PLAYER");
    EXPECT_EQ(title.count(), 1);
}

TEST_F(WindowControlTest, CentresOnTheDisplayUnderThePointer)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    // Puts the pointer just inside the primary display's usable area, which decides the display to
    // centre on.
    QCursor::setPos(screen, area.topLeft() + QPoint(10, 10));

    control->setTitleBarHidden(true);
    control->setSize(1280, 780);
    control->center();
    // Centred in the available area, not the full screen: in an area of 1920x1040 a 1280x780
    // window sits 320 right and 130 below its corner.
    EXPECT_EQ(control->position(),
              area.topLeft() + QPoint((area.width() - 1280) / 2, (area.height() - 780) / 2));
}

// Plain centring would put the corner outside: 200 wider and 100 higher than the area gives an
// offset of -100, -50. The position must be held at the area's top-left instead.
TEST_F(WindowControlTest, AWindowLargerThanTheDisplayKeepsItsCornerOnIt)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    control->setTitleBarHidden(true);
    control->setSize(area.width() + 200, area.height() + 100);
    control->center();
    EXPECT_EQ(control->position(), area.topLeft());
}
