// The libmpv facade against the real engine: null audio and video outputs, generated clips.
#include "qt_path.h"
#include "media_player.h"

#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "engine_errors.h"
#include "local_http_server.h"
#include "media_fixtures.h"
#include "thread_hold.h"
#include "wait_for.h"

#include <mpv/client.h>

namespace {

constexpr int kDeadline = 20000; // ms: a loaded machine and a cold start are slow, never this slow

class MediaPlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        media = new MediaFixtures;
        clip = q(media->video("clip.mkv", 2.0));
        MediaFixtures::Video two;
        two.name = "two.mkv";
        two.seconds = 2.0;
        two.audioTracks = 2;
        two.languages = {"fra", "eng"};
        twoTracks = q(media->video(two));
        cover = q(media->audioWithCover("cover.mp3", 2.0, 300, 300));
        srt = q(media->subtitle("lines.srt", 2.0));
        corrupt = q(media->corrupt("broken.mp4"));
        missing = q(media->missing("missing.mkv"));
    }
    static void TearDownTestSuite()
    {
        delete media;
        media = nullptr;
    }

    void SetUp() override
    {
        player = std::make_unique<MediaPlayer>(MediaPlayer::Options{"null"});
        ASSERT_TRUE(player->isValid());
        player->attachNullVideoOutput();
        errors = std::make_unique<QSignalSpy>(player.get(), &MediaPlayerBase::errorOccurred);
    }

    QStringList errorTexts() const
    {
        QStringList out;
        for (const auto &args : *errors)
            out << args.at(0).toString();
        return out;
    }

    static inline MediaFixtures *media = nullptr;
    static inline QString clip, twoTracks, cover, srt, corrupt, missing;
    std::unique_ptr<MediaPlayer> player;
    std::unique_ptr<QSignalSpy> errors;
};

TEST_F(MediaPlayerTest, PlaysToTheEndAndStaysLoadedPausedAtIt)
{
    QSignalSpy completed(player.get(), &MediaPlayerBase::completedChanged);
    player->open(clip);
    ASSERT_TRUE(waitFor([&] { return player->playing() && player->position() > 0; }));
    EXPECT_NEAR(player->duration(), 2.0, 0.1);
    EXPECT_EQ(player->videoWidth(), 320);
    EXPECT_EQ(player->videoHeight(), 240);

    ASSERT_TRUE(waitFor([&] { return player->completed(); }));
    EXPECT_FALSE(player->playing());
    EXPECT_NEAR(player->position(), 2.0, 0.15);
    EXPECT_NEAR(player->duration(), 2.0, 0.1);
    EXPECT_TRUE(errors->isEmpty()) << errorTexts().join('\n').toStdString();

    // A finished item starts over on play.
    player->play();
    ASSERT_TRUE(waitFor([&] { return player->playing() && player->position() < 1.0; }));
    EXPECT_FALSE(player->completed());
}

// The demuxer cache is kept on disk, as it is asked to be: libmpv reports how much its cache file
// holds only when that file exists (an option name the engine does not know left it off).
TEST_F(MediaPlayerTest, TheDemuxerCacheIsKeptOnDisk)
{
    player->open(clip);
    ASSERT_TRUE(waitFor([&] { return player->playing() && player->position() > 0; }));
    qint64 onDisk = -1;
    ASSERT_TRUE(waitFor(
        [&] {
            mpv_node state{};
            if (mpv_get_property(player->handle().get(), "demuxer-cache-state", MPV_FORMAT_NODE, &state) < 0)
                return false;
            const auto free = qScopeGuard([&] { mpv_free_node_contents(&state); });
            if (state.format != MPV_FORMAT_NODE_MAP)
                return false;
            for (int i = 0; i < state.u.list->num; ++i)
                if (qstrcmp(state.u.list->keys[i], "file-cache-bytes") == 0
                    && state.u.list->values[i].format == MPV_FORMAT_INT64)
                    onDisk = state.u.list->values[i].u.int64;
            return onDisk > 0;
        },
        kDeadline))
        << "bytes in the cache file: " << onDisk;
}

