// The Windows program as a user gets it: KAVRO-PLAYER-Installation.exe from the cross build,
// installed silently into a fresh Wine prefix, started, driven on the test display and uninstalled,
// all for real. The cases share that one prefix and follow one another as a user's day does
// (install, first start, playing, a second start, ..., uninstall), in the order they are written.
//
// The prefix gets what a Windows desktop has and a fresh one lacks: fonts, and a sound device (the
// tests' private PulseAudio, which Wine's PulseAudio driver uses). Its browser is a script that
// writes down the address it is asked to open.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "local_http_server.h"
#include "media_fixtures.h"
#include "wait_for.h"

#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

constexpr auto kName = "KAVRO PLAYER";
constexpr auto kUninstallKey = R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\KAVRO PLAYER)";
constexpr auto kProgramKey = R"(HKCU\Software\KAVRO\KAVRO PLAYER)";
constexpr auto kProgIdKey = R"(HKCU\Software\Classes\KAVRO.Player.Media)";
constexpr auto kProviderKey = R"(HKCU\Software\Classes\CLSID\{6B1C2E7A-4F3D-4C8B-9A5E-2D7F1A0C9B31})";
// Generous: a cold prefix, a cold shader cache and a loaded machine are slow.
constexpr int kStartMs = 90000;

struct WineRun
{
    int exitCode = -1; // -1: did not end in time
    QString output;
};

// "Z:\a\b" for "/a/b": how Windows programs under Wine see a Unix path.
QString windowsPath(const QString &unixPath)
{
    return QStringLiteral("Z:") + QDir::toNativeSeparators(unixPath);
}

QString xdotool(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), args);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The visible windows whose title matches `pattern` (a regular expression).
QStringList windowsNamed(const QString &pattern)
{
    return xdotool({"search", "--onlyvisible", "--name", pattern}).split(u'\n', Qt::SkipEmptyParts);
}

QImage screenshot(const QString &window)
{
    QProcess import;
    import.start(QStringLiteral("import"), {"-window", window, "png:-"});
    import.waitForFinished(20000);
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); y += 2)
        for (int x = 0; x < rgb.width(); x += 2)
            colours.insert(rgb.pixel(x, y));
    return int(colours.size());
}

class WindowsProgramTest : public ::testing::Test
{
protected:
    // What every case shares: the prefix, the sound server, the paths of the installed program.
    struct World
    {
        QTemporaryDir root;
        QProcessEnvironment env;
        QProcess keeper;
        bool pulseStarted = false;
        QString localAppData; // Unix paths inside the prefix
        QString appData;
        QString startMenu;
        MediaFixtures media;
        std::filesystem::path clip, otherClip;

        QString prefix() const { return root.filePath("prefix"); }
        QString programFolder() const { return localAppData + "/Programs/" + kName; }
        QString program() const { return programFolder() + "/kavro_player.exe"; }
        QString dataFolder() const { return appData + "/" + kName; }
        QString probePath() const { return root.filePath("probe.json"); }
        QString openedPath() const { return root.filePath("opened.txt"); }
    };
    static inline std::unique_ptr<World> world;

