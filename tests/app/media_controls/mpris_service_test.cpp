// The MPRIS service on a private bus, fed by the real MediaControls over a controller with a scripted
// player: what PropertiesChanged gathers and when, Seeked after a jump of any origin, Position never
// announced, and nothing at all without a session bus.
#include "media_controls.h"
#include "media_controls_backend.h"
#include "mpris_service.h"
#include "no_media_controls.h"

#include "fake_media_player.h"
#include "history.h"
#include "mpris_validator.h"
#include "settings.h"
#include "wait_for.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every PropertiesChanged and Seeked the service sends, as a client receives them.
class Client : public QObject
{
    Q_OBJECT

public:
    // Uses a connection of its own, apart from the service's, so that the signals really pass
    // through the bus daemon. The slots take the raw QDBusMessage and pick out the arguments
    // themselves.
    explicit Client(const QString &address) : bus(QDBusConnection::connectToBus(address, "kavro-test-client"))
    {
        bus.connect(MprisService::serviceName, MprisService::objectPath, "org.freedesktop.DBus.Properties",
                    "PropertiesChanged", this, SLOT(onChanged(QDBusMessage)));
        bus.connect(MprisService::serviceName, MprisService::objectPath, MprisService::playerInterface,
                    "Seeked", this, SLOT(onSeeked(QDBusMessage)));
    }
    ~Client() override { QDBusConnection::disconnectFromBus("kavro-test-client"); }

    QDBusConnection bus;
    std::vector<QStringList> changed; // the property names of each signal
    std::vector<qint64> seeked;

public slots:
    void onChanged(const QDBusMessage &m)
    {
        // PropertiesChanged carries the interface name, the changed values and the invalidated
        // names, in that order; index 1 is the map of changed values.
        const QVariant map = m.arguments().value(1);
        QVariantMap plain;
        qvariant_cast<QDBusArgument>(map) >> plain;
        changed.push_back(plain.keys());
    }
    // Seeked has a single argument, the new position in microseconds.
    void onSeeked(const QDBusMessage &m) { seeked.push_back(m.arguments().value(0).toLongLong()); }
};

// Runs service and client in one process, joined by a private dbus-daemon. The fake player reports
// to the PlayerController, MediaControls passes changes to the MprisService, and the Client
// records what arrives. Each test starts with two items opened, the first current, and no recorded
// property changes.
class MprisServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The history is shared by the whole process, so entries of an earlier test are removed
        // first.
        History::instance()->clear();
        daemon.setProgram("dbus-daemon");
        daemon.setArguments({"--session", "--nofork", "--nopidfile", "--print-address=1"});
        daemon.start();
        ASSERT_TRUE(daemon.waitForStarted(10000)) << "dbus-daemon is missing";
        ASSERT_TRUE(waitFor([&] { return daemon.canReadLine(); }, 10000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();

        auto owned = std::make_unique<FakeMediaPlayer>();
        // The controller takes ownership below; this pointer stays valid for scripting the player
        // until the controller is reset.
        fake = owned.get();
        controller = std::make_unique<PlayerController>(std::move(owned));
        auto service =
            std::make_unique<MprisService>(QDBusConnection::connectToBus(address, "kavro-test-service"));
        // Kept for the same reason: the service moves into MediaControls, and this pointer must
        // not be used after controls is reset.
        mpris = service.get();
        ASSERT_TRUE(mpris->isServing());
        controls = std::make_unique<MediaControls>(controller.get(), std::move(service),
                                                   MediaControls::WindowActions{});
        // The client subscribes before the items are opened, so that the signals of the opening
        // are received here and cleared, not left to arrive within a test.
        client = std::make_unique<Client>(address);
        ASSERT_TRUE(client->bus.isConnected());
        // The match rules are in place once a round trip has been made.
        client->bus.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                        "org.freedesktop.DBus", "GetId"));
        controller->openAll({"/m/a.mkv", "/m/b.mkv"});
        // A length of 60 seconds leaves room for the jumps to 10 and 42.5 seconds.
        fake->reportDuration(60);
        settle();
        // Only changed is cleared. The jump test expects exactly two Seeked signals, so opening
        // the items must not send one.
        client->changed.clear();
    }
    // In reverse order of use: controls was given a plain pointer to the controller and so goes
    // first, and the daemon stays up until both connections are done with.
    void TearDown() override
    {
        client.reset();
        controls.reset();
        controller.reset();
        QDBusConnection::disconnectFromBus("kavro-test-service");
        daemon.kill();
        daemon.waitForFinished();
    }
    // Lets every gathered change go out and arrive: until none came for a few gathering times.
    void settle()
    {
        // Each round ends as soon as another signal arrives, or after four gathering times without
        // one. A new signal starts another round; a quiet one ends the loop.
        size_t seen = 0;
        do {
            seen = client->changed.size();
            waitFor([&] { return client->changed.size() > seen; }, 4 * MprisService::gatherMs);
        } while (client->changed.size() > seen);
    }

    // Private to each test, so no name or signal carries over from one to the next.
    QProcess daemon;
    QString address;
    FakeMediaPlayer *fake = nullptr;
    std::unique_ptr<PlayerController> controller;
    MprisService *mpris = nullptr;
    std::unique_ptr<MediaControls> controls;
    std::unique_ptr<Client> client;
};

