// One running instance under stress, with the real kavro_player under Xvfb: a storm of starts at
// once, the running instance killed outright (with a start racing the next one), and hostile or
// broken peers on the instance socket. The window's test probe reports the queue and how smoothly
// frames came meanwhile; the longest gaps are printed, not asserted beyond a generous bound.
#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include "instance_record.h"
#include "media_fixtures.h"
#include "qt_path.h"
#include "real_player.h"
#include "wait_for.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace realplayer;

// A stall of the interface this long would be plain to any user; anything shorter is only reported.
constexpr qint64 kSaneGapMs = 10000;

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Copies of one generated clip under the given names: each start opens a file of its own.
QStringList clipsNamed(MediaFixtures &media, const QString &pattern, int count)
{
    const auto clip = media.video({.name = "source.mkv", .seconds = 1, .width = 160, .height = 120});
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        const auto path = media.dir() / pattern.arg(i, 3, 10, QChar('0')).toStdString();
        std::filesystem::copy_file(clip, path);
        paths << q(path);
    }
    return paths;
}

// A raw peer of the instance socket: connects without waiting and sends what it is told.
class RawPeer
{
public:
    explicit RawPeer(const QString &socketPath)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath);
        std::memcpy(addr.sun_path, path.constData(), size_t(path.size()) + 1);
        m_connected = m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    }
    ~RawPeer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawPeer(const RawPeer &) = delete;
    RawPeer &operator=(const RawPeer &) = delete;

    bool connected() const { return m_connected; }
    void send(const std::string &bytes)
    {
        if (m_connected)
            (void)::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // The reply byte, -1 once the player closed the connection without one, -2 while it is open
    // and silent.
    int reply() const
    {
        if (m_fd < 0)
            return -1;
        unsigned char byte = 0;
        const ssize_t n = ::recv(m_fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        if (n == 1)
            return byte;
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            return -1;
        return -2;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

class InstanceStress : public RealPlayerTest
{
protected:
    void SetUp() override
    {
        RealPlayerTest::SetUp();
        enableProbe();
    }
    // Waits for the running player's first frames: what comes before is its start, measured elsewhere.
    bool waitForDrawing() { return waitFor([&] { return probe().frames() > 0; }, 60000); }
    // Waits until the probe reports a frame drawn after `moment`: the window still draws.
    bool framesAfter(qint64 moment, int timeoutMs = 30000)
    {
        return waitFor([&] { return probe().lastFrame() > moment; }, timeoutMs);
    }
    // Number of visible windows of all the given processes.
    static int windowsOf(const std::vector<pid_t> &pids)
    {
        int n = 0;
        for (pid_t pid : pids)
            n += int(visibleWindowsOf(pid).size());
        return n;
    }
};

// A selection of a hundred files opened at once while the player runs: a hundred starts within a
// moment, each handing over one file. Every start ends with 0 and no second window appears; every
// file is in the queue exactly once.
TEST_F(InstanceStress, StormOfAHundredStartsQueuesEveryClipOnce)
{
    constexpr int kStarts = 100;
    MediaFixtures media;
    const QStringList clips = clipsNamed(media, "Storm %1.mkv", kStarts);

    startFirst();
    ASSERT_TRUE(waitForDrawing()) << "the window draws nothing";
    const qint64 stormStart = now();
    std::vector<pid_t> starts;
    // Started in a shuffled order, as a file manager does not promise any.
    QList<int> order;
    for (int i = 0; i < kStarts; ++i)
        order << i;
    std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
    for (int i : order)
        starts.push_back(spawnWithBytes({clips[i].toStdString()}, env));
    int succeeded = 0;
    QStringList failures;
    for (size_t k = 0; k < starts.size(); ++k) {
        const int code = exitCodeOf(starts[k], 60000);
        if (code == 0)
            ++succeeded;
        else
            failures << QString("%1 (exit %2)").arg(clips[order[int(k)]]).arg(code);
    }
    const qint64 stormEnd = now();
    EXPECT_EQ(succeeded, kStarts) << failures.join(", ").toStdString();

    QStringList queued;
    const bool complete = waitFor(
        [&] {
            queued = probe().queue();
            return queued.size() >= kStarts;
        },
        60000);
    QStringList expected = clips;
    std::sort(expected.begin(), expected.end());
    QStringList sortedQueue = queued;
    std::sort(sortedQueue.begin(), sortedQueue.end());
    EXPECT_TRUE(complete) << "queued " << queued.size() << " of " << kStarts;
    EXPECT_EQ(sortedQueue, expected) << "every clip once";
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(windowsOf({pid_t(first->processId())}), 1);

    ASSERT_TRUE(framesAfter(stormEnd)) << "the window stopped drawing";
    const qint64 gap = probe().longestGap(stormStart, stormEnd);
    std::printf("storm: %d of %d starts ended with 0 in %.1f s; %lld of %d clips queued; longest frame gap "
                "%lld ms\n",
                succeeded, kStarts, double(stormEnd - stormStart) / 1000, static_cast<long long>(queued.size()),
                kStarts, static_cast<long long>(gap));
    EXPECT_LT(gap, kSaneGapMs);
}

// The running player killed outright, at a random moment of its life (starting, idle, playing):
// its lock dies with it, its socket file stays behind. Two starts made at once right after it
// (one with a clip): one becomes the player (the stale socket replaced), the other hands its
// command line over and ends; there is one window, and the clip is in its queue.
TEST_F(InstanceStress, KilledPlayerIsReplacedByOneOfTwoRacingStarts)
{
    constexpr int kKills = 5;
    MediaFixtures media;
    const QStringList clips = clipsNamed(media, "Race %1.mkv", kKills);
    auto *random = QRandomGenerator::global();

    pid_t running = spawnWithBytes({}, env);
    ASSERT_GT(running, 0);
    for (int kill = 1; kill <= kKills; ++kill) {
        // Sometimes while still starting, sometimes with its window up.
        const QDeadlineTimer moment(random->bounded(4000));
        waitFor([&] { return moment.hasExpired(); }, 5000);
        ASSERT_EQ(::kill(running, SIGKILL), 0) << "kill " << kill;
        int status = 0;
        ASSERT_TRUE(waitForEnd(running, 10000, status));
        EXPECT_TRUE(WIFSIGNALED(status)) << "kill " << kill;

        const pid_t plain = spawnWithBytes({}, env);
        const pid_t withClip = spawnWithBytes({clips[kill - 1].toStdString()}, env);
        ASSERT_GT(plain, 0);
        ASSERT_GT(withClip, 0);
        // One of them hands over and ends with 0; the other goes on as the player.
        pid_t ended = -1;
        int code = -1;
        ASSERT_TRUE(waitFor(
            [&] {
                for (pid_t pid : {plain, withClip}) {
                    if (::waitpid(pid, &status, WNOHANG) == pid) {
                        ended = pid;
                        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                        return true;
                    }
                }
                return false;
            },
            60000))
            << "kill " << kill << ": neither start handed over";
        EXPECT_EQ(code, 0) << "kill " << kill;
        running = ended == plain ? withClip : plain;
        EXPECT_EQ(::kill(running, 0), 0) << "kill " << kill << ": the new player ended";
        ASSERT_TRUE(waitFor([&] { return windowsOf({running}) == 1; }, 60000))
            << "kill " << kill << ": the new player shows no window";
        const QString clip = clips[kill - 1];
        EXPECT_TRUE(waitFor([&] { return probe().queue().contains(clip); }, 30000))
            << "kill " << kill << ": " << clip.toStdString() << " not queued";
        // Past the messenger's whole hand-off time: still one window, the same player.
        const QDeadlineTimer settle(3000);
        waitFor([&] { return settle.hasExpired(); }, 4000);
        EXPECT_EQ(windowsOf({plain, withClip}), 1) << "kill " << kill;
        EXPECT_EQ(::waitpid(running, &status, WNOHANG), 0) << "kill " << kill;
        EXPECT_TRUE(QFileInfo::exists(socketPath())) << "kill " << kill;
    }
    firstPid = running; // ended by the fixture
    std::printf("instance kills: %d, each followed by two racing starts\n", kKills);
}

// Peers that follow the protocol badly or not at all. None may stop the player drawing or serving
// the next honest start, and nothing named in a malformed record is ever opened.
TEST_F(InstanceStress, HostilePeersNeitherStallThePlayerNorOpenAnything)
{
    constexpr int kCrowd = 200;
    MediaFixtures media;
    const QStringList clips = clipsNamed(media, "Peer %1.mkv", 6);
    const QString honest = clips[0], honestToo = clips[1];
    // Real files, so that only the record's shape keeps them out.
    const std::string wrongTag = clips[2].toStdString(), truncated = clips[3].toStdString(),
                      oversize = clips[4].toStdString(), afterGarbage = clips[5].toStdString();

    // The crowd needs more descriptors than a process has by default.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 4096);
    ::setrlimit(RLIMIT_NOFILE, &limit);

    startFirst();
    ASSERT_TRUE(waitForDrawing()) << "the window draws nothing";
    const QString path = socketPath();
    const qint64 start = now();

    std::vector<std::unique_ptr<RawPeer>> peers;
    auto peer = [&](const std::string &bytes) {
        peers.push_back(std::make_unique<RawPeer>(path));
        peers.back()->send(bytes);
        return peers.back().get();
    };
    const auto record = [](std::uint64_t tag, std::uint32_t size, const std::string &payload) {
        return instance::socketHeader(tag, size) + payload;
    };
    RawPeer *silent = peer({});
    RawPeer *halfHeader = peer(instance::socketHeader(instance::kSocketRecordTag, 100).substr(0, 6));
    RawPeer *halfRecord = peer(record(instance::kSocketRecordTag, 200, "/tmp/a"));
    RawPeer *hugeStalled = peer(instance::socketHeader(instance::kSocketRecordTag, instance::kMaxSocketPayload));
    RawPeer *huge = peer(record(instance::kSocketRecordTag, 0xFFFFFFFFu, oversize + '\0'));
    RawPeer *otherTag = peer(record(instance::kRecordTag, std::uint32_t(wrongTag.size() + 1), wrongTag + '\0'));
    std::string noise(4096, '\0');
    for (char &c : noise)
        c = char(QRandomGenerator::global()->bounded(256));
    noise.replace(0, 8, "GARBAGE!"); // never the record's tag
    RawPeer *garbage = peer(noise + afterGarbage + '\0');
    // A record cut short by its sender going away: the items it names stay unopened.
    RawPeer *cut = peer(record(instance::kSocketRecordTag, std::uint32_t(truncated.size() + 50), truncated + '\0'));
    cut->close();

    // Refused at once.
    for (const auto &[name, p] : {std::pair{"huge", huge}, {"another tag", otherTag}, {"garbage", garbage}})
        EXPECT_TRUE(waitFor([&] { return p->reply() == 0; }, 20000)) << name << ": " << p->reply();

    // Then many clients at once, half of them stalling after a header. The player serves a bounded
    // number at a time and drops the longest waiting beyond that, so the stalled peers above may go
    // now or when their time is up, but never with an answer.
    int crowdConnected = 0;
    for (int i = 0; i < kCrowd; ++i)
        crowdConnected += peer(i % 2 ? std::string() : instance::socketHeader(instance::kSocketRecordTag, 64))
                              ->connected();

    // With the crowd connected, an honest start is served as usual.
    const qint64 honestStart = now();
    EXPECT_EQ(startAgain({honest}), 0);
    const qint64 honestMs = now() - honestStart;
    EXPECT_TRUE(waitFor([&] { return probe().queue() == QStringList{honest}; }, 30000))
        << probe().queue().join(" | ").toStdString();
    const qint64 busyEnd = now();

    // Stalled peers end without an answer: dropped for room or once their time is up.
    const std::pair<const char *, RawPeer *> stalled[] = {
        {"silent", silent}, {"half a header", halfHeader}, {"half a record", halfRecord},
        {"huge record, stalled", hugeStalled}};
    for (const auto &[name, p] : stalled)
        EXPECT_TRUE(waitFor([&] { return p->reply() == -1; }, 60000)) << name << ": " << p->reply();
    int crowdDropped = 0;
    for (const auto &p : peers)
        crowdDropped += p->reply() == -1;
    peers.clear();

    // Served in order after all of that: nothing else ever joined the queue.
    EXPECT_EQ(startAgain({"--add", honestToo}), 0);
    EXPECT_TRUE(waitFor([&] { return probe().queue() == QStringList{honest, honestToo}; }, 30000))
        << probe().queue().join(" | ").toStdString();
    EXPECT_EQ(windowsOf({pid_t(first->processId())}), 1);

    ASSERT_TRUE(framesAfter(now())) << "the window stopped drawing";
    const qint64 gap = probe().longestGap(start, busyEnd);
    std::printf("hostile peers: %d of %d crowd peers connected, %d dropped by the player; honest start "
                "served in %lld ms; longest frame gap %lld ms\n",
                crowdConnected, kCrowd, crowdDropped, static_cast<long long>(honestMs),
                static_cast<long long>(gap));
    EXPECT_LT(gap, kSaneGapMs);
}

} // namespace
