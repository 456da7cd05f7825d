// The engine-facing policy against a scripted libmpv: the run's order of calls, its time bound and
// the two-run policy, the kvstream callbacks' result values and the size rule. The same code runs
// against the real libmpv in thumbnailer_test and against the Windows stand-in under Wine.

#include "grab_policy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// The scripted libmpv: plain functions over one state, as the API table holds function pointers.
struct Script
{
    // With the defaults of these four fields, creating, initialising, registering the stream and
    // loading all succeed; a test changes just the step it wants to fail.
    bool createFails = false;
    int initializeResult = 0;
    int streamResult = 0;
    int commandResult = 0;
    std::deque<mpv_event_id> events;   // delivered one per wait; MPV_EVENT_NONE once empty
    uint32_t msPerWait = 1000;         // how far the clock moves during one wait
    std::vector<std::string> framesAt; // starts at which a frame appears

    // Calls in the order they were made. Waits are kept apart in their own list, so the number of
    // polls does not disturb comparisons on this one.
    std::vector<std::string> calls;
    std::vector<double> waits;
    // The last start option that was set; FakeHost compares it with framesAt to decide whether
    // this run left a frame.
    std::string start;
    // The wrap is 0x3000 = 12288 ms away, so with waits of 1000 ms the clock passes zero during
    // the 13th.
    uint32_t clock = 0xffffd000u; // close to the wrap of a 32-bit tick count
    // FakeWait returns a pointer to this one slot, so an event is valid only until the next wait,
    // as with libmpv itself.
    mpv_event event{};
    // Only its address is used, as a handle that is not null.
    int handle = 0;
};
Script g;

mpv_handle *FakeCreate()
{
    g.calls.push_back("create");
    return g.createFails ? nullptr : reinterpret_cast<mpv_handle *>(&g.handle);
}
int FakeSetOption(mpv_handle *, const char *name, const char *value)
{
    g.calls.push_back(std::string("option ") + name + "=" + value);
    if (std::strcmp(name, "start") == 0)
        g.start = value;
    return 0;
}
int FakeInitialize(mpv_handle *)
{
    g.calls.push_back("initialize");
    return g.initializeResult;
}
int FakeCommand(mpv_handle *, const char **args)
{
    // The argument list ends with a null pointer. A third argument would add " more", so an
    // expected text without it also proves that nothing followed the address.
    g.calls.push_back(std::string("command ") + args[0] + " " + args[1] + (args[2] ? " more" : ""));
    return g.commandResult;
}
mpv_event *FakeWait(mpv_handle *, double timeout)
{
    g.waits.push_back(timeout);
    // The scripted time passes whatever timeout was asked for, so a run of twenty seconds takes no
    // real time.
    g.clock += g.msPerWait;
    // A cleared event has the id MPV_EVENT_NONE, which is what a wait returns once the queue is
    // empty.
    g.event = mpv_event{};
    if (!g.events.empty()) {
        g.event.event_id = g.events.front();
        g.events.pop_front();
    }
    return &g.event;
}
void FakeTerminate(mpv_handle *)
{
    g.calls.push_back("terminate");
}
int FakeStreamAdd(mpv_handle *, const char *protocol, void *, mpv_stream_cb_open_ro_fn open)
{
    g.calls.push_back(std::string("protocol ") + protocol);
    // Registering any other open callback fails, so a run that gets past this step has passed the
    // right one.
    return open == OpenCallback ? g.streamResult : -1;
}

MpvApi FakeApi()
{
    MpvApi api;
    api.create = FakeCreate;
    api.setOptionString = FakeSetOption;
    api.initialize = FakeInitialize;
    api.command = FakeCommand;
    api.waitEvent = FakeWait;
    api.terminateDestroy = FakeTerminate;
    api.streamCbAddRo = FakeStreamAdd;
    return api;
}

