// The application's side of the instance channel: listenForOpenedFiles and keepAwake with and
// without the host, the socket served on the event loop, and keep-awake as D-Bus inhibitions
// against services on a private bus.
#include "host_services.h"
#include "instance_channel.h"
#include "instance_record.h"
#include "native.h"
#include "native_keep_awake.h"
#include "single_instance_unix.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "wait_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stands in for the process that owns the channel. Tests feed records straight into the channel,
// or set socket to a listening descriptor to go through the real protocol.
class FakeHost : public HostServices
{
public:
    InstanceChannel *instanceChannel() override { return &channel; }
    void attachWindow(std::uintptr_t) override {}
    int instanceSocket() const override { return socket; }
    InstanceChannel channel;
    // Stays -1 in tests that serve no socket.
    int socket = -1;
};

// Installs the host for one test and always takes it away again.
struct HostScope
{
    // Only a pointer is handed over, so the host must be declared before its scope and thus
    // outlive it. The destructor also runs when an ASSERT leaves the test early, which keeps the
    // next test from seeing a dead host.
    explicit HostScope(FakeHost &host) { setInstanceHost(&host); }
    ~HostScope() { setInstanceHost(nullptr); }
};

TEST(ChannelClient, WithoutTheHostNothingArrivesAndKeepAwakeIsHarmless)
{
    // A host left installed by another test would make the checks below meaningless.
    ASSERT_FALSE(hasInstanceHost());
    bool called = false;
    EXPECT_TRUE(listenForOpenedFiles([&](const QStringList &) { called = true; }).isEmpty());
    keepAwake(2);
    keepAwake(0);
    EXPECT_FALSE(called);
}

TEST(ChannelClient, ItemsBeforeReadyComeBackOnceLaterOnesThroughTheHandler)
{
    FakeHost host;
    HostScope scope(host);
    host.channel.handleOpenedPaths({"/m/a.mkv", "--add"});
    host.channel.handleOpenedPaths({"/m/\xc3\xa9t\xc3\xa9.mkv"});

    QList<QStringList> calls;
    // The two waiting records come back as one flat list of three items, with their bytes read as
    // UTF-8.
    const QStringList queued = listenForOpenedFiles([&](const QStringList &items) { calls.append(items); });
    EXPECT_EQ(queued, (QStringList{"/m/a.mkv", "--add", QString::fromUtf8("/m/\xc3\xa9t\xc3\xa9.mkv")}));
    EXPECT_TRUE(calls.isEmpty());

    host.channel.handleOpenedPaths({"/m/b.mkv"});
    // The empty record makes no call, so three records give two entries in calls.
    host.channel.handleOpenedPaths({});
    host.channel.handleOpenedPaths({"https://example.org/live", "/m/c.mkv"});
    EXPECT_EQ(calls, (QList<QStringList>{{"/m/b.mkv"}, {"https://example.org/live", "/m/c.mkv"}}));
}

TEST(ChannelClient, ServedSocketDeliversToTheHandlerOnTheEventLoop)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    ::chmod(folder.c_str(), 0700);
    FakeHost host;
    host.socket = instance::ListenInstanceSocket(folder);
    ASSERT_GE(host.socket, 0);
    {
        // The inner block removes the host before the last send. The listening descriptor is not
        // the scope's to close; the test does that at the end.
        HostScope scope(host);
        QList<QStringList> calls;
        EXPECT_TRUE(listenForOpenedFiles([&](const QStringList &items) { calls.append(items); }).isEmpty());

        // SendRecord gives 1 or -1 in these tests, so -2 can mean that the sender is still
        // waiting.
        std::atomic<int> reply{-2};
        // SendRecord blocks until it is answered, and the answer comes from this thread's event
        // loop, so sending from here would wait for itself.
        std::thread sender([&] {
            reply = instance::SendRecord(instance::SocketPath(folder), instance::kSocketRecordTag,
                                         instance::joinByteItems({"/m/x.mkv", "--add"}), 10000);
        });
        ASSERT_TRUE(waitFor([&] { return reply != -2; }, 15000));
        sender.join();
        // Answered once the items were queued for this thread: they arrive with its posted events.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(reply, 1);
        EXPECT_EQ(calls, (QList<QStringList>{{"/m/x.mkv", "--add"}}));
    }
    // With the host gone, the application no longer answers.
    EXPECT_EQ(instance::SendRecord(instance::SocketPath(folder), instance::kSocketRecordTag, "", 300), -1);
    ::close(host.socket);
}

