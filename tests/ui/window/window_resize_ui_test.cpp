// The frameless window under a window manager, as on a desktop: Debian's openbox runs on the test
// display, and the real pointer (xdotool) drags the window's edges. The window has no frame for the
// window manager to grab; its own resize zones ask it to resize.
#include "media_fixtures.h"
#include "player_controller.h"
#include "qt_path.h"
#include "shell_state.h"
#include "ui_session.h"
#include "window_control.h"
#include "window_service.h"

#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDeadline = 20000; // ms: a cold shader cache and a loaded machine are slow

// openbox on the display for the test's length, stopped by its own id.
class WindowManager
{
public:
    WindowManager()
    {
        m_process.setProgram(u"openbox"_s);
        m_process.setArguments({u"--sm-disable"_s});
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return;
        // Up once it has named itself on the root window.
        m_ok = UiSession::waitFor(
            [] {
                QProcess probe;
                probe.start(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s});
                probe.waitForFinished(5000);
                return probe.readAllStandardOutput().contains("window id");
            },
            kDeadline);
    }
    ~WindowManager()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGTERM);
            m_process.waitForFinished(10000);
        }
    }
    bool ok() const { return m_ok; }

private:
    QProcess m_process;
    bool m_ok = false;
};

// Presses at `from` (global pixels), drags in steps to `to`, releases: a user's drag with the real
// pointer, which the window manager follows once the window has asked it to resize.
void drag(QPoint from, QPoint to)
{
    QStringList args = {u"mousemove"_s, QString::number(from.x()), QString::number(from.y()), u"sleep"_s, u"0.3"_s,
                        u"mousedown"_s, u"1"_s, u"sleep"_s, u"0.3"_s};
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        args << u"mousemove"_s << QString::number(at.x()) << QString::number(at.y()) << u"sleep"_s << u"0.2"_s;
    }
    args << u"mouseup"_s << u"1"_s;
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, args);
    // The window must keep answering while the pointer moves.
    UiSession::waitFor([&] { return xdotool.state() == QProcess::NotRunning; }, kDeadline);
}

} // namespace

TEST(WindowResizeUi, TheEdgesAndCornersResizeTheWindowDownToItsMinimumWithoutPausing)
{
    WindowManager manager;
    ASSERT_TRUE(manager.ok()) << "openbox did not start";
    MediaFixtures media;
    UiSession session({q(media.video("resize.mkv", 30))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = session.shell()->controller();
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing(); }, kDeadline));
    QQuickWindow *window = session.window();
    window->setPosition(100, 100);
    ASSERT_TRUE(UiSession::waitFor([&] { return window->position() == QPoint(100, 100); }, kDeadline));
    const QSize start = window->size();

    // The zones show the matching cursors.
    QQuickItem *right = session.find(u"resizeRight"_s);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(session.find(u"resizeBottom"_s)->cursor().shape(), Qt::SizeVerCursor);

    // The right edge, a few pixels inside the window: wider, and the picture was not paused.
    const QPoint edge = window->position() + QPoint(start.width() - 3, start.height() / 2);
    drag(edge, edge + QPoint(120, 0));
    EXPECT_TRUE(UiSession::waitFor([&] { return window->width() >= start.width() + 100; }, kDeadline))
        << window->width();
    EXPECT_EQ(window->height(), start.height());
    EXPECT_TRUE(controller->playing());

    // The bottom left corner, dragged far in: the window stops at its minimum size.
    const QPoint corner = window->position() + QPoint(2, window->height() - 2);
    drag(corner, corner + QPoint(1200, -700));
    EXPECT_TRUE(UiSession::waitFor(
        [&] { return window->width() < start.width() && window->height() < start.height(); }, kDeadline))
        << window->width() << "x" << window->height();
    EXPECT_GE(window->width(), WindowService::MinimumSize.width());
    EXPECT_GE(window->height(), WindowService::MinimumSize.height());
    EXPECT_TRUE(controller->playing());

    // Maximised, the window has no zones (its edges are the screen's).
    session.windowControl()->maximize();
    EXPECT_TRUE(UiSession::waitFor([&] { return !session.find(u"resizeZones"_s)->isVisible(); }, kDeadline));
}
