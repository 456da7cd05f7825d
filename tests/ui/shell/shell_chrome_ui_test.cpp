// The title bar over the shell's two screens in the real window under Xvfb: its buttons never keep
// the keyboard, and leaving the maximised state nudges the window's size once.
#include "dialog_bridge.h"
#include "media_fixtures.h"
#include "qt_path.h"
#include "settings.h"
#include "shell_state.h"
#include "ui_session.h"
#include "window_control.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

bool fileDialogShown(const UiSession &session)
{
    QObject *dialog = session.findObject(u"fileDialog"_s);
    return dialog && dialog->property("visible").toBool();
}

QString focusHolder(const UiSession &session)
{
    const QQuickItem *item = session.window()->activeFocusItem();
    return item ? item->objectName() + u' ' + QString::fromLatin1(item->metaObject()->className())
                : u"nothing"_s;
}

// Clicks the title bar's open button, cancels the dialog it opens, then presses Space: the button
// must not have kept the keyboard, so no dialog opens again and `owner` holds the focus.
void openCancelAndPressSpace(const UiSession &session, ShellState *shell, const QString &owner)
{
    QQuickItem *open = session.waitForItem(u"openButton"_s);
    ASSERT_NE(open, nullptr);
    session.click(open);
    ASSERT_TRUE(UiSession::waitFor([&] { return fileDialogShown(session); }));
    ASSERT_NE(session.waitForItem(u"fileDialogListView"_s, 15000), nullptr);
    session.key(Qt::Key_Escape);
    ASSERT_TRUE(UiSession::waitFor([&] { return !fileDialogShown(session); }));
    ASSERT_EQ(shell->dialogBridge()->pendingCount(), 0);

    EXPECT_FALSE(open->hasActiveFocus());
    QQuickItem *screen = session.find(owner);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(UiSession::waitFor([&] { return screen->hasActiveFocus(); }))
        << "focus is on " << qPrintable(focusHolder(session));

    // Key events reach the window synchronously: a button that still held the focus would have
    // asked for the dialog by the time key() returns.
    session.key(Qt::Key_Space);
    EXPECT_EQ(shell->dialogBridge()->pendingCount(), 0);
    EXPECT_FALSE(fileDialogShown(session));
}

} // namespace

TEST(ShellChromeUi, TheOpenButtonLeavesTheKeysToTheHomeScreenAndThePlayerView)
{
    Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
    MediaFixtures media;
    const QString clip = q(media.video("clip.mkv", 30));
    UiSession session;
    ASSERT_TRUE(session.ok());
    ShellState *shell = session.shell();
    ASSERT_NE(shell, nullptr);
    ASSERT_NE(session.waitForItem(u"homeLayout"_s), nullptr);

    {
        SCOPED_TRACE("home screen");
        openCancelAndPressSpace(session, shell, u"homeLayout"_s);
        // The home screen's own keys still act: Ctrl+L opens the link dialog.
        session.key(Qt::Key_L, Qt::ControlModifier);
        QQuickItem *link = session.waitForItem(u"linkField"_s);
        ASSERT_NE(link, nullptr);
        session.key(Qt::Key_Escape);
        ASSERT_TRUE(UiSession::waitFor([&] { return !link->isVisible(); }));
    }

    shell->commands()->openPath(clip);
    ASSERT_NE(session.waitForItem(u"playerView"_s, 20000), nullptr);
    {
        SCOPED_TRACE("player view");
        openCancelAndPressSpace(session, shell, u"playerView"_s);
    }
}

// One restore from the maximised state: the size goes one pixel up each way and back, once.
TEST(ShellChromeUi, OneRestoreNudgesTheWindowSizeOnce)
{
    UiSession session;
    ASSERT_TRUE(session.ok());
    QQuickWindow *window = session.window();
    QQuickItem *maximize = session.waitForItem(u"captionMaximize"_s);
    ASSERT_NE(maximize, nullptr);
    session.click(maximize);
    ASSERT_TRUE(UiSession::waitFor([&] { return session.windowControl()->isMaximized(); }));
    ASSERT_TRUE(UiSession::waitFor([&] { return maximize->property("glyph").toInt() == 0xE923; }));
    const QSize before = window->size();

    // Every width and height the display reports for the window (read from the signals: the
    // window's size() already holds the next request).
    QList<int> widths, heights;
    const auto widthConnection =
        QObject::connect(window, &QWindow::widthChanged, [&](int w) { widths << w; });
    const auto heightConnection =
        QObject::connect(window, &QWindow::heightChanged, [&](int h) { heights << h; });

    session.click(maximize); // restore
    ASSERT_TRUE(UiSession::waitFor([&] { return widths.size() >= 2 && heights.size() >= 2; }))
        << "reported widths: " << widths.size();
    // A marker size asked for afterwards: the display answers requests in order, so once the
    // window has it, every step of the nudge has been reported.
    const QSize marker = before + QSize(7, 7);
    window->resize(marker);
    ASSERT_TRUE(UiSession::waitFor(
        [&] { return widths.last() == marker.width() && heights.last() == marker.height(); }));
    QObject::disconnect(widthConnection);
    QObject::disconnect(heightConnection);
    widths.removeLast();
    heights.removeLast();

    EXPECT_EQ(widths, (QList<int>{before.width() + 1, before.width()}));
    EXPECT_EQ(heights, (QList<int>{before.height() + 1, before.height()}));
    EXPECT_EQ(maximize->property("glyph").toInt(), 0xE922);
}
