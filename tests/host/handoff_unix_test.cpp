// Hand-off between two real processes on Linux: the real kavro_player as the messenger, and this
// test as the running instance (lock held, socket served by the application's server on the event
// loop, the real instance channel).
#include "instance_channel.h"
#include "instance_record.h"
#include "native_instance_server.h"
#include "single_instance_unix.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "wait_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <filesystem>
#include <thread>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using Items = std::vector<std::string>;

namespace {

class HandOffTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        ::chmod(runtime.path().toLocal8Bit().constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        const auto f = instance::RuntimeFolder();
        ASSERT_TRUE(f.has_value());
        folder = *f;
        ASSERT_EQ(lock.Acquire(folder), instance::InstanceLock::Result::Owner);
        channel.setOpenHandler([this](const Items &items) { opened.push_back(items); });
        channel.setRaiseHandler([this] { ++raised; });
    }
    void TearDown() override
    {
        server.reset();
        if (socket >= 0)
            ::close(socket);
        qunsetenv("XDG_RUNTIME_DIR");
    }
    void serve()
    {
        socket = instance::ListenInstanceSocket(folder);
        ASSERT_GE(socket, 0);
        server = std::make_unique<NativeInstanceServer>(
            socket, [this](Items items) { channel.handleOpenedPaths(std::move(items)); });
        ASSERT_TRUE(server->isListening());
    }
    // Runs the real program to its end while this process keeps serving.
    int runPlayer(const QStringList &args, const QString &cwd = QString())
    {
        QProcess player;
        player.setProgram(QStringLiteral(KAVRO_PLAYER_PATH));
        player.setArguments(args);
        if (!cwd.isEmpty())
            player.setWorkingDirectory(cwd);
        QSignalSpy finished(&player, &QProcess::finished);
        player.start();
        if (!finished.wait(30000)) {
            player.kill();
            player.waitForFinished();
            return -1;
        }
        // The server queued the items before it answered: they are here once posted events are.
        QCoreApplication::sendPostedEvents();
        return player.exitStatus() == QProcess::NormalExit ? player.exitCode() : -1;
    }

    // Runs the real program with arguments as raw bytes (QProcess only passes UTF-8), serving meanwhile.
    int runPlayerWithBytes(const std::vector<std::string> &args, const std::string &cwd)
    {
        // Built before the fork: the child of a threaded process may only make system calls.
        std::vector<char *> argv{const_cast<char *>(KAVRO_PLAYER_PATH)};
        for (const auto &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::chdir(cwd.c_str()) != 0)
                ::_exit(126);
            ::execv(KAVRO_PLAYER_PATH, argv.data());
            ::_exit(127);
        }
        int status = -1;
        const bool ended = waitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 30000);
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        QCoreApplication::sendPostedEvents();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    QTemporaryDir runtime;
    std::string folder;
    instance::InstanceLock lock;
    int socket = -1;
    std::unique_ptr<NativeInstanceServer> server;
    InstanceChannel channel;
    std::vector<Items> opened;
    int raised = 0;
};

TEST_F(HandOffTest, ArgumentsAreNormalisedAndQueuedUntilReady)
{
    serve();
    QTemporaryDir work;
    const std::string cwd = QDir(work.path()).canonicalPath().toStdString();
    EXPECT_EQ(runPlayer({"movie.mkv", "--add", "http://host/a b.mp4", "x", "--", "", "sub/../clip.mp4",
                         "/abs/film.mkv", QString::fromUtf8("vid\xc3\xa9o.mkv"), "line\nbreak.mkv",
                         "-dash.mkv", "say \"hi\" it's.mkv", "a--unregister.mkv", "--unregister.mkv"},
                        QDir(work.path()).canonicalPath()),
              0);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(
        channel.ready(),
        (Items{cwd + "/movie.mkv", "--add", "http://host/a b.mp4", cwd + "/x", cwd + "/--", cwd + "/clip.mp4",
               "/abs/film.mkv", cwd + "/vid\xc3\xa9o.mkv", cwd + "/line\nbreak.mkv", cwd + "/-dash.mkv",
               cwd + "/say \"hi\" it's.mkv", cwd + "/a--unregister.mkv", cwd + "/--unregister.mkv"}));
}