// Stand-ins for the desktop's screen saver and the login manager.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Cookies handed out and not yet given back; empty means the screen may blank.
    QList<uint> active;
    int inhibits = 0;
public slots:
    uint Inhibit(const QString &, const QString &)
    {
        ++inhibits;
        // Cookies count up from 101 and are not reused, so giving one back can't release another
        // request.
        active.append(uint(100 + inhibits));
        return active.last();
    }
    void UnInhibit(uint cookie) { active.removeAll(cookie); }
};

class FakeLogin : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // What was asked for and how, joined as in "sleep/block".
    QStringList requests;
    QList<int> readEnds; // one per inhibitor handed out; EOF once the caller let go
public slots:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &, const QString &,
                                    const QString &mode)
    {
        requests.append(what + "/" + mode);
        int fds[2];
        // The caller gets the write end of a pipe and the test keeps the read end, which reports
        // end of file once every copy of the write end is closed. O_CLOEXEC keeps child processes
        // from inheriting a copy.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return {};
        readEnds.append(fds[0]);
        // QDBusUnixFileDescriptor duplicates the descriptor, so the original must be closed here,
        // or the read end would never reach end of file.
        QDBusUnixFileDescriptor handed(fds[1]);
        ::close(fds[1]);
        return handed;
    }
};

// Nothing is ever written to the pipe, so a read of 0 bytes means the inhibitor was let go. The
// poll with no wait comes first because read would block while it is still held.
bool released(int readEnd)
{
    pollfd p{readEnd, POLLIN, 0};
    char byte;
    return ::poll(&p, 1, 0) == 1 && ::read(readEnd, &byte, 1) == 0;
}

class KeepAwakeBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        daemon.setProgram(QStringLiteral("dbus-daemon"));
        // --nofork keeps the daemon a direct child that TearDown can kill, and --print-address=1
        // puts its address on standard output, where it is read below.
        daemon.setArguments({"--session", "--nofork", "--nopidfile", "--print-address=1"});
        daemon.start();
        ASSERT_TRUE(daemon.waitForStarted(10000)) << "dbus-daemon is missing";
        // Waiting for a complete line avoids reading half an address; trimmed() then removes the
        // line feed.
        ASSERT_TRUE(waitFor([&] { return daemon.canReadLine(); }, 10000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        // One private bus plays both session and system bus, so requests reach the fakes and not
        // the desktop's own services.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());

        services =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "kavro-fake-services"));
        ASSERT_TRUE(services->isConnected());
        ASSERT_TRUE(services->registerObject("/org/freedesktop/ScreenSaver", &screenSaver,
                                             QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(
            services->registerObject("/org/freedesktop/login1", &login, QDBusConnection::ExportAllSlots));
        // The names are claimed after the objects are registered, so whoever finds a service also
        // finds its object.
        ASSERT_TRUE(services->registerService("org.freedesktop.ScreenSaver"));
        ASSERT_TRUE(services->registerService("org.freedesktop.login1"));
    }
    void TearDown() override
    {
        for (int fd : login.readEnds)
            ::close(fd);
        // A Qt connection closes when its last reference is gone, so this one is dropped before
        // the name is disconnected.
        services.reset();
        QDBusConnection::disconnectFromBus("kavro-fake-services");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        daemon.kill();
        daemon.waitForFinished();
    }

    QProcess daemon;
    QString address;
    std::unique_ptr<QDBusConnection> services;
    FakeScreenSaver screenSaver;
    FakeLogin login;
};

