#include "media_player.h"
#include "video_surface.h"

#include "media_fixtures.h"
#include "ui_session.h"

#include <QQuickWindow>
#include <QTest>

#include <mpv/client.h>

#include <gtest/gtest.h>

namespace {

// Share of pixels in a column that are not (near) black.
double litShare(const QImage &image, int x)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() + c.green() + c.blue() > 60)
            ++lit;
    }
    return double(lit) / image.height();
}

QString videoOutputOf(MediaPlayer &player)
{
    char *value = mpv_get_property_string(player.handle().get(), "vo");
    const QString text = QString::fromUtf8(value ? value : "");
    mpv_free(value);
    return text;
}

class VideoSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clip = QString::fromStdString(
            media.video({.name = "clip.mkv", .seconds = 20, .width = 320, .height = 240}).string());
        window.resize(640, 360);
        window.setColor(Qt::black);
        surface = new VideoSurface(window.contentItem());
        surface->setSize(QSizeF(640, 360));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Plays the clip, waits for real frames, then pauses so the picture holds still.
    void playAndHold()
    {
        surface->setPlayer(&player);
        ASSERT_TRUE(UiSession::waitFor([&] { return surface->isAttached(); }, 20000));
        player.open(clip);
        ASSERT_TRUE(UiSession::waitFor(
            [&] { return surface->framesRendered() > 5 && player.position() > 0.3; }, 30000));
        player.pause();
        ASSERT_TRUE(UiSession::waitFor([&] { return !player.playing(); }));
    }

    QImage settledGrab()
    {
        // Two grabs in a row that agree: the frame after a fit change has been drawn.
        QImage previous = window.grabWindow();
        for (int i = 0; i < 50; ++i) {
            QTest::qWait(50);
            QImage next = window.grabWindow();
            if (next == previous)
                return next;
            previous = next;
        }
        return previous;
    }

    MediaFixtures media;
    QString clip;
    MediaPlayer player{MediaPlayer::Options{.audioOutput = "null"}};
    QQuickWindow window;
    VideoSurface *surface = nullptr;
};

} // namespace

TEST_F(VideoSurfaceTest, KeepsVideoOnTheNullOutputUntilTheRenderContextExistsThenDraws)
{
    EXPECT_EQ(videoOutputOf(player), "null");
    playAndHold();
    EXPECT_EQ(videoOutputOf(player), "libmpv");
    const QImage image = settledGrab();
    EXPECT_GT(litShare(image, image.width() / 2), 0.9);
    // Upright: the test picture has its red band at the bottom left and its dark time-code box at
    // the top left.
    const QColor bottomLeft = image.pixelColor(100, 350);
    EXPECT_GT(bottomLeft.red(), 200);
    EXPECT_LT(bottomLeft.green() + bottomLeft.blue(), 100);
    const QColor topLeft = image.pixelColor(90, 5);
    EXPECT_LT(topLeft.red() + topLeft.green() + topLeft.blue(), 200);
}

TEST_F(VideoSurfaceTest, FitModesPlaceThePicture)
{
    playAndHold();
    // A 4:3 picture in a 16:9 view: fit leaves black bars left and right.
    const QImage fit = settledGrab();
    EXPECT_LT(litShare(fit, 20), 0.05);
    EXPECT_GT(litShare(fit, 320), 0.9);

    surface->setFit(VideoSurface::FitFill);
    QImage fill;
    ASSERT_TRUE(UiSession::waitFor([&] { return litShare(fill = settledGrab(), 20) > 0.9; }));

    surface->setFit(VideoSurface::FitStretch);
    QImage stretch;
    ASSERT_TRUE(UiSession::waitFor([&] { return (stretch = settledGrab()) != fill; }));
    EXPECT_GT(litShare(stretch, 20), 0.9);
    EXPECT_GT(litShare(stretch, 620), 0.9);

    surface->setFit(VideoSurface::FitInside);
    ASSERT_TRUE(UiSession::waitFor([&] { return litShare(settledGrab(), 20) < 0.05; }));
}

TEST_F(VideoSurfaceTest, ASurfaceThatGoesTurnsVideoOffAndANewOneTakesOver)
{
    playAndHold();
    delete surface;
    surface = nullptr;
    EXPECT_EQ(videoOutputOf(player), "null");
    // The scene graph frees the old render context on its next frame.
    window.contentItem()->update();

    auto *next = new VideoSurface(window.contentItem());
    next->setSize(QSizeF(640, 360));
    next->setPlayer(&player);
    ASSERT_TRUE(UiSession::waitFor([&] { return next->isAttached(); }, 20000));
    player.play();
    ASSERT_TRUE(UiSession::waitFor([&] { return next->framesRendered() > 3; }, 30000));
    EXPECT_EQ(videoOutputOf(player), "libmpv");
    EXPECT_GT(litShare(settledGrab(), 320), 0.9);
}

// A clip without sound, opened before any surface exists (the command line at start, or the home
// screen after the player view went away): it keeps playing and its picture appears once a
// surface attaches.
TEST_F(VideoSurfaceTest, ASilentClipOpenedBeforeTheSurfacePlaysAndShowsItsPicture)
{
    const QString silent = QString::fromStdString(
        media.video({.name = "silent.mkv", .seconds = 20, .width = 320, .height = 240, .audioTracks = 0})
            .string());
    player.open(silent);
    ASSERT_TRUE(UiSession::waitFor([&] { return player.position() > 0.5; }, 30000))
        << "the clip did not play without a video output";
    surface->setPlayer(&player);
    // A cold shader cache on a loaded machine: generous, never hit when the picture comes.
    ASSERT_TRUE(UiSession::waitFor([&] { return surface->framesRendered() > 3; }, 90000));
    EXPECT_TRUE(player.playing());
    EXPECT_GT(litShare(settledGrab(), 320), 0.9);
}