// A name in a legacy encoding is not text: it arrives as a link whose escapes hold its bytes, in the
// running instance's order among the others, and a byte-exact file of that name is what it names.
TEST_F(HandOffTest, NameThatIsNotUtf8ArrivesAsALinkThatKeepsItsBytes)
{
    serve();
    QTemporaryDir work;
    const std::string cwd = QDir(work.path()).canonicalPath().toStdString();
    EXPECT_EQ(runPlayerWithBytes({"caf\xE9.mkv", "/abs/\xC9t\xE9\n2.mkv", "plain.mkv"}, cwd), 0);
    const auto linkOf = [](const std::string &absolute) { return *instance::argumentText(absolute, {}); };
    EXPECT_EQ(channel.ready(),
              (Items{linkOf(cwd + "/caf\xE9.mkv"), "file:///abs/%C9t%E9%0A2.mkv", cwd + "/plain.mkv"}));
}

TEST_F(HandOffTest, RecordsBeforeReadyArriveOnceThenEachRecordIsOneOpen)
{
    serve();
    EXPECT_EQ(runPlayer({"/m/a.mkv", "/m/b.mkv"}), 0);
    EXPECT_EQ(runPlayer({"--add", "/m/c.mkv"}), 0);
    EXPECT_EQ(channel.ready(), (Items{"/m/a.mkv", "/m/b.mkv", "--add", "/m/c.mkv"}));
    EXPECT_EQ(runPlayer({"/m/d.mkv"}), 0);
    EXPECT_EQ(runPlayer({}), 0);
    EXPECT_EQ(runPlayer({"/m/e.mkv", "https://example.org/f.m3u8"}), 0);
    EXPECT_EQ(opened, (std::vector<Items>{{"/m/d.mkv"}, {"/m/e.mkv", "https://example.org/f.m3u8"}}));
    EXPECT_EQ(raised, 5);
    EXPECT_EQ(channel.ready(), Items{});
}