class FakeHost final : public GrabHost
{
public:
    uint32_t TickCount() override { return g.clock; }
    bool FrameWritten() override
    {
        // Depends on the start position alone, not on events: a frame can be there even when the
        // run ended by its time limit.
        for (const auto &s : g.framesAt) {
            if (s == g.start)
                return true;
        }
        return false;
    }
};

// A reader without data: it notes what it was asked for and leaves the buffer untouched, so a test
// may ask for more bytes than its buffer holds.
class FakeReader final : public MediaReader
{
public:
    bool fail = false;
    uint32_t lastCount = 0;
    std::vector<int64_t> seeks;

    bool Read(char *, uint32_t count, uint32_t *got) override
    {
        // Half of the request is reported as read, so a callback that returned the requested count
        // instead of the real one would be noticed.
        lastCount = count;
        *got = count / 2;
        return !fail;
    }
    bool Seek(int64_t offset, uint64_t *position) override
    {
        seeks.push_back(offset);
        *position = uint64_t(offset);
        return !fail;
    }
    // The size needs more than 32 bits, so a cut on the way to libmpv would change it.
    bool Size(uint64_t *size) override
    {
        *size = 123456789012ull;
        return !fail;
    }
};

class GrabPolicy : public ::testing::Test
{
protected:
    // Tests also call this in their body to begin another script. It resets g only; reader and
    // host keep their state until the test ends.
    void SetUp() override { g = Script{}; }

    std::vector<std::string> Options() const
    {
        std::vector<std::string> options;
        for (const auto &call : g.calls) {
            // Looking backwards from position 0 can match only at the start, so this is a prefix
            // test; the prefix is 7 characters long.
            if (call.rfind("option ", 0) == 0)
                options.push_back(call.substr(7));
        }
        return options;
    }

    FakeReader reader;
    FakeHost host;
};

TEST_F(GrabPolicy, OptionsInOrderWithLoggingLast)
{
    const std::vector<std::string> base = {"config=no",
                                           "terminal=no",
                                           "msg-level=all=no",
                                           "load-scripts=no",
                                           "ytdl=no",
                                           "osc=no",
                                           "input-default-bindings=no",
                                           "audio=no",
                                           "aid=no",
                                           "sid=no",
                                           "hwdec=no",
                                           "vo=image",
                                           "vo-image-format=jpg",
                                           "vo-image-jpeg-quality=92",
                                           "frames=1",
                                           "hr-seek=yes",
                                           "start=10%",
                                           "keep-open=no",
                                           "vo-image-outdir=/tmp/kvt été"};
    g.events = {MPV_EVENT_END_FILE};
    g.framesAt = {"10%"};
    EXPECT_TRUE(GrabFrame(FakeApi(), reader, host, "10%", "/tmp/kvt été", ""));
    EXPECT_EQ(Options(), base);

    SetUp();
    g.events = {MPV_EVENT_END_FILE};
    GrabFrame(FakeApi(), reader, host, "10%", "/tmp/kvt été", "/var/log/kavro thumbs.log");
    // The logging options have to follow the base list: msg-level is set twice, and the later
    // value, all=v, replaces all=no.
    std::vector<std::string> logged = base;
    logged.push_back("log-file=/var/log/kavro thumbs.log");
    logged.push_back("msg-level=all=v");
    EXPECT_EQ(Options(), logged);
}

TEST_F(GrabPolicy, RunLoadsTheStreamWaitsForTheEndAndDestroysThePlayer)
{
    // The empty event in the middle must not end the wait. The fourth event is the end of the
    // file, so four waits are made and the idle event stays in the queue.
    g.events = {MPV_EVENT_START_FILE, MPV_EVENT_FILE_LOADED, MPV_EVENT_NONE, MPV_EVENT_END_FILE,
                MPV_EVENT_IDLE};
    g.msPerWait = 10;
    g.framesAt = {"0"};
    EXPECT_TRUE(GrabFrame(FakeApi(), reader, host, "0", "/w", ""));
    // Skips the creation and the options, which come before these four calls.
    const std::vector<std::string> tail(g.calls.end() - 4, g.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"initialize", "protocol kvstream",
                                              "command loadfile kvstream://video", "terminate"}));
    EXPECT_EQ(g.waits, std::vector<double>(4, 1.0)) << "stops at the end of the file, one second per wait";
    EXPECT_EQ(g.events.size(), 1u);

    SetUp();
    // The end of the file stands behind the shutdown, so a run that ignored the shutdown would
    // wait twice.
    g.events = {MPV_EVENT_SHUTDOWN, MPV_EVENT_END_FILE};
    GrabFrame(FakeApi(), reader, host, "0", "/w", "");
    EXPECT_EQ(g.waits.size(), 1u) << "a shutdown ends the wait too";
}