TEST_F(KeepAwakeBus, LevelsHoldAndReleaseTheInhibitions)
{
    NativeKeepAwake keepAwake;
    keepAwake.setLevel(2);
    ASSERT_TRUE(waitFor(
        [&] { return keepAwake.holdsScreenSaverInhibit() && keepAwake.holdsSleepInhibitor(); }, 10000));
    EXPECT_EQ(screenSaver.active.size(), 1);
    // Level 2 takes both inhibitions, level 1 only the one against sleep, level 0 neither.
    EXPECT_EQ(login.requests, QStringList{"sleep/block"});

    // Audio only: the screen may blank again, the computer still may not sleep.
    keepAwake.setLevel(1);
    ASSERT_TRUE(waitFor([&] { return screenSaver.active.isEmpty(); }, 10000));
    EXPECT_TRUE(keepAwake.holdsSleepInhibitor());
    EXPECT_FALSE(released(login.readEnds.value(0)));

    keepAwake.setLevel(0);
    EXPECT_FALSE(keepAwake.holdsSleepInhibitor());
    ASSERT_TRUE(waitFor([&] { return released(login.readEnds.value(0)); }, 10000));
    // Still one request: going from 2 to 1 kept the inhibitor already held instead of asking for
    // another.
    EXPECT_EQ(login.requests.size(), 1);
}

TEST_F(KeepAwakeBus, RequestWithdrawnBeforeItsAnswerIsReleasedAndEndingReleasesAll)
{
    {
        NativeKeepAwake keepAwake;
        // The fakes answer from this thread's event loop, which doesn't turn between these two
        // calls, so the withdrawal comes before either answer.
        keepAwake.setLevel(2);
        keepAwake.setLevel(0);
        // The count is needed because active is also empty before the request arrives; together
        // they show that a cookie was granted and given back.
        ASSERT_TRUE(
            waitFor([&] { return screenSaver.inhibits == 1 && screenSaver.active.isEmpty(); }, 10000));
        ASSERT_TRUE(
            waitFor([&] { return login.readEnds.size() == 1 && released(login.readEnds[0]); }, 10000));
        EXPECT_FALSE(keepAwake.holdsScreenSaverInhibit());
        EXPECT_FALSE(keepAwake.holdsSleepInhibitor());

        keepAwake.setLevel(2);
        ASSERT_TRUE(waitFor(
            [&] { return keepAwake.holdsScreenSaverInhibit() && keepAwake.holdsSleepInhibitor(); }, 10000));
    }
    // The player ends while a video plays.
    ASSERT_TRUE(waitFor([&] { return screenSaver.active.isEmpty(); }, 10000));
    // Index 1 is the inhibitor of the second setLevel(2); index 0 was released above.
    ASSERT_TRUE(waitFor([&] { return released(login.readEnds.value(1)); }, 10000));
}

TEST(KeepAwake, WithoutABusNothingHappens)
{
    QTemporaryDir empty;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The folder is empty, so nothing can be listening at this path.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + empty.path().toUtf8() + "/none");
    // Without a session address, a D-Bus client may look for a bus socket in the runtime folder,
    // so that has to point somewhere empty too.
    qputenv("XDG_RUNTIME_DIR", empty.path().toUtf8());
    {
        NativeKeepAwake keepAwake;
        keepAwake.setLevel(2);
        keepAwake.setLevel(1);
        EXPECT_FALSE(keepAwake.holdsScreenSaverInhibit());
        EXPECT_FALSE(keepAwake.holdsSleepInhibitor());
    }
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    // The old value is put back for later tests; an empty one is treated as not set.
    if (runtime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtime);
}

} // namespace

#include "native_client_test.moc"
