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

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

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
        return player.exitStatus() == QProcess::NormalExit ? player.exitCode() : -1;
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
                         "/abs/film.mkv", QString::fromUtf8("vid\xc3\xa9o.mkv")},
                        QDir(work.path()).canonicalPath()),
              0);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(channel.ready(), (Items{cwd + "/movie.mkv", "--add", "http://host/a b.mp4", cwd + "/x", "--",
                                      cwd + "/clip.mp4", "/abs/film.mkv", cwd + "/vid\xc3\xa9o.mkv"}));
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
        {"another tag", 0x4B56504D, instance::payloadBytes(u"no\n"), 0},
        {"tag in the upper half", (1ull << 32) | instance::kRecordTag, instance::payloadBytes(u"no\n"), 0},
        {"empty lines skipped", instance::kRecordTag, instance::payloadBytes(u"a\n\nb\n"), 1},
        {"odd byte count", instance::kRecordTag, instance::payloadBytes(u"c\nd") + "!", 1},
        {"one byte", instance::kRecordTag, "z", 1},
        {"invalid UTF-16 dropped", instance::kRecordTag,
         instance::payloadBytes(std::u16string(u"\xDC00\nf\n")), 1},
    };
    for (const auto &c : cases) {
        // The send blocks this thread, so it runs on another while the event loop serves.
        int reply = -2;
        std::thread sender([&] { reply = instance::SendRecord(path, c.tag, c.payload, 10000); });
        ASSERT_TRUE(waitFor([&] { return reply != -2; }, 15000));
        sender.join();
        EXPECT_EQ(reply, c.reply) << c.name;
    }
    EXPECT_EQ(raised, 4);
    EXPECT_EQ(channel.ready(), (Items{"a", "b", "c", "d", "f"}));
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
                instance::socketHeader(instance::kRecordTag, instance::kMaxSocketPayload + 1);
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
        instance::socketHeader(instance::kRecordTag, 12) + instance::payloadBytes(u"/evil\n");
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
