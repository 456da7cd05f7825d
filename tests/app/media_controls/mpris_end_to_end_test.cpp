// The real kavro_player under Xvfb on a private session bus, seen and driven as a desktop does:
// the MPRIS service checked against the specification's interfaces, GetAll, PlayPause, SetPosition,
// Seek and Next through D-Bus, playerctl as a black-box client, a second instance's own name, the
// cover art of a sound file, Raise bringing a minimised window back, Quit saving like the close
// button, and a media key acting once whether the window or the desktop's key daemon receives it.
#include "media_fixtures.h"
#include "mpris_validator.h"
#include "real_player.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QImage>
#include <QScopeGuard>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace realplayer;

// The well-known name the first player on a bus is expected to own. A second one is looked for
// under this name with ".instance" and its process id added, so the two must stay in step.
const QString kName = QStringLiteral("org.mpris.MediaPlayer2.kavro_player");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Gives each test a dbus-daemon of its own. Its printed address goes into the environment the
// player and the helper tools are started with, and into the test's own client connection, so all
// of them meet on one bus that the desktop's session never sees. Tests call startPlaying first,
// then act through D-Bus, playerctl or xdotool and poll with waitFor, since the player is another
// process and changes state in its own time.
class MprisEndToEnd : public RealPlayerTest
{
protected:
    // An ASSERT that fails here ends the setup at that line and the test body is not run, but
    // TearDown still is. TearDown must therefore cope with a bus that never started and a client
    // that is still null.
    void SetUp() override
    {
        RealPlayerTest::SetUp();
        // A skip in the base setup does not stop this override by itself; without the return the
        // bus would be started for a test that will not run.
        if (IsSkipped())
            return;
        bus.setProgram(QStringLiteral("dbus-daemon"));
        // With --nofork the daemon stays our direct child, so killing this QProcess ends it.
        // --print-address=1 writes the address to standard output, where it is read below.
        bus.setArguments({"--session", "--nofork", "--nopidfile", "--print-address=1"});
        bus.start();
        ASSERT_TRUE(bus.waitForStarted(10000)) << "dbus-daemon is missing";
        // Waits for a whole line, so that half an address is never taken for the full one.
        ASSERT_TRUE(waitFor([&] { return bus.canReadLine(); }, 10000));
        address = QString::fromUtf8(bus.readLine()).trimmed();
        // Must be set before any program is started with env: a process gets its environment once,
        // at its start.
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        // A named connection to an explicit address. QDBusConnection::sessionBus() would follow
        // the test process's own environment, which is not changed here.
        client =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "kavro-mpris-client"));
        ASSERT_TRUE(client->isConnected());

        // Two clips long enough to seek in, the first with tags.
        MediaFixtures::Video spec;
        spec.name = "plain.mkv";
        spec.seconds = 30;
        const auto plain = media.video(spec);
        // The space in the name is deliberate: the URL in the metadata has to carry it encoded, as
        // "First%20Clip.mkv".
        clipA = QString::fromStdString((media.dir() / "First Clip.mkv").string());
        // Streams are copied, not encoded again; this run just adds the container tags that the
        // metadata checks expect.
        ASSERT_EQ(MediaFixtures::runFfmpeg({"-i", plain.string(), "-c", "copy", "-metadata",
                                            "title=Tagged Title", "-metadata", "artist=Some Artist",
                                            "-metadata", "album=The Album", clipA.toStdString()}),
                  0);
        // The spec is used again with a new name, so this clip also lasts 30 seconds. Tests
        // recognise it by the ending "second.mkv".
        spec.name = "second.mkv";
        clipB = QString::fromStdString(media.video(spec).string());
    }
    // The bus goes last, so that the key daemon and the base class's teardown still have it. The
    // client object is dropped before disconnectFromBus because Qt keeps a connection open while a
    // QDBusConnection refers to it.
    void TearDown() override
    {
        stopKeyDaemon();
        RealPlayerTest::TearDown();
        client.reset();
        QDBusConnection::disconnectFromBus("kavro-mpris-client");
        if (bus.state() != QProcess::NotRunning) {
            bus.kill();
            bus.waitForFinished();
        }
    }

    // Asks the bus daemon, not the player: true means the name has an owner, not yet that playback
    // has begun.
    bool nameTaken(const QString &name) const { return client->interface()->isServiceRegistered(name); }
    // Reads one property of the Player interface afresh from the bus, with no cache. A failed call
    // gives an invalid QVariant, which reads as an empty string, 0 or false, so a polling caller
    // simply tries again.
    QVariant property(const QString &name) const
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kName, kPath, "org.freedesktop.DBus.Properties", "Get");
        call << kPlayer << name;
        const QDBusMessage reply = client->call(call, QDBus::Block, 5000);
        if (reply.arguments().isEmpty())
            return {};
        // Get wraps its result in a D-Bus variant, so there is one more layer to open than for a
        // plain return value.
        return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
    }
    QString status() const { return property("PlaybackStatus").toString(); }
    QVariantMap metadata() const
    {
        QVariantMap m;
        // QtDBus hands over a nested a{sv} still marshalled, as a QDBusArgument; streaming it into
        // the map decodes it.
        const QDBusArgument arg = qvariant_cast<QDBusArgument>(property("Metadata"));
        arg >> m;
        return m;
    }
    QString playerctl(const QStringList &args) const
    {
        QProcessEnvironment e = env;
        // The name after -p is the part of the bus name that follows "org.mpris.MediaPlayer2.".
        return run("playerctl", QStringList{"-p", "kavro_player"} + args, e);
    }
    // Starts the program with the two clips and waits until it serves MPRIS while playing.
    void startPlaying(const QStringList &items)
    {
        startFirst(items);
        ASSERT_TRUE(waitFor([&] { return nameTaken(kName); }, 30000)) << "no MPRIS name on the bus";
        // Checked after the name, since a player can own its name before the first item plays. The
        // status last read goes into the failure text.
        ASSERT_TRUE(waitFor([&] { return status() == "Playing"; }, 30000)) << qPrintable(status());
    }
    // Asks the daemon to end and kills it after 5 seconds. Does nothing when it was never started,
    // as in the tests without media keys.
    void stopKeyDaemon()
    {
        if (keys.state() != QProcess::NotRunning) {
            keys.terminate();
            if (!keys.waitForFinished(5000))
                keys.kill();
            keys.waitForFinished();
        }
    }

    QProcess bus;
    QString address;
    // A pointer because the address is known only once the daemon runs, and because TearDown has
    // to destroy it at a chosen moment.
    std::unique_ptr<QDBusConnection> client;
    MediaFixtures media;
    QString clipA;
    QString clipB;
    QProcess keys;
};

