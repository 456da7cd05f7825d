// The media-controls seam without a bus: the state built from the controller, diff, the seek and
// rate rules, the commands carried out on a controller over a scripted player, the queue entry that
// names a track, and the MPRIS metadata with the D-Bus types it is sent with.
#include "media_controls.h"
#include "media_controls_state.h"
#include "mpris_metadata.h"

#include "fake_media_player.h"
#include "history.h"
#include "settings.h"
#include "wait_for.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using mediacontrols::Change;
using mediacontrols::Changes;
using mediacontrols::Command;
using Repeat = PlayerController::Repeat;
using Status = MediaControlsState::Status;

// Records what MediaControls hands to a back end.
class RecordingBackend : public MediaControlsBackend
{
public:
    // Calls are kept in the order they came, with a copy of the state each time, so a test can
    // look at what was sent then even after the controller has moved on.
    std::vector<std::pair<MediaControlsState, Changes>> updates;
    std::vector<qint64> jumps;
    void update(const MediaControlsState &state, Changes changes) override
    {
        updates.emplace_back(state, changes);
    }
    void seeked(qint64 positionUs) override { jumps.push_back(positionUs); }
    // Sends a command the way a real back end does when a client asks for something, so it travels
    // through MediaControls to the controller.
    void say(const Command &c) { emit command(c); }
    // Asks through the base class at the moment of the call, not from the recorded updates, and so
    // shows whether a client would get the present position.
    qint64 positionRead() const { return currentPositionUs(-1); }
};

// Wires the real controller and MediaControls between a fake player and a recording back end. The
// fixture owns the controller and the controls; "fake" and "backend" are plain pointers into them
// and must not be used once TearDown has run.
class MediaControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // History and settings are shared by the whole process, so what an earlier test left
        // behind is cleared before the controller is made.
        History::instance()->clear();
        Settings::instance()->update(Settings::Changes{.lang = QStringLiteral("en"), .resume = false});
        auto owned = std::make_unique<FakeMediaPlayer>();
        // The pointer is taken before the move, as "owned" is null afterwards. The same goes for
        // the back end below.
        fake = owned.get();
        controller = std::make_unique<PlayerController>(std::move(owned));
        auto recording = std::make_unique<RecordingBackend>();
        backend = recording.get();
        controls = std::make_unique<MediaControls>(
            controller.get(), std::move(recording),
            MediaControls::WindowActions{.raise = [this] { ++raised; }, .quit = [this] { ++quits; }});
    }
    void TearDown() override
    {
        // The controls were given a plain pointer to the controller, so they have to go first.
        controls.reset();
        controller.reset();
    }
    // Built afresh from the controller on each call, independent of what the back end has been
    // sent.
    MediaControlsState state() const { return MediaControlsState::of(*controller); }
    void say(Command c) { backend->say(c); }
    Command seekBy(qint64 us) const
    {
        Command c{Command::Kind::SeekBy};
        c.microseconds = us;
        return c;
    }

    FakeMediaPlayer *fake = nullptr;
    std::unique_ptr<PlayerController> controller;
    RecordingBackend *backend = nullptr;
    std::unique_ptr<MediaControls> controls;
    int raised = 0;
    int quits = 0;
};