TEST_F(MediaPlayerTest, OpenFinishesOnceTheItemHasLoadedAndStartsAtTheGivenPosition)
{
    QFuture<void> opened = player->open(clip, 1.25);
    ASSERT_TRUE(waitFor([&] { return opened.isFinished(); }));
    EXPECT_NEAR(player->duration(), 2.0, 0.1);
    QSignalSpy positions(player.get(), &MediaPlayerBase::positionChanged);
    ASSERT_TRUE(waitFor([&] { return !positions.isEmpty(); }));
    EXPECT_GE(positions.first().at(0).toDouble(), 1.2);
}

TEST_F(MediaPlayerTest, ReplacedItemDoesNotDisturbTheNewOne)
{
    // Events of the first item (its end, and its failure) arrive after the second open: they are
    // matched to their own entry.
    QFuture<void> first = player->open(missing);
    QFuture<void> second = player->open(clip);
    ASSERT_TRUE(waitFor([&] { return first.isFinished() && second.isFinished(); }));
    ASSERT_TRUE(waitFor([&] { return player->playing() && player->position() > 0.2; }));
    EXPECT_NEAR(player->duration(), 2.0, 0.1);
}

TEST_F(MediaPlayerTest, UnreadableItemsReportTheirFailureInTheUsersWords)
{
    struct Case
    {
        QString media;
        QString expected;
    };
    const Case cases[] = {
        {missing, QStringLiteral("This file cannot be opened")},
        {corrupt, QStringLiteral("Unknown format")},
        {QStringLiteral("http://127.0.0.1:9/nothing.mkv"), QStringLiteral("The server cannot be reached")},
    };
    for (const Case &c : cases) {
        errors->clear();
        QFuture<void> opened = player->open(c.media);
        ASSERT_TRUE(waitFor([&] { return opened.isFinished() && !errors->isEmpty(); }))
            << c.media.toStdString();
        // Once its end has come, the item plays no more, whatever libmpv says until it is idle.
        ASSERT_TRUE(waitFor([&] { return opened.isFinished() && !player->playing(); }))
            << c.media.toStdString();
        EXPECT_EQ(errorTexts().last(), c.expected) << errorTexts().join('\n').toStdString();
        EXPECT_EQ(player->duration(), 0);
        EXPECT_EQ(player->position(), 0);
    }
}

