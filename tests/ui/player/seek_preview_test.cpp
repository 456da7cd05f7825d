// The seek bar's preview as the bar drives it (SeekBarState over a scripted player, the real preview
// source on a colour clock clip): the key frame at once, the exact frame once the pointer rests,
// gone when it leaves or the item changes, and never for a link, a sound or with previews off.

#include "colour_clock_clip.h"
#include "fake_media_player.h"
#include "media_fixtures.h"
#include "seek_bar_state.h"
#include "wait_for.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SeekPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        player.reportDuration(10.0);
        seek.setPlayer(&player);
        seek.setWidth(1000); // 10 ms a pixel
        seek.enter();
    }

    SeekPreview &preview() { return *seek.preview(); }

    MediaFixtures media;
    FakeMediaPlayer player;
    SeekBarState seek;
};

TEST_F(SeekPreviewTest, KeyFrameAtOnceThenTheExactFrameThenGoneWithThePointer)
{
    preview().setMedia(QString::fromStdString(ColourClockClip(media, "colour.mp4").string()));
    seek.move(375); // 3.75 s: the key frame at 2 s, then frame 93
    EXPECT_EQ(seek.bubbleText(), "0:03") << "the time shows at once";
    ASSERT_TRUE(waitFor([&] { return preview().shown(); }));
    if (!preview().exact()) {
        EXPECT_EQ(ColourClockFrame(preview().image()), 50);
    }
    EXPECT_DOUBLE_EQ(preview().pictureWidth(), 160);
    EXPECT_DOUBLE_EQ(preview().pictureHeight(), 90);
    ASSERT_TRUE(waitFor([&] { return preview().exact(); }));
    EXPECT_EQ(ColourClockFrame(preview().image()), 93);

    // Moving on shows the new moment's key frame (or straight its exact frame, once rested).
    seek.move(820);
    ASSERT_TRUE(waitFor([&] {
        const int f = ColourClockFrame(preview().image());
        return f == 200 || f == 205;
    }));

    seek.leave();
    EXPECT_FALSE(preview().shown());
    EXPECT_FALSE(seek.bubble());
    const quint64 packets = preview().source().stats().packets;
    QTest::qWait(2 * seekbar::refineDelayMs);
    EXPECT_EQ(preview().source().stats().packets, packets) << "no work with the pointer away";

    // Back: the picture again, from the cache; then a new item hides it.
    seek.enter();
    seek.move(375);
    ASSERT_TRUE(waitFor([&] { return preview().shown(); }));
    QSignalSpy changed(&preview(), &SeekPreview::changed);
    preview().setMedia(QString::fromStdString(media.video("other.mkv", 2.0).string()));
    EXPECT_FALSE(preview().shown());
    EXPECT_GE(changed.count(), 1);
}

TEST_F(SeekPreviewTest, NoPictureForALinkASoundOrWithPreviewsOff)
{
    const QString clip = QString::fromStdString(ColourClockClip(media, "colour.mp4").string());
    const struct
    {
        const char *label;
        QString media;
        bool enabled;
    } cases[] = {
        {"a link", u"http://127.0.0.1:9/clip.mp4"_qs, true},
        {"a sound", QString::fromStdString(media.audioWithCover("song.mp3", 10.0).string()), true},
        {"previews off", clip, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        preview().setEnabled(c.enabled);
        preview().setMedia(c.media);
        for (int x : {100, 300, 500}) {
            seek.move(x);
            QTest::qWait(2 * seekbar::refineDelayMs);
        }
        EXPECT_FALSE(preview().shown());
        EXPECT_EQ(preview().source().stats().keyFrames + preview().source().stats().exactFrames, 0u);
        EXPECT_FALSE(preview().source().fileOpen()) << "nothing kept open for it";
        EXPECT_EQ(seek.bubbleText(), "0:05");
        seek.leave();
        seek.enter();
    }
    // Previews on again for the same clip: pictures come.
    preview().setEnabled(true);
    seek.move(500);
    ASSERT_TRUE(waitFor([&] { return preview().shown(); }));
}

} // namespace