TEST(MediaControlsDiff, ListsEachFieldThatDiffers)
{
    // Each case changes a field of this default state, so the value it sets must differ from the
    // default or the case would test nothing. Entry, title, link, artists, album, art and length
    // share the Track flag, as they go to clients together in one metadata map.
    const MediaControlsState base;
    struct Case
    {
        const char *what;
        std::function<void(MediaControlsState &)> edit;
        Changes expected;
    };
    const Case cases[] = {
        {"nothing", [](MediaControlsState &) {}, {}},
        {"status", [](MediaControlsState &s) { s.status = Status::Playing; }, Change::Status},
        {"entry", [](MediaControlsState &s) { s.entry = 3; }, Change::Track},
        {"title", [](MediaControlsState &s) { s.title = "a"; }, Change::Track},
        {"url", [](MediaControlsState &s) { s.url = "file:///a"; }, Change::Track},
        {"artists", [](MediaControlsState &s) { s.artists = {"x"}; }, Change::Track},
        {"album", [](MediaControlsState &s) { s.album = "y"; }, Change::Track},
        {"art", [](MediaControlsState &s) { s.artUrl = "file:///c.png"; }, Change::Track},
        {"length", [](MediaControlsState &s) { s.lengthUs = 1; }, Change::Track},
        {"position", [](MediaControlsState &s) { s.positionUs = 5; }, Change::Position},
        {"rate", [](MediaControlsState &s) { s.rate = 1.5; }, Change::Rate},
        {"volume", [](MediaControlsState &s) { s.volume = 40; }, Change::Volume},
        {"repeat", [](MediaControlsState &s) { s.repeat = Repeat::One; }, Change::Repeat},
        {"shuffle", [](MediaControlsState &s) { s.shuffle = true; }, Change::Shuffle},
        {"next", [](MediaControlsState &s) { s.canGoNext = true; }, Change::CanGoNext},
        {"previous", [](MediaControlsState &s) { s.canGoPrevious = true; }, Change::CanGoPrevious},
        {"play", [](MediaControlsState &s) { s.canPlay = true; }, Change::CanPlay},
        {"pause", [](MediaControlsState &s) { s.canPause = true; }, Change::CanPause},
        {"seek", [](MediaControlsState &s) { s.canSeek = true; }, Change::CanSeek},
        {"two at once",
         [](MediaControlsState &s) {
             s.lengthUs = 7;
             s.canSeek = true;
         },
         Changes(Change::Track) | Change::CanSeek},
    };
    for (const Case &c : cases) {
        MediaControlsState changed = base;
        c.edit(changed);
        EXPECT_EQ(mediacontrols::diff(base, changed), c.expected) << c.what;
        // The order of the two states must not matter: a field going back to its default is as
        // much a change as one leaving it.
        EXPECT_EQ(mediacontrols::diff(changed, base), c.expected) << c.what << " (back)";
    }
}

