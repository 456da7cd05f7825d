// The queue panel in the real window with the real controller and libmpv, under Xvfb: opening and
// closing, playing a row, dragging the current row, removing rows, the clear button.
#include "media_fixtures.h"
#include "player_controller.h"
#include "qt_path.h"
#include "settings.h"
#include "shell_state.h"
#include "ui_session.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDeadline = 20000; // ms: a cold shader cache and a loaded machine are slow

// Null when the shell state is not found or has another type, since qobject_cast passes null
// through; the tests assert on the result before using it.
PlayerController *controllerOf(const UiSession &session)
{
    auto *shell = qobject_cast<ShellState *>(session.findObject(u"shellState"_s));
    return shell ? shell->controller() : nullptr;
}

// The slot must have reached the panel's full width, so a panel that is still opening does not
// count as open.
bool panelOpen(const UiSession &session)
{
    QQuickItem *slot = session.find(u"queueSlot"_s);
    QQuickItem *panel = session.find(u"playlistPanel"_s);
    return slot && panel && panel->isVisible() && slot->width() >= panel->width();
}

// Stricter than a hidden panel: the slot must have shrunk to zero and the panel item must no
// longer be found. While the panel is partly open, both this and panelOpen are false, so the tests
// wait for one or the other.
bool panelGone(const UiSession &session)
{
    QQuickItem *slot = session.find(u"queueSlot"_s);
    return slot && slot->width() == 0 && !session.find(u"playlistPanel"_s);
}

// Searches the row's children by object name at any depth. A null row gives null, so a caller can
// check the part alone.
QQuickItem *part(QQuickItem *row, const char *name)
{
    return row ? row->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

TEST(PlaylistPanelUi, QOpensAndClosesItAndAClickOnARowPlaysIt)
{
    // The header texts compared below are English, so the language is fixed before the session
    // starts.
    Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
    MediaFixtures media;
    // Two items open the panel by themselves.
    UiSession session({q(media.video("Alpha.mkv", 30)), q(media.video("Beta.mkv", 30))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing(); }, kDeadline));
    ASSERT_TRUE(UiSession::waitFor([&] { return panelOpen(session); }));
    EXPECT_EQ(session.find(u"queueHeader"_s)->property("text").toString(), u"Playlist  ·  1 / 2"_s);

    session.key(Qt::Key_Q);
    ASSERT_TRUE(UiSession::waitFor([&] { return panelGone(session); }));
    session.key(Qt::Key_Q);
    ASSERT_TRUE(UiSession::waitFor([&] { return panelOpen(session); }));

    // Looked up after the reopening, because panelGone required the old panel item to have
    // disappeared and a row found earlier might have gone with it.
    QQuickItem *second = session.waitForItem(u"queueRow1"_s);
    ASSERT_NE(second, nullptr);
    session.click(second, {}, Qt::LeftButton, QPointF(60, second->height() / 2));
    // The index counts from 0 and the header from 1, so index 1 reads as "2 / 2".
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->index() == 1; }));
    EXPECT_TRUE(UiSession::waitFor([&] { return session.window()->title() == u"Beta - KAVRO PLAYER"_s; }));
    EXPECT_TRUE(second->property("current").toBool());
    EXPECT_EQ(session.find(u"queueHeader"_s)->property("text").toString(), u"Playlist  ·  2 / 2"_s);

    session.click(session.find(u"queueClose"_s));
    ASSERT_TRUE(UiSession::waitFor([&] { return panelGone(session); }));
    // The close button must also clear the controller's own flag, not just take the panel off the
    // screen.
    EXPECT_FALSE(controller->showQueue());
}

