// The shell in the real window: real QML, real controller, real libmpv, under Xvfb.
#include "qt_path.h"
#include "history.h"
#include "controls_visibility.h"
#include "media_fixtures.h"
#include "player_controller.h"
#include "player_view_state.h"
#include "settings.h"
#include "shell_state.h"
#include "toast_model.h"
#include "ui_session.h"
#include "window_service.h"

#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Plays what Explorer does when files are dragged over the window and released.
void dragAndDrop(QQuickWindow *window, const QList<QUrl> &urls, bool release = true)
{
    QMimeData mime;
    mime.setUrls(urls);
    const QPointF at(window->width() / 2.0, window->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    if (!release)
        return;
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

} // namespace

TEST(ShellUi, DroppingASubtitleWhilePlayingShowsSubtitlesLoaded)
{
    Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
    MediaFixtures media;
    const QString clip = q(media.video("clip.mkv", 8));
    const QString srt = q(media.subtitle("other.srt", 8));
    UiSession session({clip});
    ASSERT_TRUE(session.ok());
    ShellState *shell = session.shell();
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return shell->hasMedia(); }, 20000));

    // Over the window: the overlay invites the drop.
    dragAndDrop(session.window(), {QUrl::fromLocalFile(srt)}, false);
    QQuickItem *overlay = session.waitForItem(u"dropOverlay"_s);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(session.find(u"dropTitle"_s)->property("text").toString(), u"Drop to play"_s);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(session.window(), &leave);
    EXPECT_TRUE(UiSession::waitFor([&] { return !overlay->isVisible(); }));

    dragAndDrop(session.window(), {QUrl::fromLocalFile(srt)});
    QQuickItem *toast = session.waitForItem(u"toast"_s);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(session.find(u"toastText"_s)->property("text").toString(), u"Subtitles loaded"_s);
    EXPECT_EQ(toast->width(), 420);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(shell->controller()->queue(), QStringList{clip});

    // A notice floats above the shown controls and hides none of them; with the controls hidden it
    // sits near the bottom of the window.
    PlayerController *controller = shell->controller();
    controller->player()->pause();
    ASSERT_TRUE(UiSession::waitFor([&] { return !controller->playing(); }));
    QQuickItem *panel = session.waitForItem(u"controlPanel"_s);
    ASSERT_NE(panel, nullptr);
    const auto toastBottom = [&] { return toast->mapToScene({0, toast->height()}).y(); };
    shell->showToast(u"Above the controls"_s);
    EXPECT_TRUE(UiSession::waitFor(
        [&] { return toastBottom() <= panel->mapToScene({0, 0}).y() - 8 && toast->opacity() == 1; }))
        << toastBottom() << " against the panel's top " << panel->mapToScene({0, 0}).y();
    session.saveScreenshot(u"notice-above-the-controls"_s);
    auto *view = qobject_cast<PlayerViewState *>(session.findObject(u"playerViewState"_s));
    ASSERT_NE(view, nullptr);
    controller->player()->play();
    ASSERT_TRUE(UiSession::waitFor([&] { return !view->controls()->visible(); }, 20000));
    shell->showToast(u"Controls hidden"_s);
    EXPECT_TRUE(UiSession::waitFor([&] { return std::abs(toastBottom() - (session.window()->height() - 28)) < 0.5; }))
        << toastBottom();
}

TEST(ShellUi, LinkDialogOpensWithTheLinkFromTheClipboard)
{
    Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
    UiSession session;
    ASSERT_TRUE(session.ok());
    ASSERT_NE(session.waitForItem(u"homeLayout"_s), nullptr);

    QGuiApplication::clipboard()->setText(u"   https://example.org/live/stream.m3u8  "_s);
    session.key(Qt::Key_L, Qt::ControlModifier);
    QQuickItem *field = session.waitForItem(u"linkField"_s);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("text").toString(), u"https://example.org/live/stream.m3u8"_s);
    EXPECT_EQ(field->property("placeholderText").toString(), u"https://…/video.mp4  ·  .m3u8  ·  rtsp://…"_s);
    EXPECT_EQ(field->width(), 460);
    EXPECT_TRUE(UiSession::waitFor([&] { return field->hasActiveFocus(); }));
    EXPECT_EQ(session.findObject(u"linkDialog"_s)->property("title").toString(), u"Open a link"_s);

    // Escape: no result, nothing opens.
    session.key(Qt::Key_Escape);
    EXPECT_TRUE(UiSession::waitFor([&] { return !field->isVisible(); }));
    EXPECT_FALSE(session.shell()->hasMedia());

    // Other text on the clipboard: the field starts empty; what is typed plays with https:// in front.
    QGuiApplication::clipboard()->setText(u"not a link"_s);
    session.key(Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(UiSession::waitFor([&] { return field->isVisible() && field->hasActiveFocus(); }));
    EXPECT_EQ(field->property("text").toString(), QString());
    session.type(u"127.0.0.1:9/none.mp4"_s);
    session.key(Qt::Key_Return);
    ASSERT_TRUE(UiSession::waitFor([&] { return session.shell()->hasMedia(); }));
    EXPECT_EQ(session.shell()->controller()->queue(), QStringList{u"https://127.0.0.1:9/none.mp4"_s});
}