TEST(EngineErrors, LinesAreReadAsKindsOfFailureAndAdviceIsNone)
{
    using engineerrors::Kind;
    const struct
    {
        const char *module;
        const char *text;
        Kind kind;
    } cases[] = {
        {"file", "Cannot open file '/m/gone.mkv': No such file or directory", Kind::CannotOpen},
        {"stream", "Failed to open /m/gone.mkv.", Kind::CannotOpen},
        {"stream", "No protocol handler found to open URL foo://x", Kind::CannotOpen},
        {"cplayer", "Failed to recognize file format.", Kind::UnknownFormat},
        {"ffmpeg", "tcp: Connection to tcp://127.0.0.1:9?timeout=5000000 failed: Connection refused",
         Kind::Network},
        {"vd", "Error while decoding frame!", Kind::Decoding},
        {"ad", "Could not open codec.", Kind::Decoding},
        {"cplayer", "Errors when loading file", Kind::Other},
        // A stream that refuses a seek plays on; advice is for libmpv's own command line.
        {"cplayer", "Cannot seek in this stream.", Kind::None},
        {"cplayer", "You can force it with '--force-seekable=yes'.", Kind::None},
        // A name may hold anything, advice-like words included.
        {"file", "Cannot open file '/m/You can --force it.mkv': Permission denied", Kind::CannotOpen},
        {"ffmpeg", "mov: moov atom not found", Kind::None},
        {"ao/pulse", "Init failed", Kind::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(engineerrors::classify(c.module, c.text), c.kind) << c.module << ": " << c.text;
    EXPECT_EQ(engineerrors::fromEndCode(MPV_ERROR_UNKNOWN_FORMAT), Kind::UnknownFormat);
    EXPECT_EQ(engineerrors::fromEndCode(MPV_ERROR_LOADING_FAILED), Kind::CannotOpen);
    EXPECT_TRUE(engineerrors::userText(Kind::None).isEmpty());
    EXPECT_EQ(engineerrors::userText(Kind::Network), QStringLiteral("The server cannot be reached"));
}

TEST_F(MediaPlayerTest, APlaylistInsideAMediaFileIsNeverExpandedByTheEngine)
{
    // Detected by its contents whatever its name: libmpv would load it again and again.
    const QString self = q(media->dir() / "list.mkv");
    media->file("list.mkv", ("#EXTM3U\n" + self + "\n" + clip + "\n").toStdString());
    QSignalSpy durations(player.get(), &MediaPlayerBase::durationChanged);
    QFuture<void> opened = player->open(self);
    ASSERT_TRUE(waitFor([&] { return !errors->isEmpty() && !player->playing(); }));
    EXPECT_EQ(errorTexts(), QStringList{QStringLiteral("This is a playlist, not a media file")});
    EXPECT_TRUE(waitFor([&] { return opened.isFinished(); }));
    // Nothing else is loaded meanwhile: not the clip it names, not itself again.
    QTest::qWait(1500);
    EXPECT_EQ(player->duration(), 0);
    EXPECT_TRUE(durations.isEmpty());
    EXPECT_EQ(errors->size(), 1);

    // A link may lead through a playlist, but not through one that names itself for ever.
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    server.answer(200, "#EXTM3U\n" + server.url(QStringLiteral("again.m3u")).toString().toUtf8() + "\n",
                  "Content-Type: audio/x-mpegurl\r\n");
    errors->clear();
    player->open(server.url(QStringLiteral("radio.m3u")).toString());
    ASSERT_TRUE(waitFor([&] { return !errors->isEmpty() && !player->playing(); }));
    EXPECT_EQ(errorTexts().last(), QStringLiteral("This is a playlist, not a media file"));
    // A few requests (libmpv may ask for one twice), and none once it has been refused.
    const qsizetype asked = server.requests().size();
    EXPECT_LE(asked, 2 * (MediaPlayer::kMaxRedirects + 1));
    QTest::qWait(1000);
    EXPECT_EQ(server.requests().size(), asked);
}

TEST_F(MediaPlayerTest, StopUnloadsTheItem)
{
    QFuture<void> opened = player->open(clip);
    ASSERT_TRUE(waitFor([&] { return player->position() > 0; }));
    QFuture<void> stopped = player->stop();
    ASSERT_TRUE(waitFor([&] { return stopped.isFinished(); }));
    ASSERT_TRUE(waitFor([&] { return player->duration() == 0 && player->position() == 0; }));
    EXPECT_FALSE(player->playing());
    EXPECT_FALSE(player->completed());
}

TEST_F(MediaPlayerTest, PauseSeekVolumeAndRateAreReported)
{
    player->open(clip);
    ASSERT_TRUE(waitFor([&] { return player->playing(); }));
    player->playOrPause();
    ASSERT_TRUE(waitFor([&] { return !player->playing(); }));
    QFuture<void> seeked = player->seek(1.5);
    ASSERT_TRUE(waitFor([&] { return seeked.isFinished() && std::abs(player->position() - 1.5) < 0.05; }))
        << player->position();
    player->setVolume(35);
    player->setRate(1.5);
    ASSERT_TRUE(waitFor([&] { return player->volume() == 35 && player->rate() == 1.5; }));
    player->setVolume(250);
    ASSERT_TRUE(waitFor([&] { return player->volume() == 100; }));
    player->playOrPause();
    ASSERT_TRUE(waitFor([&] { return player->playing(); }));
}

TEST_F(MediaPlayerTest, EveryJumpIsReportedWhereItLandedAndAPlainStartIsNone)
{
    QSignalSpy jumps(player.get(), &MediaPlayerBase::seeked);
    // A resumed start jumps from the beginning to where it resumes; a plain start does not jump.
    QFuture<void> opened = player->open(clip, 0.8);
    ASSERT_TRUE(waitFor([&] { return opened.isFinished() && player->playing() && jumps.count() == 1; }));
    EXPECT_NEAR(jumps.at(0).at(0).toDouble(), 0.8, 0.1);
    player->open(clip);
    ASSERT_TRUE(waitFor([&] { return player->playing() && player->position() > 0.1; }));
    EXPECT_EQ(jumps.count(), 1);
    // Playing or paused, each seek is reported once, at the position it landed on.
    player->seek(1.2);
    ASSERT_TRUE(waitFor([&] { return jumps.count() == 2; }));
    EXPECT_NEAR(jumps.at(1).at(0).toDouble(), 1.2, 0.05);
    player->pause();
    ASSERT_TRUE(waitFor([&] { return !player->playing(); }));
    player->seek(0.4);
    ASSERT_TRUE(waitFor([&] { return jumps.count() == 3; }));
    EXPECT_NEAR(jumps.at(2).at(0).toDouble(), 0.4, 0.05);
    EXPECT_NEAR(player->position(), 0.4, 0.05);
}

TEST_F(MediaPlayerTest, TheItemsTagsAreReported)
{
    const QString tagged = QString::fromStdString((media->dir() / "tagged.mkv").string());
    ASSERT_EQ(MediaFixtures::runFfmpeg({"-i", clip.toStdString(), "-c", "copy", "-metadata", "title=A Title",
                                        "-metadata", "artist=An Artist", tagged.toStdString()}),
              0);
    player->open(tagged);
    ASSERT_TRUE(waitFor([&] { return !player->metadata().isEmpty(); }));
    // Matroska writes its tags in capitals.
    const QVariantMap tags = player->metadata();
    QStringList keys = tags.keys();
    EXPECT_TRUE(keys.contains("TITLE", Qt::CaseInsensitive)) << qPrintable(keys.join(u' '));
    for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
        if (it.key().compare("artist", Qt::CaseInsensitive) == 0) {
            EXPECT_EQ(it.value().toString(), "An Artist");
        }
    }
    player->open(clip);
    ASSERT_TRUE(waitFor([&] {
        const auto now = player->metadata();
        return std::none_of(now.keyBegin(), now.keyEnd(),
                            [](const QString &k) { return k.compare("artist", Qt::CaseInsensitive) == 0; });
    })) << "the next item's tags replace them";
}

TEST_F(MediaPlayerTest, ListsAndSelectsAudioTracks)
{
    player->open(twoTracks);
    ASSERT_TRUE(waitFor([&] { return player->audioTracks().size() == 2; }));
    const QVariantMap firstTrack = player->audioTracks().at(0).toMap();
    EXPECT_EQ(firstTrack.value("id").toString(), "1");
    EXPECT_EQ(firstTrack.value("lang").toString(), "fra");
    ASSERT_TRUE(waitFor([&] { return player->audioTrack().value("id").toString() == "1"; }));
    player->selectAudioTrack("2");
    ASSERT_TRUE(waitFor([&] { return player->audioTrack().value("id").toString() == "2"; }));
    EXPECT_EQ(player->audioTrack().value("lang").toString(), "eng");
}

// Another audio track makes libmpv's demuxer re-read the item from a little earlier. When it had
// already read the clip to its end and the decoders ask for packets before its thread takes up the
// re-read, libmpv 0.35 leaves them waiting for good: the position stands still. The demuxer's thread
// is held through the switch, so the decoders always ask first.
TEST_F(MediaPlayerTest, AnotherAudioTrackOnAClipReadToItsEndGoesOnPlaying)
{
    const QString longer =
        q(media->video(MediaFixtures::Video{.name = "two-long.mkv", .seconds = 8, .audioTracks = 2}));
    player->open(longer);
    ASSERT_TRUE(waitFor([&] {
        char *state = mpv_get_property_string(player->handle().get(), "demuxer-cache-state");
        const bool atEnd = state && QByteArray(state).contains("\"eof\":true");
        mpv_free(state);
        return atEnd && player->position() > 0.3;
    }));
    double before = 0;
    {
        ThreadHold demuxer(QStringLiteral("demux"));
        ASSERT_GT(demuxer.count(), 0);
        player->selectAudioTrack("2");
        // The switch is made meanwhile, and the decoders ask for packets.
        QTest::qWait(500);
        before = player->position();
    }
    EXPECT_TRUE(waitFor([&] { return player->position() > before + 1.0; }))
        << "position " << player->position() << " (was " << before << ")";
    EXPECT_EQ(player->audioTrack().value("id").toString(), "2");
}

TEST_F(MediaPlayerTest, ExternalSubtitleIsSelectedAndItsTextReported)
{
    QFuture<void> opened = player->open(clip);
    ASSERT_TRUE(waitFor([&] { return opened.isFinished(); }));
    player->pause();
    player->seek(0);
    const QString uri = QUrl::fromLocalFile(srt).toString(QUrl::FullyEncoded);
    QFuture<void> added = player->addSubtitle(uri, QStringLiteral("lines.srt"), QStringLiteral("en"));
    ASSERT_TRUE(waitFor([&] { return added.isFinished(); }));
    ASSERT_TRUE(waitFor([&] { return player->subtitleTrack().value("external").toBool(); }));
    EXPECT_EQ(player->subtitleTrack().value("title").toString(), "lines.srt");
    EXPECT_EQ(player->subtitleTrack().value("lang").toString(), "en");
    player->play();
    ASSERT_TRUE(waitFor([&] { return player->subtitleText().startsWith("Line"); }));

    player->selectSubtitleTrack("no");
    ASSERT_TRUE(waitFor([&] { return player->subtitleTrack().value("id").toString() == "no"; }));
}

TEST_F(MediaPlayerTest, SnapshotIsAnRgbPngAtTheVideoSize)
{
    QFuture<QByteArray> none = player->snapshot();
    ASSERT_TRUE(waitFor([&] { return none.isFinished(); }));
    EXPECT_TRUE(none.result().isEmpty());

    player->open(clip);
    ASSERT_TRUE(waitFor([&] { return player->position() > 0.3; }));
    QFuture<QByteArray> shot = player->snapshot();
    ASSERT_TRUE(waitFor([&] { return shot.isFinished(); }));
    const QByteArray png = shot.result();
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage image = QImage::fromData(png, "PNG");
    EXPECT_EQ(image.size(), QSize(320, 240));
    EXPECT_FALSE(image.hasAlphaChannel());
    // testsrc2 is colourful: a black or blank frame would be a broken conversion.
    EXPECT_GT(image.pixelColor(160, 60).saturation() + image.pixelColor(40, 200).saturation(), 0);
}

TEST_F(MediaPlayerTest, CoverArtIsTheSoundFilesPicture)
{
    QFuture<void> opened = player->open(cover);
    ASSERT_TRUE(waitFor([&] { return opened.isFinished() && player->position() > 0; }));
    EXPECT_TRUE(waitFor([&] { return player->videoWidth() == 300; })) << player->videoWidth();
    EXPECT_NEAR(player->duration(), 2.0, 0.15);
}

TEST_F(MediaPlayerTest, ReleasedPlayerIgnoresCallsAndCancelsWaits)
{
    QFuture<void> opened = player->open(clip);
    player->release();
    EXPECT_FALSE(player->isValid());
    EXPECT_TRUE(opened.isCanceled() || opened.isFinished());
    QFuture<void> again = player->open(clip);
    EXPECT_TRUE(again.isFinished());
    QFuture<QByteArray> shot = player->snapshot();
    EXPECT_TRUE(shot.isFinished());
}

TEST_F(MediaPlayerTest, EngineOutlivesReleaseWhileAHandleCopyIsHeld)
{
    // The video surface holds a copy until it has freed its render context.
    std::shared_ptr<mpv_handle> surfaceCopy = player->handle();
    std::weak_ptr<mpv_handle> watch = surfaceCopy;
    player->release();
    EXPECT_FALSE(watch.expired());
    surfaceCopy.reset();
    EXPECT_TRUE(watch.expired());
}

// Nothing plays (the user went home): the engine is let go, and the next open makes a new one that
// starts with the volume and speed the player had.
TEST_F(MediaPlayerTest, AnEngineLetGoIsMadeAgainByTheNextOpenWithTheSameVolumeAndSpeed)
{
    player->setVolume(37);
    player->setRate(1.25);
    player->open(clip);
    ASSERT_TRUE(waitFor([&] { return player->playing() && player->volume() == 37 && player->rate() == 1.25; }));
    QSignalSpy engines(player.get(), &MediaPlayer::engineChanged);
    std::weak_ptr<mpv_handle> first = player->handle();

    player->releaseEngine();
    EXPECT_FALSE(player->isValid());
    EXPECT_FALSE(player->playing());
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(engines.count(), 1);
    EXPECT_EQ(player->volume(), 37);

    QFuture<void> opened = player->open(clip);
    ASSERT_TRUE(player->isValid());
    EXPECT_EQ(engines.count(), 2);
    ASSERT_TRUE(waitFor([&] { return opened.isFinished() && player->playing() && player->position() > 0.3; }));
    for (const auto &[name, expected] : {std::pair{"volume", "37.000000"}, std::pair{"speed", "1.250000"}}) {
        char *value = mpv_get_property_string(player->handle().get(), name);
        EXPECT_STREQ(value, expected) << name;
        mpv_free(value);
    }
}

} // namespace