TEST_F(GrabPolicy, RunGivesUpAfterTwentySecondsEvenAcrossATickWrap)
{
    // No events are queued, so only the clock can end the run: 20 waits of 1000 ms reach the limit
    // exactly. The tick count wraps on the way, and an unsigned difference between two ticks still
    // gives 20000 there.
    g.msPerWait = 1000;
    g.framesAt = {"10%"};
    EXPECT_TRUE(GrabFrame(FakeApi(), reader, host, "10%", "/w", ""))
        << "a frame written in time still counts";
    EXPECT_EQ(g.waits.size(), 20u);
    EXPECT_EQ(g.calls.back(), "terminate");

    SetUp();
    // 13 waits make 19.5 s, still within the limit, and the 14th makes 21 s.
    g.msPerWait = 1500;
    GrabFrame(FakeApi(), reader, host, "10%", "/w", "");
    EXPECT_EQ(g.waits.size(), 14u); // 14 × 1.5 s is the first count past 20 s
}

TEST_F(GrabPolicy, FailedStepsSkipTheLoadButAlwaysDestroyThePlayer)
{
    struct Case
    {
        int initialize, stream, command;
        // The call that fails in this case. Finding it directly before "terminate" shows that no
        // later step was tried.
        std::string lastBeforeTerminate;
    } cases[] = {
        {-1, 0, 0, "initialize"},
        {0, MPV_ERROR_INVALID_PARAMETER, 0, "protocol kvstream"},
        {0, 0, MPV_ERROR_LOADING_FAILED, "command loadfile kvstream://video"},
    };
    for (const Case &c : cases) {
        SetUp();
        g.initializeResult = c.initialize;
        g.streamResult = c.stream;
        g.commandResult = c.command;
        EXPECT_FALSE(GrabFrame(FakeApi(), reader, host, "10%", "/w", ""));
        EXPECT_TRUE(g.waits.empty()) << c.lastBeforeTerminate;
        // Stops the test here if there are too few calls, since the next line indexes the last but
        // one.
        ASSERT_GE(g.calls.size(), 2u);
        EXPECT_EQ(g.calls[g.calls.size() - 2], c.lastBeforeTerminate);
        EXPECT_EQ(g.calls.back(), "terminate");
    }

    SetUp();
    g.createFails = true;
    EXPECT_FALSE(GrabFrame(FakeApi(), reader, host, "10%", "/w", ""));
    // With no player there is no handle, so neither an option nor "terminate" may follow.
    EXPECT_EQ(g.calls, std::vector<std::string>{"create"});
}

// The first case has a frame at "0" as well, to show that a second run is not made just because it
// would succeed. The third finds nothing at either start and reports failure after both.
TEST_F(GrabPolicy, SecondRunAtTheStartOnlyWhenTheFirstLeftNoFrame)
{
    struct Case
    {
        std::vector<std::string> framesAt;
        bool result;
        std::vector<std::string> starts;
    } cases[] = {
        {{"10%", "0"}, true, {"10%"}},
        {{"0"}, true, {"10%", "0"}},
        {{}, false, {"10%", "0"}},
    };
    for (const Case &c : cases) {
        SetUp();
        g.framesAt = c.framesAt;
        // One end of file for each possible run; when the first run is enough, the second event
        // stays unused.
        g.events = {MPV_EVENT_END_FILE, MPV_EVENT_END_FILE};
        EXPECT_EQ(GrabThumbnailFrame(FakeApi(), reader, host, "/w", ""), c.result);
        std::vector<std::string> starts;
        for (const auto &call : g.calls) {
            // The prefix is 13 characters long, so "option start=10%" leaves "10%".
            if (call.rfind("option start=", 0) == 0)
                starts.push_back(call.substr(13));
        }
        EXPECT_EQ(starts, c.starts);
    }
}