TEST_F(MprisEndToEnd, ServiceMatchesTheSpecificationsInterfacesAndValues)
{
    startPlaying({clipA, clipB});
    // The validator returns its findings as text: an empty list is a pass, and otherwise they
    // become the failure message.
    const QStringList found1 = mprisvalidator::checkInterfaces(*client, kName);
    EXPECT_TRUE(found1.isEmpty()) << qPrintable(found1.join(u'\n'));
    const QStringList found2 = mprisvalidator::checkValues(*client, kName);
    EXPECT_TRUE(found2.isEmpty()) << qPrintable(found2.join(u'\n'));

    QDBusMessage call =
        QDBusMessage::createMethodCall(kName, kPath, "org.freedesktop.DBus.Properties", "GetAll");
    call << QStringLiteral("org.mpris.MediaPlayer2");
    const QDBusMessage root = client->call(call, QDBus::Block, 5000);
    ASSERT_EQ(root.type(), QDBusMessage::ReplyMessage);
    QVariantMap rootProperties;
    qvariant_cast<QDBusArgument>(root.arguments().constFirst()) >> rootProperties;
    EXPECT_EQ(rootProperties.value("Identity").toString(), "KAVRO PLAYER");
    EXPECT_EQ(rootProperties.value("DesktopEntry").toString(), "kavro-player");
    EXPECT_TRUE(rootProperties.value("CanQuit").toBool());
    EXPECT_TRUE(rootProperties.value("CanRaise").toBool());
    EXPECT_FALSE(rootProperties.value("HasTrackList").toBool());
    EXPECT_TRUE(rootProperties.value("SupportedUriSchemes").toStringList().contains("file"));
    EXPECT_TRUE(rootProperties.value("SupportedMimeTypes").toStringList().contains("video/x-matroska"));

    const QVariantMap m = metadata();
    EXPECT_EQ(m.value("xesam:title").toString(), "Tagged Title");
    // xesam:artist is a list of strings in the specification, so even a single artist comes as a
    // list of one.
    EXPECT_EQ(m.value("xesam:artist").toStringList(), QStringList{"Some Artist"});
    EXPECT_EQ(m.value("xesam:album").toString(), "The Album");
    EXPECT_EQ(m.value("xesam:url").toString(), QString::fromLatin1(QUrl::fromLocalFile(clipA).toEncoded()));
    // MPRIS counts in microseconds: 30 seconds are 30'000'000, with 0.2 seconds allowed either
    // way.
    EXPECT_NEAR(m.value("mpris:length").toLongLong(), 30'000'000, 200'000);
    // The specification keeps paths under /org/mpris for itself, so a player's track ids must lie
    // elsewhere.
    EXPECT_FALSE(m.value("mpris:trackid").value<QDBusObjectPath>().path().startsWith("/org/mpris"));
    // The first of two items is current: there is a next one but no previous one.
    EXPECT_TRUE(property("CanGoNext").toBool());
    EXPECT_FALSE(property("CanGoPrevious").toBool());
}

TEST_F(MprisEndToEnd, ClientsDriveItAndEveryChangeIsAnnounced)
{
    startPlaying({clipA, clipB});
    // Read before the behaviour check, because that check moves on to the second clip and this id
    // is needed afterwards as the outdated one.
    const QString trackBefore = metadata().value("mpris:trackid").value<QDBusObjectPath>().path();
    // PlayPause both ways, SetPosition and Seek to Seeked near the target, a Volume write, Next to
    // another track id, and after each step no property changed unannounced.
    const QStringList found3 = mprisvalidator::checkBehaviour(*client, kName);
    EXPECT_TRUE(found3.isEmpty()) << qPrintable(found3.join(u'\n'));
    EXPECT_TRUE(
        waitFor([&] { return metadata().value("xesam:url").toString().endsWith("second.mkv"); }, 10000));
    EXPECT_NE(metadata().value("mpris:trackid").value<QDBusObjectPath>().path(), trackBefore);

    // A SetPosition naming the track that was current before is ignored.
    const qint64 before = property("Position").toLongLong();
    QDBusMessage stale = QDBusMessage::createMethodCall(kName, kPath, kPlayer, "SetPosition");
    // The argument types form the call's signature, an object path and a 64-bit integer; a plain
    // string for the track would not match SetPosition.
    stale << QVariant::fromValue(QDBusObjectPath(trackBefore)) << QVariant::fromValue<qlonglong>(25'000'000);
    // An outdated track is no error: the call still gets a normal reply, so the effect has to be
    // judged by the position.
    ASSERT_EQ(client->call(stale, QDBus::Block, 5000).type(), QDBusMessage::ReplyMessage);
    // Playing on from where it was (well under 25 s) shows the request went nowhere.
    EXPECT_TRUE(waitFor([&] { return property("Position").toLongLong() > before; }, 5000));
    // Had the jump to 25 s been obeyed, the position would be past this bound of 20 s.
    EXPECT_LT(property("Position").toLongLong(), 20'000'000);
}

TEST_F(MprisEndToEnd, PlayerctlSeesAndDrivesIt)
{
    startPlaying({clipA, clipB});
    EXPECT_EQ(playerctl({"status"}), "Playing");
    EXPECT_EQ(playerctl({"metadata", "xesam:title"}), "Tagged Title");
    EXPECT_EQ(playerctl({"metadata", "xesam:artist"}), "Some Artist");
    bool ok = false;
    // playerctl prints seconds, not microseconds, hence the upper bound of 30 for a 30-second
    // clip.
    const double position = playerctl({"position"}).toDouble(&ok);
    EXPECT_TRUE(ok && position > 0 && position < 30) << position;
    playerctl({"next"});
    EXPECT_TRUE(waitFor([&] { return playerctl({"metadata", "xesam:url"}).endsWith("second.mkv"); }, 10000));
    playerctl({"pause"});
    EXPECT_TRUE(waitFor([&] { return playerctl({"status"}) == "Paused"; }, 10000));
}

TEST_F(MprisEndToEnd, ASecondInstanceTakesItsOwnName)
{
    startPlaying({clipA});
    // Another start with its own runtime folder is no hand-off: a second player on the same bus.
    QTemporaryDir otherRuntime;
    ::chmod(otherRuntime.path().toLocal8Bit().constData(), 0700);
    // A copy of env keeps the private bus address; the runtime folder is what differs.
    QProcessEnvironment otherEnv = env;
    otherEnv.insert("XDG_RUNTIME_DIR", otherRuntime.path());
    QProcess other;
    other.setProcessEnvironment(otherEnv);
    other.setProcessChannelMode(QProcess::ForwardedChannels);
    other.start(KAVRO_PLAYER_PATH, {clipB});
    ASSERT_TRUE(other.waitForStarted(10000));
    // Built while the process runs, as QProcess reports 0 once it has ended. With process id 4242
    // the name ends in "kavro_player.instance4242".
    const QString instance = kName + QStringLiteral(".instance") + QString::number(other.processId());
    EXPECT_TRUE(waitFor([&] { return nameTaken(instance); }, 30000)) << qPrintable(instance);
    EXPECT_TRUE(nameTaken(kName));
    other.terminate();
    if (!other.waitForFinished(15000))
        other.kill();
    EXPECT_TRUE(waitFor([&] { return !nameTaken(instance); }, 10000)) << "the name goes with the player";
}

TEST_F(MprisEndToEnd, ASoundFilesCoverIsOfferedFromTheCache)
{
    const QString song = QString::fromStdString(media.audioWithCover("song.mp3", 20, 300, 200).string());
    startPlaying({song});
    QString art;
    // The cover may appear after playback has started, so the metadata is polled. The lambda
    // leaves the last value in art for the checks below.
    ASSERT_TRUE(waitFor(
        [&] {
            art = metadata().value("mpris:artUrl").toString();
            return !art.isEmpty();
        },
        15000));
    const QUrl url(art, QUrl::StrictMode);
    ASSERT_TRUE(url.isLocalFile()) << qPrintable(art);
    // toLocalFile decodes the URL, so the folder's space is compared as a space and not as %20.
    EXPECT_TRUE(url.toLocalFile().contains("KAVRO PLAYER/covers")) << qPrintable(url.toLocalFile());
    const QImage cover(url.toLocalFile());
    // An unreadable file gives a null image of size 0 by 0, so this also proves that the cover
    // exists and can be decoded. 300 by 200 is the size it was made with.
    EXPECT_EQ(cover.size(), QSize(300, 200));
}

TEST_F(MprisEndToEnd, RaiseBringsAMinimisedWindowBack)
{
    // Minimising needs a window manager, as on a desktop: Debian's openbox, stopped by its own id.
    QProcess manager;
    manager.setProcessEnvironment(env);
    manager.start("openbox", {"--sm-disable"});
    ASSERT_TRUE(manager.waitForStarted(10000)) << "openbox is missing";
    // A guard, so that the window manager is also stopped when an ASSERT leaves the test early.
    const auto stopManager = qScopeGuard([&] {
        ::kill(pid_t(manager.processId()), SIGTERM);
        if (!manager.waitForFinished(10000))
            manager.kill();
        manager.waitForFinished();
    });
    // A window manager sets this root property when it takes over; minimising before that would
    // find nobody to carry it out.
    ASSERT_TRUE(waitFor(
        [&] {
            return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
        },
        20000));
    startPlaying({clipA});
    // value(0) gives an empty string when no window is listed, which the next line reports.
    const QString window = visibleWindowsOf(this->first->processId()).value(0);
    ASSERT_FALSE(window.isEmpty());
    run("xdotool", {"windowminimize", "--sync", window});
    ASSERT_TRUE(waitFor([&] { return visibleWindowsOf(this->first->processId()).isEmpty(); }, 20000))
        << "the window manager did not minimise the window";
    QDBusMessage raise = QDBusMessage::createMethodCall(kName, kPath, "org.mpris.MediaPlayer2", "Raise");
    ASSERT_EQ(client->call(raise, QDBus::Block, 5000).type(), QDBusMessage::ReplyMessage);
    // The same window id has to come back: a newly made window would not pass.
    EXPECT_TRUE(waitFor([&] { return visibleWindowsOf(this->first->processId()).contains(window); }, 20000));
}

TEST_F(MprisEndToEnd, QuitClosesTheWindowAndSavesThePosition)
{
    startPlaying({clipA});
    // Waits until 1.5 s have been played. The history is compared in milliseconds, so the saved
    // position has to be at least 1500.
    ASSERT_TRUE(waitFor([&] { return property("Position").toLongLong() > 1'500'000; }, 20000));
    QDBusMessage quit = QDBusMessage::createMethodCall(kName, kPath, "org.mpris.MediaPlayer2", "Quit");
    // The reply is required too: the player has to answer Quit before it goes away.
    ASSERT_EQ(client->call(quit, QDBus::Block, 5000).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(this->first->waitForFinished(20000)) << "Quit did not end the program";
    EXPECT_EQ(this->first->exitCode(), 0);
    QFile history(QDir(appData.path()).filePath("KAVRO PLAYER/history.json"));
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    const QJsonArray entries = QJsonDocument::fromJson(history.readAll()).array();
    // Also catches a damaged file, since JSON that cannot be parsed gives an empty array.
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.first().toObject().value("path").toString(), clipA);
    EXPECT_GE(entries.first().toObject().value("pos").toDouble(), 1500);
}

TEST_F(MprisEndToEnd, AMediaKeyActsOnceWhoeverReceivesIt)
{
    startPlaying({clipA});
    const QString window = visibleWindowsOf(this->first->processId()).value(0);
    ASSERT_FALSE(window.isEmpty());
    // No key daemon: the focused window's key map takes the key.
    run("xdotool", {"windowfocus", "--sync", window});
    // Without a window argument xdotool sends the key as if typed, so it goes to the focused
    // window or to whoever has grabbed it.
    run("xdotool", {"key", "XF86AudioPlay"});
    EXPECT_TRUE(waitFor([&] { return status() == "Paused"; }, 10000)) << qPrintable(status());

    // A desktop's key daemon grabs the media keys and sends them over MPRIS: the window no longer
    // sees them, and one press still toggles once (twice would leave it paused).
    QTemporaryDir config;
    QFile rc(config.filePath("xbindkeysrc"));
    ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
    const QString marker = config.filePath("ready");
    // An xbindkeys entry is a quoted command with its key on the following line.
    rc.write("\"playerctl -p kavro_player play-pause\"\n    XF86AudioPlay\n");
    rc.write(QStringLiteral("\"touch '%1'\"\n    XF86Launch1\n").arg(marker).toUtf8());
    // Closed before xbindkeys starts, so that the whole text is on disk when it is read.
    rc.close();
    keys.setProcessEnvironment(env);
    // --nodaemon keeps xbindkeys as our child, so that stopKeyDaemon can end it.
    keys.start("xbindkeys", {"--nodaemon", "--file", rc.fileName()});
    ASSERT_TRUE(keys.waitForStarted(10000)) << "xbindkeys is missing";
    // Its grabs are in place once it answers a key of its own that the player ignores.
    run("xdotool", {"windowfocus", "--sync", window});
    // The key is sent again in each round, because a press made before the grab is in place is
    // lost. Each round gives the marker file half a second to appear.
    ASSERT_TRUE(waitFor(
        [&] {
            run("xdotool", {"key", "XF86Launch1"});
            return waitFor([&] { return QFile::exists(marker); }, 500);
        },
        20000));
    // Starts from Paused: one action gives Playing, two would end in Paused again. The second
    // press checks the way back.
    run("xdotool", {"key", "XF86AudioPlay"});
    EXPECT_TRUE(waitFor([&] { return status() == "Playing"; }, 10000)) << qPrintable(status());
    run("xdotool", {"key", "XF86AudioPlay"});
    EXPECT_TRUE(waitFor([&] { return status() == "Paused"; }, 10000)) << qPrintable(status());
}

} // namespace