// A machine without any usable sound output (no sound server, no sound card): an audio file still
// plays, silently, on the null output, instead of ending at once with nothing to play.
TEST(MediaPlayerWithoutSound, AudioPlaysSilentlyOnTheNullOutput)
{
    MediaFixtures media;
    const QString tone = q(media.audio("tone.mp3", 3.0));
    const QString noAlsaConfig = q(media.file("alsa.conf", ""));
    const QList<std::pair<const char *, QByteArray>> noSound{
        {"PULSE_SERVER", "unix:/nonexistent/kavro-no-sound"},
        {"PIPEWIRE_REMOTE", "kavro-no-sound"},
        {"ALSA_CONFIG_PATH", noAlsaConfig.toLocal8Bit()},
        {"JACK_NO_START_SERVER", "1"},
    };
    for (const auto &[name, value] : noSound)
        qputenv(name, value);
    auto restore = qScopeGuard([&] {
        for (const auto &[name, value] : noSound)
            qunsetenv(name);
    });

    MediaPlayer player; // the default output, as the application uses it
    ASSERT_TRUE(player.isValid());
    player.open(tone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.position() > 0.5; }, kDeadline))
        << "the audio file did not play";
    char *ao = mpv_get_property_string(player.handle().get(), "current-ao");
    EXPECT_STREQ(ao, "null");
    mpv_free(ao);
}