TEST_F(GrabPolicy, StreamCallbacksFillTheProtocolAndMapFailures)
{
    mpv_stream_cb_info info{};
    char uri[] = "kvstream://video";
    ASSERT_EQ(OpenCallback(&reader, uri, &info), 0);
    // The reader registered with the protocol comes back as the cookie, which libmpv passes to the
    // other callbacks.
    EXPECT_EQ(info.cookie, &reader);
    EXPECT_EQ(info.read_fn, ReadCallback);
    EXPECT_EQ(info.seek_fn, SeekCallback);
    EXPECT_EQ(info.size_fn, SizeCallback);
    EXPECT_EQ(info.close_fn, CloseCallback);
    EXPECT_TRUE(reader.seeks.empty()) << "opening leaves the position to libmpv";

    char buffer[16];
    EXPECT_EQ(ReadCallback(&reader, buffer, 16), 8);
    EXPECT_EQ(reader.lastCount, 16u);
    // A request beyond what one IStream::Read takes is cut to 2^31 - 1 bytes, never wrapped to 0.
    EXPECT_EQ(ReadCallback(&reader, buffer, uint64_t(1) << 32), 1073741823);
    // 2^32 has only zeros in its low 32 bits, so a plain conversion would ask for 0 bytes. The
    // reader is asked for 2147483647 instead and reports half of that, rounded down, hence
    // 1073741823 above.
    EXPECT_EQ(reader.lastCount, 2147483647u);
    EXPECT_EQ(SeekCallback(&reader, 4096), 4096);
    EXPECT_EQ(SizeCallback(&reader), 123456789012);

    // The same failure has a different result in each callback: -1 for a read, a general error for
    // a seek, and for the size the code by which libmpv learns that it is unknown.
    reader.fail = true;
    EXPECT_EQ(ReadCallback(&reader, buffer, 16), -1);
    EXPECT_EQ(SeekCallback(&reader, 4096), MPV_ERROR_GENERIC);
    EXPECT_EQ(SizeCallback(&reader), MPV_ERROR_UNSUPPORTED);
    // Opening does not touch the reader, so it succeeds even now.
    EXPECT_EQ(OpenCallback(&reader, uri, &info), 0);
}

// The longer side is brought down to cx and the other follows in proportion: 1920 by 1080 in 256
// gives 1080 × 256 / 1920 = 144. For 1000 by 1 in 100 the short side would be 0.1, and it is kept
// at 1 so that the picture does not vanish. A zero side returns the size as it came, even though
// 100 is more than 50.
TEST(ThumbnailSize, FitsTheSquareRoundedAndNeverEnlarged)
{
    struct Case
    {
        uint32_t w, h, cx;
        PictureSize expected;
    } cases[] = {
        {1920, 1080, 256, {256, 144}}, {200, 100, 256, {200, 100}},
        {1000, 1, 100, {100, 1}},      {1080, 1920, 256, {144, 256}},
        {256, 256, 256, {256, 256}},   {257, 100, 256, {256, 100}}, // 99.6 rounds up
        {300, 101, 100, {100, 34}},                                 // 33.67 rounds up
        {300, 100, 100, {100, 33}},                                 // 33.33 rounds down
        {0, 100, 50, {0, 100}},                                     // no size, nothing to scale
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThumbnailSize(c.w, c.h, c.cx), c.expected) << c.w << "x" << c.h << " in " << c.cx;
}

} // namespace