// The running instance's UI thread busy (a file loading, a screen being built): starts are answered
// all the same, without it, and their items reach it in the order the starts came once it is free.
// Were the answer given on the UI thread, each messenger here would wait out its whole hand-off
// time and fail while this thread does not run its event loop.
TEST_F(HandOffTest, StartsAreAnsweredWhileTheUiThreadIsBusyAndOpenInOrderAfter)
{
    serve();
    channel.ready();
    std::vector<int> codes;
    std::atomic<bool> done{false};
    std::thread starts([&] {
        for (const char *clip : {"/m/one.mkv", "/m/two.mkv", "/m/three.mkv"}) {
            char *argv[] = {const_cast<char *>(KAVRO_PLAYER_PATH), const_cast<char *>(clip), nullptr};
            pid_t pid = -1;
            int status = -1;
            if (::posix_spawn(&pid, KAVRO_PLAYER_PATH, nullptr, nullptr, argv, environ) == 0)
                ::waitpid(pid, &status, 0);
            codes.push_back(pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
        done = true;
    });
    // Busy: no event loop on this thread until the three starts have ended (or far past their time).
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool endedWhileBusy = done;
    starts.join();
    EXPECT_TRUE(endedWhileBusy);
    EXPECT_EQ(codes, (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(opened.empty()); // nothing reaches the UI thread behind its back

    EXPECT_TRUE(waitFor([&] { return opened.size() == 3; }, 10000));
    EXPECT_EQ(opened, (std::vector<Items>{{"/m/one.mkv"}, {"/m/two.mkv"}, {"/m/three.mkv"}}));
    EXPECT_EQ(raised, 3);
}

TEST_F(HandOffTest, MessengerRetriesUntilTheSocketAppears)
{
    // The lock is held but nothing listens yet, as while the running instance starts.
    QProcess player;
    player.setProgram(QStringLiteral(KAVRO_PLAYER_PATH));
    player.setArguments({"/m/late.mkv"});
    QSignalSpy finished(&player, &QProcess::finished);
    player.start();
    ASSERT_TRUE(player.waitForStarted());
    EXPECT_FALSE(finished.wait(500)) << "the messenger gave up without a listener";
    serve();
    ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(player.exitCode(), 0);
    EXPECT_EQ(channel.ready(), Items{"/m/late.mkv"});
}

TEST_F(HandOffTest, ReceiverChecksTheRecord)
{
    serve();
    const std::string path = instance::SocketPath(folder);
    const struct
    {
        const char *name;
        std::uint64_t tag;
        std::string payload;
        int reply;
    } cases[] = {
        {"another tag", 0x4B56504D, std::string("no\0", 3), 0},
        {"the Windows record's tag", instance::kRecordTag, instance::payloadBytes(u"no\n"), 0},
        {"tag in the upper half", (1ull << 32) | instance::kSocketRecordTag, std::string("no\0", 3), 0},
        {"empty items skipped", instance::kSocketRecordTag, std::string("a\0\0b\0", 5), 1},
        {"no final NUL", instance::kSocketRecordTag, std::string("c\0d", 3), 1},
        {"line feed inside a name", instance::kSocketRecordTag, std::string("/e\nf\0", 5), 1},
        {"Latin-1 name as a link", instance::kSocketRecordTag, std::string("/caf\xE9\0", 6), 1},
        {"relative Latin-1 name dropped", instance::kSocketRecordTag, std::string("caf\xE9\0", 5), 1},
    };
    for (const auto &c : cases) {
        // The send blocks this thread, so it runs on another while the event loop serves.
        std::atomic<int> reply{-2};
        std::thread sender([&] { reply = instance::SendRecord(path, c.tag, c.payload, 10000); });
        ASSERT_TRUE(waitFor([&] { return reply != -2; }, 15000));
        sender.join();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(reply, c.reply) << c.name;
    }
    EXPECT_EQ(raised, 5);
    EXPECT_EQ(channel.ready(), (Items{"a", "b", "c", "d", "/e\nf", "file:///caf%E9"}));
}

// The player starts to close: nothing is accepted any more, and the socket's file goes, so that a
// start finds no player and, once the lock is free, becomes one itself.
TEST_F(HandOffTest, AClosingPlayerRefusesRecordsAndLetsItsSocketGo)
{
    serve();
    const std::string path = instance::SocketPath(folder);
    // A peer connected before the close sends its record after it.
    const int early = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::connect(early, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);

    server->refuse();
    EXPECT_FALSE(server->isListening());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
    // Let go unanswered (the send may fail already) or refused: never accepted.
    const std::string record = instance::socketHeader(instance::kSocketRecordTag, 2) + std::string("a\0", 2);
    (void)::send(early, record.data(), record.size(), MSG_NOSIGNAL);
    unsigned char reply = 0xFF;
    std::atomic<ssize_t> got{-2};
    std::thread reader([&] { got = ::recv(early, &reply, 1, 0); });
    ASSERT_TRUE(waitFor([&] { return got != -2; }, 15000));
    reader.join();
    ::close(early);
    EXPECT_FALSE(got == 1 && reply == instance::kReplyAccepted) << "a closing player accepted a record";

    std::atomic<int> late{-2};
    std::thread sender([&] { late = instance::SendRecord(path, instance::kSocketRecordTag, "b", 2000); });
    ASSERT_TRUE(waitFor([&] { return late != -2; }, 15000));
    sender.join();
    EXPECT_EQ(late, -1) << "nothing listens any more";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(channel.ready().empty());
}

// A cleaner deletes the socket's file: the player binds it again, and starts hand over as before.
TEST_F(HandOffTest, ADeletedSocketFileIsBoundAgain)
{
    serve();
    const std::string path = instance::SocketPath(folder);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(::unlink(path.c_str()), 0);
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(QString::fromStdString(path)); },
                            3 * NativeInstanceServer::kSocketCheckMs))
            << "round " << round;
        std::atomic<int> reply{-2};
        const std::string item = "/x" + std::to_string(round);
        std::thread sender(
            [&] { reply = instance::SendRecord(path, instance::kSocketRecordTag, item, 10000); });
        ASSERT_TRUE(waitFor([&] { return reply != -2; }, 15000));
        sender.join();
        EXPECT_EQ(reply, 1) << "round " << round;
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(channel.ready(), (Items{"/x0", "/x1"}));
}

TEST_F(HandOffTest, AnnouncedSizeBeyondTheLimitIsRefused)
{
    serve();
    int reply = -2;
    std::thread raw([&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, instance::SocketPath(folder).c_str());
        if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
            const std::string header =
                instance::socketHeader(instance::kSocketRecordTag, instance::kMaxSocketPayload + 1);
            ::send(fd, header.data(), header.size(), MSG_NOSIGNAL);
            unsigned char byte = 9;
            reply = ::recv(fd, &byte, 1, 0) == 1 ? byte : -1;
        } else {
            reply = -1;
        }
        ::close(fd);
    });
    ASSERT_TRUE(waitFor([&] { return reply != -2; }, 15000));
    raw.join();
    EXPECT_EQ(reply, 0);
}

