// The caption buttons' maximised flag, their actions and the redraw nudge, against a recording
// window service.
#include "fake_window_service.h"
#include "wait_for.h"
#include "window_chrome.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The string filter matches any part of an entry, so this picks the size calls out of the record,
// in order, arguments included.
QStringList sizeCalls(const FakeWindowService &w)
{
    return w.calls.filter(QStringLiteral("setSize"));
}

} // namespace

// The state is preset before the chrome exists, so no event reports it: the constructor has to ask
// the window. After that each change of state must raise exactly one signal.
TEST(WindowChrome, StartsFromTheWindowsStateAndFollowsItsEvents)
{
    FakeWindowService window;
    window.preset(true, false, false);
    WindowChrome chrome(&window);
    EXPECT_TRUE(chrome.isMaximized());

    QSignalSpy changed(&chrome, &WindowChrome::maximizedChanged);
    // The system (a shortcut, the window manager) unmaximises and maximises the window.
    window.unmaximize();
    EXPECT_FALSE(chrome.isMaximized());
    window.maximize();
    EXPECT_TRUE(chrome.isMaximized());
    EXPECT_EQ(changed.count(), 2);
}

TEST(WindowChrome, CaptionActionsGoToTheWindow)
{
    FakeWindowService window;
    WindowChrome chrome(&window);
    // Whatever the constructor asked of the window is dropped, so the list compared at the end
    // holds the actions alone.
    window.calls.clear();

    chrome.toggleMaximized();
    EXPECT_TRUE(chrome.isMaximized());
    chrome.toggleMaximized();
    EXPECT_FALSE(chrome.isMaximized());
    // Has to act like the plain toggle, so the four toggles record maximize and unmaximize twice
    // over.
    chrome.toggleMaximizedByQuery();
    EXPECT_TRUE(chrome.isMaximized());
    chrome.toggleMaximizedByQuery();
    chrome.minimize();
    chrome.startMove();
    chrome.close();
    // The anchored pattern keeps whole entries only, which leaves out any other calls the window
    // recorded.
    EXPECT_EQ(
        window.calls.filter(QRegularExpression("^(maximize|unmaximize|minimize|startSystemMove|close)$")),
        QStringList(
            {"maximize", "unmaximize", "maximize", "unmaximize", "minimize", "startSystemMove", "close"}));
}

// Leaving the maximised state grows the window by one pixel each way 50 ms later and puts it back.
TEST(WindowChrome, UnmaximiseNudgesTheSizeOnePixelFiftyMsLater)
{
    FakeWindowService window;
    window.setSize(1000, 700);
    window.preset(true, false, false);
    WindowChrome chrome(&window);
    // Forgets the setSize used to prepare the window, which would otherwise count as a nudge.
    window.calls.clear();

    QElapsedTimer clock;
    clock.start();
    window.unmaximize();
    // The nudge must wait for the event loop: nothing is resized inside the unmaximize call
    // itself.
    EXPECT_TRUE(sizeCalls(window).isEmpty());
    ASSERT_TRUE(waitFor([&] { return sizeCalls(window).size() >= 2; }));
    // Five milliseconds of slack, since a coarse timer may fire slightly early.
    EXPECT_GE(clock.elapsed(), WindowChrome::NudgeDelayMs - 5);
    EXPECT_EQ(sizeCalls(window), QStringList({"setSize 1001x701", "setSize 1000x700"}));
    EXPECT_EQ(window.size(), QSize(1000, 700));
}

TEST(WindowChrome, RestoreNudgesOnlyWhenNotMaximised)
{
    struct Case
    {
        bool maximized;
        int expectedSizeCalls;
    } cases[] = {{false, 2}, {true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.maximized ? "restored to maximised" : "restored to normal");
        FakeWindowService window;
        window.setSize(900, 600);
        window.preset(c.maximized, true, false);
        WindowChrome chrome(&window);
        window.calls.clear();
        window.restore();
        // A missing nudge cannot be waited for, so four full delays pass before the count is
        // taken.
        QTest::qWait(WindowChrome::NudgeDelayMs * 4);
        EXPECT_EQ(sizeCalls(window).size(), c.expectedSizeCalls);
        EXPECT_EQ(window.size(), QSize(900, 600));
    }
}

// The chrome is deleted while its nudge is still pending, so the delayed call must die with it.
TEST(WindowChrome, NoNudgeOnceTheButtonsAreGone)
{
    FakeWindowService window;
    window.preset(true, false, false);
    auto *chrome = new WindowChrome(&window);
    window.unmaximize();
    delete chrome;
    window.calls.clear();
    QTest::qWait(WindowChrome::NudgeDelayMs * 4);
    EXPECT_TRUE(sizeCalls(window).isEmpty());
}