TEST_F(MprisServiceTest, ABurstOfChangesIsOneSignalAndPositionIsNeverInIt)
{
    controller->setVolume(30);
    controller->cycleRepeat();
    controller->toggleShuffle();
    fake->setRate(1.5);
    // Twenty reports 40 ms apart, up to 0.8 s, look like normal playback and must add neither a
    // signal nor a Position entry.
    for (int i = 1; i <= 20; ++i)
        fake->reportPosition(i * 0.04);
    ASSERT_TRUE(waitFor([&] { return !client->changed.empty(); }, 5000));
    // Nothing more is on its way: a second signal would come within the gathering time.
    waitFor([&] { return client->changed.size() > 1; }, 4 * MprisService::gatherMs);
    ASSERT_EQ(client->changed.size(), 1u);
    QStringList names = client->changed.front();
    // Sorted because the order of the names within a signal is not part of what is tested.
    names.sort();
    EXPECT_EQ(names, (QStringList{"LoopStatus", "Rate", "Shuffle", "Volume"}))
        << qPrintable(names.join(u' '));
}

TEST_F(MprisServiceTest, APlaybackStatusGoesAtOnceWithWhatWasWaiting)
{
    fake->setRate(1.25);
    // A rate change alone just waits for the gathering time, which gives the status something to
    // take along.
    EXPECT_TRUE(mpris->isGathering());
    fake->reportPlaying(false);
    // Checked without running the event loop in between, so a timer cannot have sent the signal.
    EXPECT_FALSE(mpris->isGathering()) << "the status went out before the event loop ran again";
    ASSERT_TRUE(waitFor([&] { return !client->changed.empty(); }, 5000));
    QStringList names = client->changed.front();
    names.sort();
    EXPECT_EQ(names, (QStringList{"PlaybackStatus", "Rate"})) << qPrintable(names.join(u' '));
    waitFor([&] { return client->changed.size() > 1; }, 4 * MprisService::gatherMs);
    EXPECT_EQ(client->changed.size(), 1u) << "what was waiting went with the status";
}

TEST_F(MprisServiceTest, EveryJumpIsSeekedAndANewTrackAnnouncesItsMetadata)
{
    // From position 0 this lands on 10 s, announced as 10'000'000 microseconds; the seek below,
    // made directly on the player, gives 42'500'000.
    controller->seekBy(10); // a key
    (void)fake->seek(42.5); // the seek bar, a chapter
    ASSERT_TRUE(waitFor([&] { return client->seeked.size() == 2; }, 5000));
    EXPECT_EQ(client->seeked, (std::vector<qint64>{10'000'000, 42'500'000}));

    (void)controller->next();
    // The first recorded signal has to be the one for the new track, so the two jumps before it
    // must not have caused a PropertiesChanged.
    ASSERT_TRUE(waitFor([&] { return !client->changed.empty(); }, 5000));
    EXPECT_TRUE(client->changed.front().contains("Metadata"));
    // The second of two items is now current, so going back has become possible and must be
    // announced.
    EXPECT_TRUE(client->changed.front().contains("CanGoPrevious"));
}

TEST_F(MprisServiceTest, ItsInterfacesMatchTheSpecification)
{
    // The same check the end-to-end test makes of the program, here without a window.
    const QStringList found1 = mprisvalidator::checkInterfaces(client->bus, MprisService::serviceName);
    EXPECT_TRUE(found1.isEmpty()) << qPrintable(found1.join(u'\n'));
    const QStringList found2 = mprisvalidator::checkValues(client->bus, MprisService::serviceName);
    EXPECT_TRUE(found2.isEmpty()) << qPrintable(found2.join(u'\n'));
}

TEST(MprisWithoutBus, NothingIsServedAndNothingFails)
{
    QTemporaryDir runtime;
    // A null array means the variable was not set, which is different from an empty value; the
    // restoring code below relies on that.
    const QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Without an address the D-Bus library can still find a socket named "bus" in the runtime
    // folder, so the folder is replaced by an empty one.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    auto none = createMediaControlsBackend(nullptr);
    EXPECT_NE(dynamic_cast<NoMediaControls *>(none.get()), nullptr);
    // A bus address that leads nowhere.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime.path().toLocal8Bit() + "/nobody");
    auto refused = createMediaControlsBackend(nullptr);
    EXPECT_NE(dynamic_cast<NoMediaControls *>(refused.get()), nullptr);
    // Environment variables belong to the whole process, so the bus address is put back for
    // whatever runs after this test.
    if (session.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", session);
    qputenv("XDG_RUNTIME_DIR", xdg);
}

} // namespace

#include "mpris_service_test.moc"