// The application's player makes its engine on the first play: what was asked for before it (the
// saved volume, a speed) is what the engine starts with; a player released before that never
// makes one.
TEST(MediaPlayerMadeOnFirstPlay, StartsWithWhatWasAskedBeforeAndNeverAfterRelease)
{
    MediaFixtures media;
    const QString clip = q(media.video("clip.mkv", 4.0));
    const MediaPlayer::Options late{.audioOutput = "null", .createOnFirstPlay = true};

    MediaPlayer player(late);
    player.setVolume(42);
    player.setRate(1.5);
    player.attachNullVideoOutput();
    EXPECT_FALSE(player.isValid());
    EXPECT_EQ(player.volume(), 42);
    EXPECT_EQ(player.rate(), 1.5);
    QFuture<QByteArray> noPicture = player.snapshot();
    EXPECT_TRUE(noPicture.isFinished());
    EXPECT_FALSE(player.isValid());

    QFuture<void> opened = player.open(clip);
    ASSERT_TRUE(player.isValid());
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.isFinished() && player.position() > 0.3; }, kDeadline));
    for (const auto &[name, expected] : {std::pair{"volume", "42.000000"}, std::pair{"speed", "1.500000"}}) {
        char *value = mpv_get_property_string(player.handle().get(), name);
        EXPECT_STREQ(value, expected) << name;
        mpv_free(value);
    }
    EXPECT_EQ(player.volume(), 42);

    MediaPlayer released(late);
    released.release();
    QFuture<void> never = released.open(clip);
    EXPECT_TRUE(never.isFinished());
    EXPECT_FALSE(released.isValid());
}