TEST(MediaControlsRules, SeekIsClampedToTheItemAndPositionIgnoresStaleTracks)
{
    MediaControlsState s;
    s.entry = 4;
    s.canSeek = true;
    s.lengthUs = 10'800'000'000; // three hours: past 2^31 microseconds
    s.positionUs = 3'600'000'000;
    struct SeekCase
    {
        qint64 offset;
        std::optional<qint64> target;
    };
    // The offset is added to the position and kept within 0 and the length: 3'600'000'000 plus
    // 9'000'000'000 is past the end, so the target is 10'800'000'000. For the largest qint64 a
    // plain sum would overflow, so the limit has to be applied without it.
    const SeekCase seeks[] = {
        {0, 3'600'000'000},
        {-3'600'000'001, 0},                     // before the start: the start
        {std::numeric_limits<qint64>::min(), 0}, // no wrap-around
        {7'200'000'000, 10'800'000'000},         // exactly the end
        {9'000'000'000, 10'800'000'000},         // past the end: the end
        {std::numeric_limits<qint64>::max(), 10'800'000'000},
        {-1'000'000, 3'599'000'000},
    };
    for (const SeekCase &c : seeks)
        EXPECT_EQ(mediacontrols::seekTarget(s, c.offset), c.target) << c.offset;

    struct PositionCase
    {
        quint64 entry;
        qint64 position;
        std::optional<qint64> target;
    };
    // Unlike an offset, an absolute position outside the item is refused, not moved to the nearest
    // end. Both ends themselves are allowed. The entry must match as well, so a late request meant
    // for the previous track cannot move the new one.
    const PositionCase positions[] = {
        {4, 5'000'000'000, 5'000'000'000},
        {4, 0, 0},
        {4, 10'800'000'000, 10'800'000'000},
        {3, 5'000'000'000, std::nullopt},  // a track that is no longer current
        {0, 5'000'000'000, std::nullopt},  // a track id that is not ours
        {4, -1, std::nullopt},             // before the start
        {4, 10'800'000'001, std::nullopt}, // past the end
    };
    for (const PositionCase &c : positions)
        EXPECT_EQ(mediacontrols::positionTarget(s, c.entry, c.position), c.target)
            << c.entry << " " << c.position;

    // Without seeking even position 0 of the right entry is refused, so a live stream gets no seek
    // at all.
    MediaControlsState live = s;
    live.canSeek = false;
    live.lengthUs = 0;
    EXPECT_EQ(mediacontrols::seekTarget(live, 1'000'000), std::nullopt);
    EXPECT_EQ(mediacontrols::positionTarget(live, 4, 0), std::nullopt);

    // Zero and negative rates give none, leaving the caller to decide what they mean; the command
    // test below shows 0 ending in a pause. Other values are held between 0.5 and 2.0.
    EXPECT_EQ(mediacontrols::rateTarget(0), std::nullopt);
    EXPECT_EQ(mediacontrols::rateTarget(-1), std::nullopt);
    EXPECT_EQ(mediacontrols::rateTarget(0.25), 0.5);
    EXPECT_EQ(mediacontrols::rateTarget(1.25), 1.25);
    EXPECT_EQ(mediacontrols::rateTarget(8), 2.0);
    // The input is in seconds, so 10800 becomes 10'800'000'000. A negative time counts as the
    // start.
    EXPECT_EQ(mediacontrols::toMicroseconds(10800.0), 10'800'000'000);
    EXPECT_EQ(mediacontrols::toMicroseconds(-2), 0);
}

TEST(MprisMetadata, CarriesTheTypesClientsExpect)
{
    MediaControlsState s;
    s.entry = 12;
    s.title = "Song";
    s.url = "file:///music/a%20b.mp3";
    s.artists = {"Artist"};
    s.album = "Album";
    s.artUrl = "file:///cache/c.png";
    s.lengthUs = 10'800'000'000;
    const QVariantMap m = mpris::metadata(s);

    // Each value with the D-Bus type QtDBus marshals it as.
    const auto wire = [](const QVariant &v) {
        // For a type D-Bus does not know the signature is empty, so a value that could not be sent
        // fails the comparison. It also catches a length stored as a 32-bit int, which would give
        // "i" in place of "x".
        return QString::fromLatin1(QDBusMetaType::typeToSignature(v.metaType()));
    };
    const std::pair<const char *, const char *> expected[] = {
        {"mpris:trackid", "o"}, {"mpris:length", "x"}, {"xesam:title", "s"},  {"xesam:url", "s"},
        {"xesam:artist", "as"}, {"xesam:album", "s"},  {"mpris:artUrl", "s"},
    };
    // The count together with the loop proves the exact set of keys; the loop alone would let an
    // extra key pass.
    EXPECT_EQ(m.size(), qsizetype(std::size(expected)));
    for (const auto &[key, signature] : expected) {
        ASSERT_TRUE(m.contains(key)) << key;
        EXPECT_EQ(wire(m.value(key)), signature) << key;
    }
    EXPECT_EQ(wire(QVariant(m)), "a{sv}");
    EXPECT_EQ(m.value("mpris:length").toLongLong(), 10'800'000'000);
    const QString id = m.value("mpris:trackid").value<QDBusObjectPath>().path();
    // MPRIS keeps paths under "/org/mpris" for itself, so ids for real tracks must lie elsewhere.
    // The number in the path reads back as the entry, which is how a later position request is
    // matched to its track. A path with anything added is not accepted as ours.
    EXPECT_FALSE(id.startsWith("/org/mpris"));
    EXPECT_EQ(mpris::entryOf(QDBusObjectPath(id)), 12u);
    EXPECT_EQ(mpris::entryOf(QDBusObjectPath("/org/mpris/MediaPlayer2/TrackList/NoTrack")), std::nullopt);
    EXPECT_EQ(mpris::entryOf(QDBusObjectPath(id + "x")), std::nullopt);

    // Unknown length, no tags, no art: those keys are left out; no item: an empty map.
    MediaControlsState bare;
    bare.entry = 1;
    bare.title = "clip";
    bare.url = "https://example.org/live";
    // QMap returns its keys sorted, so this list can be compared without depending on the order
    // they were put in.
    EXPECT_EQ(mpris::metadata(bare).keys(), (QStringList{"mpris:trackid", "xesam:title", "xesam:url"}));
    EXPECT_TRUE(mpris::metadata(MediaControlsState{}).isEmpty());
}

TEST(MprisMetadata, LoopStatusFollowsTheRepeatMode)
{
    const std::pair<Repeat, const char *> modes[] = {
        {Repeat::Off, "None"}, {Repeat::One, "Track"}, {Repeat::All, "Playlist"}};
    // Both directions are checked from one table, so a name that is sent can also be received.
    // Reading is strict about case: "none" is not "None".
    for (const auto &[repeat, name] : modes) {
        EXPECT_EQ(mpris::loopStatus(repeat), name);
        EXPECT_EQ(mpris::repeatOf(name), repeat);
    }
    EXPECT_EQ(mpris::repeatOf("none"), std::nullopt);
    EXPECT_EQ(mpris::playbackStatus(Status::Playing), "Playing");
    EXPECT_EQ(mpris::playbackStatus(Status::Paused), "Paused");
    EXPECT_EQ(mpris::playbackStatus(Status::Stopped), "Stopped");
}

TEST_F(MediaControlsTest, StateFollowsTheControllerAndThePlayer)
{
    MediaControlsState s = state();
    EXPECT_EQ(s.status, Status::Stopped);
    // Entry 0 stands for no current item, which is why real entries are checked against it further
    // down.
    EXPECT_EQ(s.entry, 0u);
    EXPECT_FALSE(s.canPlay || s.canSeek || s.canGoNext || s.canGoPrevious);

    controller->openAll({"/music/My Song.mp3", "/music/b.mp3"});
    fake->reportDuration(10800);
    // The tag names are written in three styles to show that they are found in any case.
    fake->reportMetadata({{"TITLE", "Real Title"}, {"Artist", "Someone"}, {"album", "Record"}});
    s = state();
    EXPECT_EQ(s.status, Status::Playing);
    EXPECT_NE(s.entry, 0u);
    EXPECT_EQ(s.title, "Real Title");
    EXPECT_EQ(s.artists, QStringList{"Someone"});
    EXPECT_EQ(s.album, "Record");
    EXPECT_EQ(s.url, "file:///music/My%20Song.mp3");
    EXPECT_EQ(s.lengthUs, 10'800'000'000);
    EXPECT_TRUE(s.canSeek && s.canGoNext && s.canPlay && s.canPause);
    // The first of two entries is current, so there is a next one but nothing before it.
    EXPECT_FALSE(s.canGoPrevious);

    fake->reportMetadata({});
    fake->reportPlaying(false);
    s = state();
    // With the tags gone the title falls back to the file name without its extension, not to an
    // empty text.
    EXPECT_EQ(s.title, "My Song");
    EXPECT_EQ(s.status, Status::Paused);

    // A live stream: no length, no seeking.
    controller->openAll({"https://example.org/radio", "/music/b.mp3"});
    (void)controller->next();
    // The second and last entry is current here, so the two answers are the reverse of those at
    // the start of the queue.
    EXPECT_TRUE(state().canGoPrevious);
    EXPECT_FALSE(state().canGoNext);
    (void)controller->previous();
    // A duration of 0 means the length is not known, and without a length the state offers no
    // seeking.
    fake->reportDuration(0);
    EXPECT_FALSE(state().canSeek);
    EXPECT_EQ(state().url, "https://example.org/radio");
}

TEST_F(MediaControlsTest, TheTrackIsTheQueueEntry)
{
    controller->openAll({"/m/a.mkv", "/m/b.mkv", "/m/c.mkv"});
    const quint64 first = controller->currentEntry();
    ASSERT_NE(first, 0u);
    // Moving the current entry, or others around it, keeps it the same track.
    controller->reorder(0, 3);
    // The second argument of reorder is a gap in the old order, so moving 0 to 3 puts the entry at
    // the end: b, c, a. Removing index 0 then takes out b and leaves c, a.
    EXPECT_EQ(controller->current(), "/m/a.mkv");
    EXPECT_EQ(controller->currentEntry(), first);
    controller->removeAt(0);
    EXPECT_EQ(controller->currentEntry(), first);
    // Starting it again keeps it; another entry is another track, even with the same file.
    (void)controller->playAt(controller->index());
    EXPECT_EQ(controller->currentEntry(), first);
    (void)controller->playAt(0);
    EXPECT_EQ(controller->current(), "/m/c.mkv");
    const quint64 second = controller->currentEntry();
    EXPECT_NE(second, first);
    controller->openAll({"/m/a.mkv"});
    // The same file opened again gets a new entry number. The number names a place in a queue, so
    // a client can tell the new track from the old one.
    EXPECT_NE(controller->currentEntry(), first);
    EXPECT_NE(controller->currentEntry(), second);
    (void)controller->stop();
    // Stopping may take effect later, so the test waits for the entry to become 0 and does not
    // check it at once.
    EXPECT_TRUE(waitFor([&] { return controller->currentEntry() == 0; }, 5000));
}

TEST_F(MediaControlsTest, BackendGetsEachChangeOnceAndEveryJump)
{
    ASSERT_EQ(backend->updates.size(), 1u);
    // The first update comes while the controls are being built and marks everything as changed,
    // so a back end starts with a full picture. 0xFFF is the twelve flags of Change, and a new
    // flag has to be added to this number.
    EXPECT_EQ(backend->updates.front().second, Changes::fromInt(0xFFF));

    controller->openAll({"/m/a.mkv", "/m/b.mkv"});
    ASSERT_FALSE(backend->updates.empty());
    EXPECT_TRUE(backend->updates.back().first.entry != 0);
    // Opening may send more than one update, so they are cleared to let the next count cover the
    // position alone.
    backend->updates.clear();
    fake->reportPosition(1.5);
    ASSERT_EQ(backend->updates.size(), 1u);
    EXPECT_EQ(backend->updates.front().second, Changes(Change::Position));
    EXPECT_EQ(backend->updates.front().first.positionUs, 1'500'000);
    fake->reportPosition(1.5);
    EXPECT_EQ(backend->updates.size(), 1u) << "no change, no update";

    fake->reportDuration(20);
    // testFlags accepts further flags next to these two. What matters is that a new length both
    // alters the track's metadata and makes seeking possible.
    EXPECT_TRUE(backend->updates.back().second.testFlags(Changes(Change::Track) | Change::CanSeek));

    // A seek from anywhere (here the controller's own, as a key makes it) is a jump.
    controller->seekBy(5);
    // The player stood at 1.5 seconds, so 5 more gives 6'500'000 microseconds. Clients are told
    // about a jump separately because ordinary playback moves the position too.
    EXPECT_EQ(backend->jumps, std::vector<qint64>{6'500'000});
    fake->reportPosition(7.25);
    EXPECT_EQ(backend->positionRead(), 7'250'000) << "the position is read at the moment it is asked";
}

TEST_F(MediaControlsTest, CommandsActOnTheController)
{
    controller->openAll({"/m/a.mkv", "/m/b.mkv"});
    fake->reportDuration(100);
    fake->reportPosition(40);
    fake->calls.clear();

    say(Command{Command::Kind::PlayPause});
    EXPECT_FALSE(fake->playing());
    say(Command{Command::Kind::Pause});
    EXPECT_FALSE(fake->playing());
    say(Command{Command::Kind::Play});
    EXPECT_TRUE(fake->playing());
    say(Command{Command::Kind::Play});
    EXPECT_TRUE(fake->playing());
    // Four commands lead to just two calls. The player has a toggle here, so Play while playing
    // and Pause while paused must be held back, or they would do the opposite of what was asked.
    EXPECT_EQ(fake->calls, (QStringList{"playOrPause", "playOrPause"}));

    fake->calls.clear();
    say(seekBy(-50'000'000));
    say(seekBy(100'000'000));
    // From 40 seconds, going back 50 stops at 0. The second command ends at 100 whether it counts
    // from 0 or from 40, since 140 would be cut to the length.
    EXPECT_EQ(fake->calls, (QStringList{"seek 0", "seek 100"}));

    fake->calls.clear();
    Command stale{Command::Kind::SetPosition};
    stale.entry = controller->currentEntry() + 1;
    stale.microseconds = 30'000'000;
    say(stale);
    EXPECT_TRUE(fake->calls.isEmpty()) << "a stale track id is ignored";
    Command fresh = stale;
    fresh.entry = controller->currentEntry();
    say(fresh);
    EXPECT_EQ(fake->calls, QStringList{"seek 30"});

    // Going from Off straight to All shows that the command sets the mode it names and does not
    // just step to the next one.
    for (Repeat r : {Repeat::One, Repeat::All, Repeat::Off, Repeat::All}) {
        Command c{Command::Kind::SetRepeat};
        c.repeat = r;
        say(c);
        EXPECT_EQ(controller->repeat(), r);
    }
    Command shuffle{Command::Kind::SetShuffle};
    shuffle.flag = true;
    // Sent twice on purpose: the flag is a value to set, so the second command must not turn
    // shuffle off again.
    say(shuffle);
    say(shuffle);
    EXPECT_TRUE(controller->shuffle());

    Command volume{Command::Kind::SetVolume};
    volume.number = 35;
    say(volume);
    EXPECT_EQ(fake->volume(), 35);
    // The volume reaches the stored settings as well as the player, so both have to be checked.
    EXPECT_EQ(Settings::instance()->volume(), 35);

    Command rate{Command::Kind::SetRate};
    rate.number = 3;
    say(rate);
    EXPECT_EQ(fake->rate(), 2.0);
    rate.number = 0;
    // Makes sure playback is running before the rate of 0, as the pause could not be seen
    // otherwise.
    say(Command{Command::Kind::Play});
    say(rate);
    EXPECT_FALSE(fake->playing()) << "a rate of 0 pauses";

    say(Command{Command::Kind::Next});
    EXPECT_EQ(controller->current(), "/m/b.mkv");

    Command open{Command::Kind::OpenUri};
    open.text = "file:///m/with%20space.mkv";
    say(open);
    // A file link is turned into a local path, with "%20" decoded, and takes the place of the
    // whole queue. A web link, as in the next case, is kept as it is.
    EXPECT_EQ(controller->queue(), QStringList{"/m/with space.mkv"});
    open.text = "https://example.org/a.mp4";
    say(open);
    EXPECT_EQ(controller->queue(), QStringList{"https://example.org/a.mp4"});

    say(Command{Command::Kind::Raise});
    say(Command{Command::Kind::Quit});
    // Raise and Quit belong to the window, so they go to the two callbacks given in SetUp; one
    // command must make exactly one call.
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(quits, 1);

    say(Command{Command::Kind::Stop});
    // The media may be let go some time after the command, and the last check needs an empty
    // player, so the test waits for it here.
    EXPECT_TRUE(waitFor([&] { return !controller->hasMedia(); }, 5000));
    say(Command{Command::Kind::PlayPause});
    EXPECT_FALSE(controller->hasMedia()) << "nothing to play: nothing happens";
}

} // namespace