TEST(PlaylistPanelUi, DraggingTheCurrentRowKeepsItCurrent)
{
    MediaFixtures media;
    UiSession session(
        {q(media.video("One.mkv", 30)), q(media.video("Two.mkv", 30)), q(media.video("Three.mkv", 30))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing(); }, kDeadline));
    ASSERT_TRUE(UiSession::waitFor([&] { return panelOpen(session); }));
    // Remembered as a path, because the index is expected to change: after the drag, the same path
    // at index 2 proves that the item moved and playback did not switch to another one.
    const QString current = controller->current();

    QQuickItem *first = session.waitForItem(u"queueRow0"_s);
    ASSERT_NE(first, nullptr);
    // Press on the row and move it down two rows at once: no long press.
    const QPoint start = first->mapToScene(QPointF(80, first->height() / 2)).toPoint();
    // Press, moves and release are sent separately so the drag can be inspected midway. The
    // pointer goes down in steps of 4 to 2 * 48 + 8 = 104 pixels, and the release comes at that
    // same point.
    QTest::mousePress(session.window(), Qt::LeftButton, {}, start);
    for (int dy = 4; dy <= 2 * 48 + 8; dy += 4)
        QTest::mouseMove(session.window(), start + QPoint(0, dy));
    // Read while the button is still down: the drag must have begun, and from row 0.
    EXPECT_EQ(session.find(u"playlistPanel"_s)->property("dragFrom").toInt(), 0);
    QTest::mouseRelease(session.window(), Qt::LeftButton, {}, start + QPoint(0, 2 * 48 + 8));

    ASSERT_TRUE(UiSession::waitFor([&] { return controller->index() == 2; }));
    EXPECT_EQ(controller->current(), current);
    EXPECT_TRUE(controller->playing());
    // Row names follow the position, not the file: the dragged item is now found as queueRow2, and
    // queueRow0 is a different item that must not be marked as current.
    QQuickItem *moved = session.find(u"queueRow2"_s);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(moved->property("current").toBool());
    EXPECT_FALSE(session.find(u"queueRow0"_s)->property("current").toBool());
    // The row came back to rest in its new place.
    EXPECT_TRUE(UiSession::waitFor([&] { return qAbs(part(moved, "queueRowCard")->y() - 2) < 0.5; }));
}

TEST(PlaylistPanelUi, RemovingTheCurrentRowPlaysTheNextAndTheOnlyRowReturnsHome)
{
    MediaFixtures media;
    UiSession session({q(media.video("First.mkv", 30)), q(media.video("Second.mkv", 30))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing(); }, kDeadline));
    ASSERT_TRUE(UiSession::waitFor([&] { return panelOpen(session); }));
    // This pointer is used again after the first removal, to see the same button go from enabled
    // with two items to disabled with one.
    QQuickItem *clear = session.find(u"queueClear"_s);
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isEnabled());

    QQuickItem *row = session.waitForItem(u"queueRow0"_s);
    QQuickItem *remove = part(row, "queueRowRemove");
    ASSERT_NE(remove, nullptr);
    // The remove button is fully transparent until the pointer is over the row, so each removal
    // hovers first and waits for full opacity before it clicks.
    EXPECT_EQ(remove->opacity(), 0);
    session.hover(row);
    ASSERT_TRUE(UiSession::waitFor([&] { return remove->opacity() == 1; }));
    session.click(remove);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->queue().size() == 1; }));
    EXPECT_TRUE(UiSession::waitFor([&] { return session.window()->title() == u"Second - KAVRO PLAYER"_s; }));
    // The index stays 0 although another file plays: the second item moved up into the place of
    // the removed one.
    EXPECT_EQ(controller->index(), 0);

    // One item: nothing to clear, and a click changes nothing.
    EXPECT_TRUE(UiSession::waitFor([&] { return !clear->isEnabled(); }));
    session.click(clear);
    EXPECT_EQ(controller->queue().size(), 1);

    // Both pointers are fetched again, since the earlier ones belong to the removed row and
    // queueRow0 now names the remaining item.
    row = session.waitForItem(u"queueRow0"_s);
    remove = part(row, "queueRowRemove");
    ASSERT_NE(remove, nullptr);
    session.hover(row);
    ASSERT_TRUE(UiSession::waitFor([&] { return remove->opacity() == 1; }));
    session.click(remove);
    // Removing the last item must both unload the media and bring up the home screen, so the wait
    // covers the two together.
    ASSERT_TRUE(UiSession::waitFor([&] { return !controller->hasMedia() && session.find(u"homeLayout"_s); },
                                   kDeadline));
    // The player view gives the title back as it goes away.
    EXPECT_TRUE(UiSession::waitFor([&] { return session.window()->title() == u"KAVRO PLAYER"_s; }));
}