TEST(ShellUi, ClosingTheWindowWritesTheHistoryWithThePosition)
{
    MediaFixtures media;
    const QString clip = q(media.video("closing.mkv", 8));
    QString historyPath;
    {
        UiSession session({clip});
        ASSERT_TRUE(session.ok());
        ShellState *shell = session.shell();
        ASSERT_NE(shell, nullptr);
        ASSERT_TRUE(UiSession::waitFor(
            [&] { return shell->hasMedia() && shell->controller()->player()->position() > 1.5; }, 30000));
        historyPath = Settings::instance()->dataDir() + u"/history.json"_s;
        QFile::remove(historyPath);

        WindowService::current()->close();
        ASSERT_TRUE(UiSession::waitFor([&] { return !session.window() || !session.window()->isVisible(); }));
    }
    QFile file(historyPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << historyPath.toStdString();
    const QByteArray json = file.readAll();
    EXPECT_TRUE(json.contains("closing.mkv")) << json.constData();
    const auto entry = History::instance()->find(clip);
    ASSERT_TRUE(entry);
    EXPECT_GT(entry->position, 1500);
}

// How far a grabbed picture is from black: the share of pixels in the middle of the window that
// carry any colour.
static double colouredShare(const QImage &image)
{
    const QRect middle(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2);
    int coloured = 0, total = 0;
    for (int y = middle.top(); y < middle.bottom(); y += 7) {
        for (int x = middle.left(); x < middle.right(); x += 7) {
            const QColor c = image.pixelColor(x, y);
            coloured += (c.red() + c.green() + c.blue()) > 60 ? 1 : 0;
            ++total;
        }
    }
    return total ? double(coloured) / total : 0;
}

// The clips given on the command line play in the window; the window title follows the current
// item and goes back to the program's name on the home screen.
TEST(ShellUi, ClipsOnTheCommandLinePlayAndTheWindowTitleFollowsTheItem)
{
    MediaFixtures media;
    const QString first = q(media.video("Harbour.mkv", 2.5));
    const QString second = q(media.video("Sunrise.mkv", 30));
    UiSession session({second, first}); // queued in name order: Harbour, then Sunrise
    ASSERT_TRUE(session.ok());
    ShellState *shell = session.shell();
    ASSERT_NE(shell, nullptr);
    QQuickWindow *window = session.window();
    PlayerController *controller = shell->controller();

    ASSERT_TRUE(UiSession::waitFor([&] { return window->title() == u"Harbour - KAVRO PLAYER"_s; }, 30000))
        << window->title().toStdString();
    EXPECT_EQ(controller->queue(), (QStringList{first, second}));
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->player()->position() > 1.0; }, 30000));
    ASSERT_NE(session.waitForItem(u"videoSurface"_s), nullptr);
    EXPECT_TRUE(UiSession::waitFor([&] { return colouredShare(session.grab()) > 0.5; }))
        << "the picture stays black";

    // The first clip ends and the next one plays: the title follows it.
    ASSERT_TRUE(UiSession::waitFor([&] { return window->title() == u"Sunrise - KAVRO PLAYER"_s; }, 30000))
        << window->title().toStdString();
    EXPECT_TRUE(UiSession::waitFor([&] { return controller->player()->position() > 0.5; }, 30000));

    // The home chip stops playback and brings the home screen back with the program's name.
    QQuickItem *home = session.waitForItem(u"homeChip"_s);
    ASSERT_NE(home, nullptr);
    session.click(home);
    ASSERT_NE(session.waitForItem(u"homeLayout"_s), nullptr);
    EXPECT_FALSE(shell->hasMedia());
    EXPECT_EQ(window->title(), u"KAVRO PLAYER"_s);
}