    static void SetUpTestSuite()
    {
        world = std::make_unique<World>();
        World &w = *world;
        QDir().mkpath(w.prefix());
        const QString runtime = w.root.filePath("run");
        QDir().mkpath(runtime);
        ::chmod(runtime.toLocal8Bit().constData(), 0700);

        w.env = QProcessEnvironment::systemEnvironment();
        // The prefix's own folders, not the ones the test entry point made for Linux programs.
        for (const char *name :
             {"APPDATA", "LOCALAPPDATA", "USERPROFILE", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            w.env.remove(name);
        w.env.insert("WINEPREFIX", w.prefix());
        w.env.insert("WINEDEBUG", "-all");
        w.env.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");
        w.env.insert("XDG_RUNTIME_DIR", runtime);

        QProcess pulse;
        pulse.setProcessEnvironment(w.env);
        pulse.start("pulseaudio",
                    {"--daemonize=yes", "--exit-idle-time=-1", "-n",
                     "--load=module-null-sink sink_name=nullsink", "--load=module-native-protocol-unix"});
        pulse.waitForFinished(20000);
        w.pulseStarted = pulse.exitStatus() == QProcess::NormalExit && pulse.exitCode() == 0;

        wineserver(w, {"-p"});
        runIn(w, "wineboot", {"-i"}, 180000);
        // A Windows program that waits for its input, so the prefix's services keep running as
        // Windows' do: once a prefix has no program left, Wine ends them, and the next start's COM
        // then waits 10 s for RpcSs.
        w.keeper.setProcessEnvironment(w.env);
        w.keeper.setStandardOutputFile(QProcess::nullDevice());
        w.keeper.setStandardErrorFile(QProcess::nullDevice());
        w.keeper.start("wine", {"cmd"});

        // Fonts as a Windows desktop has them; the default user interface faces resolve to them.
        const QString fonts = w.prefix() + "/drive_c/windows/Fonts";
        QDir().mkpath(fonts);
        for (const QFileInfo &font :
             QDir("/usr/share/fonts/truetype/dejavu").entryInfoList({"*.ttf"}, QDir::Files))
            QFile::copy(font.filePath(), fonts + "/" + font.fileName());
        for (const char *face : {"Segoe UI", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma", "Arial"})
            runIn(w, "reg",
                  {"add", R"(HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes)", "/v", face,
                   "/d", "DejaVu Sans", "/f"});

        // The browser: a script that writes down what it is asked to open.
        const QString browser = w.root.filePath("browser.sh");
        QFile script(browser);
        if (script.open(QIODevice::WriteOnly)) {
            script.write(
                QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >>'%1'\n").arg(w.openedPath()).toUtf8());
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        runIn(w, "reg", {"add", R"(HKCU\Software\Wine\WineBrowser)", "/v", "Browsers", "/d", browser, "/f"});

        w.localAppData = unixFolder(w, "LOCALAPPDATA");
        w.appData = unixFolder(w, "APPDATA");
        w.startMenu = unixFolder(w, "APPDATA") + "/Microsoft/Windows/Start Menu/Programs";

        MediaFixtures::Video clip;
        clip.seconds = 30;
        w.clip = w.media.video(clip);
        clip.name = "other.mkv";
        w.otherClip = w.media.video(clip);
    }

    static void TearDownTestSuite()
    {
        if (!world)
            return;
        world->keeper.closeWriteChannel();
        world->keeper.waitForFinished(10000);
        wineserver(*world, {"-k"});
        if (world->pulseStarted) {
            QProcess kill;
            kill.setProcessEnvironment(world->env);
            kill.start("pulseaudio", {"--kill"});
            kill.waitForFinished(10000);
        }
        world.reset();
    }

    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(world && world->root.isValid());
    }

    void TearDown() override
    {
        // What the screen showed when a case failed, beside the test's other output.
        if (HasFailure()) {
            const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
            screenshot("root").save(QStringLiteral("windows_program_test-%1.png").arg(info->name()));
            QFile::copy(world->probePath(), QStringLiteral("windows_program_test-%1.json").arg(info->name()));
        }
        for (auto &player : players) {
            if (player->state() != QProcess::NotRunning) {
                player->kill();
                player->waitForFinished(10000);
            }
        }
    }

    // The prefix's server: -p keeps it running between programs,
    // -k ends it.
    static void wineserver(const World &w, const QStringList &args)
    {
        QProcess server;
        server.setProcessEnvironment(w.env);
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(QProcess::nullDevice());
        server.start("wineserver", args);
        server.waitForFinished(120000);
    }

    // A Wine program (wine PROGRAM ARGS...) run to its end.
    static WineRun runIn(const World &w, const QString &program, const QStringList &args,
                         int timeoutMs = 60000)
    {
        QProcess process;
        process.setProcessEnvironment(w.env);
        process.start("wine", QStringList{program} + args);
        WineRun run;
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished(5000);
            return run;
        }
        run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return run;
    }
    static WineRun wine(const QString &program, const QStringList &args, int timeoutMs = 60000)
    {
        return runIn(*world, program, args, timeoutMs);
    }

    // A folder of the prefix's user (%NAME%), as a Unix path.
    static QString unixFolder(const World &w, const char *name)
    {
        const QString windows =
            runIn(w, "cmd", {"/c", QStringLiteral("echo %%1%").arg(name)}).output.trimmed();
        QProcess winepath;
        winepath.setProcessEnvironment(w.env);
        winepath.start("winepath", {"-u", windows});
        winepath.waitForFinished(30000);
        return QDir::cleanPath(QString::fromLocal8Bit(winepath.readAllStandardOutput()).trimmed());
    }

    // `reg query` succeeds: the key (or the value) exists.
    static bool keyExists(const QString &key, const QStringList &more = {})
    {
        return wine("reg", QStringList{"query", key} + more).exitCode == 0;
    }

    // Starts the installed program with these arguments; it is killed at the end of the case if it
    // still runs.
    QProcess *startPlayer(const QStringList &args = {}, const QProcessEnvironment &extra = {})
    {
        auto player = std::make_unique<QProcess>();
        QProcessEnvironment env = world->env;
        env.insert("KAVRO_TEST_PROBE", windowsPath(world->probePath()));
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        player->setProcessEnvironment(env);
        player->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        player->start("wine", QStringList{world->program()} + args);
        players.push_back(std::move(player));
        return players.back().get();
    }

    // The one visible player window whose title matches, once it is there.
    static std::optional<QString> waitForWindow(const QString &pattern, int timeoutMs = kStartMs)
    {
        QStringList found;
        if (!waitFor([&] { return !(found = windowsNamed(pattern)).isEmpty(); }, timeoutMs))
            return std::nullopt;
        return found.first();
    }

    static QJsonObject probe()
    {
        QFile file(world->probePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // Clicks the middle of a control the test probe reports, in the window.
    static bool clickControl(const QString &window, const QString &name)
    {
        QJsonObject item;
        if (!waitFor(
                [&] {
                    item = probe().value("items").toObject().value(name).toObject();
                    return item.value("visible").toBool() && item.value("width").toDouble() > 0;
                },
                30000))
            return false;
        const int x = int(item.value("x").toDouble() + item.value("width").toDouble() / 2);
        const int y = int(item.value("y").toDouble() + item.value("height").toDouble() / 2);
        xdotool({"mousemove", "--window", window, QString::number(x), QString::number(y)});
        xdotool({"click", "1"});
        return true;
    }

    // Closes the window with its own close button; the exit code (-1 when it did not end, -2 when
    // the button never showed). A click that only gave the window back its focus (after another
    // program's window had it) is made again, as a user would.
    static int closeAndWait(QProcess *player, const QString &window)
    {
        for (int attempt = 0; attempt < 6 && player->state() != QProcess::NotRunning; ++attempt) {
            if (!clickControl(window, "captionClose"))
                return -2;
            player->waitForFinished(10000);
        }
        if (player->state() != QProcess::NotRunning)
            return -1;
        return player->exitStatus() == QProcess::NormalExit ? player->exitCode() : -1;
    }

    static QJsonArray history()
    {
        QFile file(world->dataFolder() + "/history.json");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).array();
    }

    std::vector<std::unique_ptr<QProcess>> players;
};

TEST_F(WindowsProgramTest, SilentInstallPutsTheProgramItsShortcutAndItsEntryInPlace)
{
    ASSERT_TRUE(QFileInfo::exists(KAVRO_WINDOWS_INSTALLER)) << KAVRO_WINDOWS_INSTALLER;
    ASSERT_EQ(wine(KAVRO_WINDOWS_INSTALLER, {"/S"}, 300000).exitCode, 0);

    for (const char *file :
         {"kavro_player.exe", "kavro_app.dll", "kavro_thumbs.dll", "libmpv-2.dll", "Qt6Quick.dll",
          "uninstall.exe", "plugins/platforms/qwindows.dll", "translations/qt_fr.qm"})
        EXPECT_TRUE(QFileInfo::exists(world->programFolder() + "/" + file)) << file;
    EXPECT_TRUE(QFileInfo::exists(world->startMenu + "/KAVRO PLAYER.lnk"));

    const QString entry = wine("reg", {"query", kUninstallKey}).output;
    EXPECT_TRUE(entry.contains(QRegularExpression("DisplayName\\s+REG_SZ\\s+KAVRO PLAYER")))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains(QRegularExpression(QStringLiteral("DisplayVersion\\s+REG_SZ\\s+") +
                                                  QRegularExpression::escape(KAVRO_VERSION))))
        << entry.toStdString();
    for (const char *value : {"Publisher", "DisplayIcon", "UninstallString", "QuietUninstallString"})
        EXPECT_TRUE(entry.contains(QString(value) + "    REG_SZ")) << value;
    EXPECT_TRUE(entry.contains("uninstall.exe\" /S")) << entry.toStdString();
}

TEST_F(WindowsProgramTest, HomeScreenAppearsAndClosingTheWindowEndsWithZero)
{
    QProcess *player = startPlayer();
    const auto window = waitForWindow(QStringLiteral("^KAVRO PLAYER$"));
    ASSERT_TRUE(window) << "no window";
    // Drawn: the home screen's picture, cards and texts, not one flat colour.
    int colours = 0;
    EXPECT_TRUE(waitFor([&] { return (colours = colourCount(screenshot(*window))) > 200; }, 60000))
        << colours << " colours";
    EXPECT_EQ(closeAndWait(player, *window), 0);
}

TEST_F(WindowsProgramTest, ClipGivenOnTheCommandLinePlaysAndItsPositionIsKept)
{
    QProcess *player = startPlayer({windowsPath(QString::fromStdString(world->clip.string()))});
    const auto window = waitForWindow(QStringLiteral("^clip - KAVRO PLAYER$"));
    ASSERT_TRUE(window) << "the title never named the clip";
    // testsrc2 moves: two pictures of the window a moment apart differ.
    const QImage first = screenshot(*window);
    EXPECT_TRUE(waitFor([&] { return screenshot(*window) != first; }, 30000)) << "the picture does not move";
    EXPECT_TRUE(waitFor([] { return probe().value("position").toDouble() > 2.0; }, 60000));
    EXPECT_EQ(closeAndWait(player, *window), 0);

    const QJsonArray entries = history();
    ASSERT_FALSE(entries.isEmpty());
    const QJsonObject last = entries.first().toObject();
    EXPECT_TRUE(last.value("path").toString().endsWith("clip.mkv"))
        << last.value("path").toString().toStdString();
    EXPECT_GT(last.value("pos").toDouble(), 0.0);
}

TEST_F(WindowsProgramTest, SecondStartHandsItsClipToTheRunningPlayerAndEndsWithZero)
{
    QProcess *player = startPlayer();
    const auto window = waitForWindow(QStringLiteral("^KAVRO PLAYER$"));
    ASSERT_TRUE(window);

    const WineRun second =
        wine(world->program(), {windowsPath(QString::fromStdString(world->otherClip.string()))});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(waitForWindow(QStringLiteral("^other - KAVRO PLAYER$"), 60000))
        << "the clip was not handed over";
    EXPECT_EQ(windowsNamed(QStringLiteral("KAVRO PLAYER$")).size(), 1);
    EXPECT_EQ(player->state(), QProcess::Running);
    EXPECT_EQ(closeAndWait(player, *waitForWindow(QStringLiteral("KAVRO PLAYER$"))), 0);
}

TEST_F(WindowsProgramTest, StartRegistersTheFileAssociationsAndUnregisterRemovesThem)
{
    // The previous starts registered them (in the background, a moment after the window showed).
    EXPECT_TRUE(waitFor([] { return keyExists(kProgIdKey); }, 30000));
    EXPECT_TRUE(keyExists(R"(HKCU\Software\Classes\.mkv\OpenWithProgids)", {"/v", "KAVRO.Player.Media"}));
    EXPECT_TRUE(keyExists(kProgramKey, {"/v", "Assoc"}));

    EXPECT_EQ(wine(world->program(), {"--unregister"}).exitCode, 0);
    EXPECT_FALSE(keyExists(kProgIdKey));
    EXPECT_FALSE(keyExists(R"(HKCU\Software\Classes\.mkv\OpenWithProgids)", {"/v", "KAVRO.Player.Media"}));
}

TEST_F(WindowsProgramTest, StartRegistersTheThumbnailProviderAndItGivesAThumbnailOfAClip)
{
    const QString server = wine("reg", {"query", QString(kProviderKey) + R"(\InprocServer32)", "/ve"}).output;
    EXPECT_TRUE(server.contains("kavro_thumbs.dll", Qt::CaseInsensitive)) << server.toStdString();

    const WineRun thumbnail =
        wine(KAVRO_THUMBNAIL_OF, {"256", windowsPath(QString::fromStdString(world->clip.string()))}, 120000);
    ASSERT_EQ(thumbnail.exitCode, 0) << thumbnail.output.toStdString();
    const auto match = QRegularExpression("^(\\d+)x(\\d+) (\\d+)").match(thumbnail.output.trimmed());
    ASSERT_TRUE(match.hasMatch()) << thumbnail.output.toStdString();
    // The clip is 320x240: 256 wide, 192 high, and a picture, not a flat colour.
    EXPECT_EQ(match.captured(1).toInt(), 256);
    EXPECT_EQ(match.captured(2).toInt(), 192);
    EXPECT_GT(match.captured(3).toInt(), 50);
}

TEST_F(WindowsProgramTest, UpdateCheckAgainstANewerVersionOffersTheInstaller)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    server.answer(200, R"({"player":"99.0"})");
    QProcessEnvironment extra;
    extra.insert("KAVRO_DOWNLOAD_BASE", server.url().toString());
    QFile::remove(world->openedPath());

    QProcess *player = startPlayer({}, extra);
    const auto window = waitForWindow(QStringLiteral("^KAVRO PLAYER$"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitFor([&] { return !server.requests().isEmpty(); }, 60000)) << "the server was never asked";
    EXPECT_EQ(server.requests().first().path, "/telechargements/kavro-versions.json");
    ASSERT_TRUE(clickControl(*window, "updateDownload")) << "no offer";

    QString opened;
    EXPECT_TRUE(waitFor(
        [&] {
            QFile file(world->openedPath());
            return file.open(QIODevice::ReadOnly) &&
                   !(opened = QString::fromUtf8(file.readAll()).trimmed()).isEmpty();
        },
        30000));
    EXPECT_EQ(opened, server.url("telechargements/KAVRO-PLAYER-Installation.exe").toString());
    EXPECT_EQ(closeAndWait(player, *window), 0);
}

TEST_F(WindowsProgramTest, UninstallLeavesNothingOfOursButTheUsersData)
{
    ASSERT_TRUE(QFileInfo::exists(world->dataFolder() + "/history.json"));
    const QString uninstaller = world->programFolder() + "/uninstall.exe";
    ASSERT_TRUE(QFileInfo::exists(uninstaller));
    // The quiet command of the entry. The uninstaller goes on from a copy of itself and this one
    // ends at once: what it removes is awaited below.
    EXPECT_EQ(wine(uninstaller, {"/S"}).exitCode, 0);

    EXPECT_TRUE(waitFor([] { return !QFileInfo::exists(world->programFolder()); }, 60000));
    EXPECT_FALSE(QFileInfo::exists(world->startMenu + "/KAVRO PLAYER.lnk"));
    for (const char *key : {kUninstallKey, kProgIdKey, kProviderKey, kProgramKey, R"(HKCU\Software\KAVRO)",
                            R"(HKCU\Software\Classes\Applications\kavro_player.exe)"})
        EXPECT_FALSE(keyExists(key)) << key;
    EXPECT_FALSE(keyExists(R"(HKCU\Software\RegisteredApplications)", {"/v", kName}));
    EXPECT_FALSE(keyExists(R"(HKCU\Software\Classes\.mkv\OpenWithProgids)", {"/v", "KAVRO.Player.Media"}));
    // The data folder stays, history and all.
    EXPECT_TRUE(QFileInfo::exists(world->dataFolder() + "/history.json"));
}

} // namespace