// Sends one record from another thread while this one serves; the reply byte (-1: none).
int sendServed(const std::string &path, const std::string &payload)
{
    std::atomic<int> reply{-2};
    std::thread sender([&] { reply = instance::SendRecord(path, instance::kSocketRecordTag, payload, 10000); });
    waitFor([&] { return reply != -2; }, 15000);
    sender.join();
    QCoreApplication::sendPostedEvents();
    return reply;
}

// Connects `count` peers that never send a byte, in a child process (its own descriptors), and
// keeps them until the returned pipe is closed. -1 when the child cannot be made.
int stalledPeersInChild(const std::string &path, int count, pid_t &child)
{
    int ready[2], hold[2];
    if (::pipe(ready) != 0 || ::pipe(hold) != 0)
        return -1;
    child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, path.c_str());
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            (void)::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        }
        char byte = 1;
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(hold[0], &byte, 1); // until the test closes its end
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char byte = 0;
    (void)!::read(ready[0], &byte, 1);
    ::close(ready[0]);
    return hold[1];
}

// A crowd of peers that connect and say nothing: the running instance takes each, drops the
// oldest when too many wait at once, and goes on serving. Even with the process out of file
// descriptors (the crowd takes what is left), serving resumes as soon as there is room again: an
// instance that stopped listening would make every later start a second player.
TEST_F(HandOffTest, CrowdOfSilentPeersAndRunningOutOfDescriptorsDoNotEndServing)
{
    serve();
    const std::string path = instance::SocketPath(folder);

    // More silent peers than are served at once: an honest record still gets through at once.
    pid_t crowd = -1;
    int release = stalledPeersInChild(path, 3 * NativeInstanceServer::kMaxPeers, crowd);
    ASSERT_GE(release, 0);
    QTest::qWait(300);
    EXPECT_EQ(sendServed(path, std::string("/m/crowd.mkv\0", 13)), 1);
    ::close(release);
    ::waitpid(crowd, nullptr, 0);
    // The crowd's connections end on this side too.
    const auto openNow = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator{});
    };
    auto settled = openNow();
    waitFor(
        [&] {
            QTest::qWait(100);
            const auto now = openNow();
            return std::exchange(settled, now) == now;
        },
        10000);

    // Out of descriptors: only a few left to this process when the crowd comes.
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    const auto open = openNow();
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(open + 8);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    release = stalledPeersInChild(path, 40, crowd);
    QTest::qWait(1000); // the crowd arrives while every descriptor is taken
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_GE(release, 0);
    EXPECT_TRUE(server->isListening());
    // Room again: the next start is served.
    EXPECT_EQ(sendServed(path, std::string("/m/after.mkv\0", 13)), 1);
    ::close(release);
    ::waitpid(crowd, nullptr, 0);
    EXPECT_EQ(channel.ready(), (Items{"/m/crowd.mkv", "/m/after.mkv"}));
}

TEST_F(HandOffTest, PeersOfAnotherUserAreNotServed)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    serve();
    // Open the way on purpose, so that only the peer check stands between the other user and us.
    ::chmod(runtime.path().toLocal8Bit().constData(), 0711);
    ::chmod(folder.c_str(), 0777);
    ::chmod(instance::SocketPath(folder).c_str(), 0777);
    const std::string path = instance::SocketPath(folder);
    const std::string record =
        instance::socketHeader(instance::kSocketRecordTag, 6) + std::string("/evil\0", 6);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        // A raw sender: no checks of its own, the record goes out whoever listens.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, path.c_str());
        if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0)
            ::_exit(4);
        ::send(fd, record.data(), record.size(), MSG_NOSIGNAL);
        unsigned char byte = 9;
        ::_exit(::recv(fd, &byte, 1, 0) == 1 ? 1 : 0);
    }
    int status = -1;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        ended = ::waitpid(child, &status, WNOHANG) == child;
        if (!ended)
            QTest::qWait(20); // serve while the other user tries
    }
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's record was answered";
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(channel.ready(), Items{});
}

} // namespace
