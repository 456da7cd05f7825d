#include "media_player.h"
#include "video_surface.h"

#include "media_fixtures.h"
#include "thread_hold.h"
#include "ui_session.h"

#include <QQuickWindow>
#include <QTest>

#include <filesystem>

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

// Whether libmpv's demuxer has read the current item to its end.
bool demuxerAtEnd(MediaPlayer &player)
{
    char *state = mpv_get_property_string(player.handle().get(), "demuxer-cache-state");
    const bool atEnd = state && QByteArray(state).contains("\"eof\":true");
    mpv_free(state);
    return atEnd;
}

class SurfaceFixture : public ::testing::Test
{
protected:
    // Whether the surface is allowed to draw straight into the window.
    virtual bool askInPlace() const = 0;

    void SetUp() override
    {
        clip = QString::fromStdString(
            media.video({.name = "clip.mkv", .seconds = 20, .width = 320, .height = 240}).string());
        window.resize(640, 360);
        window.setColor(Qt::black);
        surface = newSurface();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    VideoSurface *newSurface()
    {
        auto *item = new VideoSurface(window.contentItem());
        item->setSize(QSizeF(640, 360));
        item->setDrawInPlace(askInPlace());
        return item;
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
        ASSERT_EQ(surface->isInPlace(), askInPlace());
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

// Every case runs on both paths: the texture the scene draws, and straight into the window.
class VideoSurfaceTest : public SurfaceFixture, public ::testing::WithParamInterface<bool>
{
protected:
    bool askInPlace() const override { return GetParam(); }
};

class InPlaceSurfaceTest : public SurfaceFixture
{
protected:
    bool askInPlace() const override { return true; }
};

} // namespace

TEST_P(VideoSurfaceTest, KeepsVideoOnTheNullOutputUntilTheRenderContextExistsThenDraws)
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

TEST_P(VideoSurfaceTest, FitModesPlaceThePicture)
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

TEST_P(VideoSurfaceTest, ASurfaceThatGoesTurnsVideoOffAndANewOneTakesOver)
{
    playAndHold();
    delete surface;
    surface = nullptr;
    EXPECT_EQ(videoOutputOf(player), "null");
    // The scene graph frees the old render context on its next frame.
    window.contentItem()->update();

    auto *next = newSurface();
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
TEST_P(VideoSurfaceTest, ASilentClipOpenedBeforeTheSurfacePlaysAndShowsItsPicture)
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

// The surface turns the video track off and on when it attaches. When the clip (with sound, so the
// switch makes libmpv's demuxer re-read both tracks from a little earlier) has already been read to
// its end, and the decoders ask for packets before the demuxer's thread has taken up that re-read,
// libmpv 0.35 never wakes them again: the picture never comes and the position stands still. The
// demuxer's thread is held through the switch, so the decoders always ask first.
TEST_P(VideoSurfaceTest, AClipReadToItsEndBeforeTheSurfaceAttachesGoesOnPlaying)
{
    player.open(clip);
    ASSERT_TRUE(UiSession::waitFor([&] { return player.position() > 0.3 && demuxerAtEnd(player); }, 30000));
    double before = 0;
    {
        ThreadHold demuxer(QStringLiteral("demux"));
        ASSERT_GT(demuxer.count(), 0);
        surface->setPlayer(&player);
        ASSERT_TRUE(UiSession::waitFor([&] { return surface->isAttached(); }, 20000));
        // The switch is made meanwhile, and the decoders ask for their first packets.
        QTest::qWait(500);
        before = player.position();
    }
    EXPECT_TRUE(UiSession::waitFor(
        [&] { return surface->framesRendered() > 3 && player.position() > before + 1.0; }, 30000))
        << "frames " << surface->framesRendered() << ", position " << player.position() << " (was " << before
        << ")";
}

INSTANTIATE_TEST_SUITE_P(Paths, VideoSurfaceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "InPlace" : "Texture";
                         });

// Drawn in place, libmpv fills the whole target and ignores the scene's opacity: a surface that does
// not cover the window, or that fades, must go back to the texture, with the same render context.
TEST_F(InPlaceSurfaceTest, TheTextureTakesOverWhileTheSurfaceIsSmallerThanTheWindowOrFades)
{
    playAndHold();
    const QColor red = settledGrab().pixelColor(100, 350);
    ASSERT_GT(red.red(), 200);

    surface->setSize(QSizeF(320, 360));
    ASSERT_TRUE(UiSession::waitFor([&] { return !surface->isInPlace(); }));
    QImage half = settledGrab();
    // A 4:3 picture 320 wide fills two thirds of the height.
    EXPECT_GT(litShare(half, 160), 0.6);
    EXPECT_LT(litShare(half, 480), 0.05) << "the picture was drawn outside its item";

    surface->setSize(QSizeF(640, 360));
    ASSERT_TRUE(UiSession::waitFor([&] { return surface->isInPlace(); }));

    window.contentItem()->setOpacity(0.5);
    ASSERT_TRUE(UiSession::waitFor([&] { return !surface->isInPlace(); }));
    const QColor faded = settledGrab().pixelColor(100, 350);
    EXPECT_GT(faded.red(), 60);
    EXPECT_LT(faded.red(), 170) << "the picture was drawn without the fade";

    window.contentItem()->setOpacity(1);
    ASSERT_TRUE(UiSession::waitFor([&] { return surface->isInPlace(); }));
    // The render context outlived every switch: the engine still draws for this surface.
    EXPECT_TRUE(surface->isAttached());
    EXPECT_EQ(videoOutputOf(player), "libmpv");
    const int before = surface->framesRendered();
    player.play();
    EXPECT_TRUE(UiSession::waitFor([&] { return surface->framesRendered() > before + 3; }, 30000));
    EXPECT_GT(litShare(window.grabWindow(), 320), 0.9);
}

namespace {

class TextureSurfaceTest : public SurfaceFixture
{
protected:
    bool askInPlace() const override { return false; }
};

// Pixels of a row whose grey lies between black and white.
int blendedPixels(const QImage &image, int y)
{
    int blended = 0;
    for (int x = 0; x < image.width(); ++x) {
        const int grey = qGray(image.pixel(x, y));
        blended += grey > 60 && grey < 195;
    }
    return blended;
}

} // namespace

// The texture is sampled without filtering only where that draws the same pixels: a surface on
// whole pixels, unscaled, keeps the picture's sharp edge; half a pixel off, the edge is blended as a
// filtered draw blends it, not moved by half a pixel.
TEST_F(TextureSurfaceTest, TheEdgeOfThePictureIsSharpOnWholePixelsAndBlendedHalfAPixelOff)
{
    // Black on the left, white on the right, the edge on a block boundary of the codec: 1:1 in the
    // window, libmpv draws it without a grey column.
    const std::filesystem::path halves = media.dir() / "halves.mkv";
    ASSERT_EQ(MediaFixtures::runFfmpeg({"-f", "lavfi", "-i",
                                        "color=c=black:s=320x240:r=25:d=20,drawbox=x=160:y=0:w=160:h=240:c=white:t=fill",
                                        "-c:v", "mpeg4", "-q:v", "2", "-pix_fmt", "yuv420p", halves.string()}),
              0);
    clip = QString::fromStdString(halves.string());
    window.resize(320, 240);
    surface->setSize(QSizeF(320, 240));
    playAndHold();
    const QImage aligned = settledGrab();
    ASSERT_LT(qGray(aligned.pixel(80, 120)), 40);
    ASSERT_GT(qGray(aligned.pixel(240, 120)), 215);
    EXPECT_EQ(blendedPixels(aligned, 120), 0);

    surface->setX(0.5);
    QImage offset;
    EXPECT_TRUE(UiSession::waitFor([&] { return blendedPixels(offset = settledGrab(), 120) > 0; }));
    EXPECT_LE(blendedPixels(offset, 120), 2);
}
