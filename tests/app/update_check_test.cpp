// The update check: version comparison, the version file, the product version in the real Windows
// executable, and the whole check against an HTTP server on 127.0.0.1 run by the test itself.
#include "kavro_version.h"
#include "local_http_server.h"
#include "update_check.h"
#include "wait_for.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <optional>

#include <gtest/gtest.h>

// Readable failure messages.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The version the tests expect as "own": the build's version text with whatever follows the plus
// sign removed, so "1.0.6+6" would give "1.0.6".
QString ourVersion()
{
    return UpdateCheck::withoutBuildMetadata(QStringLiteral(KAVRO_VERSION_TEXT));
}

// Our version with its last piece raised or lowered by one.
QString ourVersionPlus(int delta)
{
    // With "1.0.6" the pieces are 1, 0 and 6, so a delta of 1 gives "1.0.7" and -1 gives "1.0.5".
    // A last piece of 0 lowered by one becomes "-1", which isNewer counts as 0, so the result is
    // still not newer.
    QStringList pieces = ourVersion().split(u'.');
    pieces.last() = QString::number(pieces.last().toInt() + delta);
    return pieces.join(u'.');
}

// Encodes text the way Windows version resources store it, without a terminator; callers add the
// two zero bytes themselves.
QByteArray utf16le(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text) {
        // Low byte first: "P" (U+0050) becomes 50 00 in hexadecimal. A character outside the basic
        // plane is two QChars and so gives four bytes.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

TEST(UpdateCheckVersions, IsNewerComparesFourNumericPieces)
{
    struct Case
    {
        const char *remote;
        const char *own;
        bool newer;
    };
    // Each row fixes one rule in one direction; swapped pairs such as 1.0.10 and 1.0.9 show that
    // the order of the arguments matters. The two very long numbers differ in their last digit and
    // exceed 64 bits, so a comparison that converts pieces to a fixed-size integer would fail that
    // row.
    const Case cases[] = {
        {"1.0.10", "1.0.9", true}, // numbers, not text
        {"1.0.9", "1.0.10", false},
        {"1.0", "1.0.0", false}, // a missing piece is 0
        {"1.0.0", "1.0", false},
        {"1.0.1", "1.0", true},
        {"2.0-beta", "1.9", true}, // "0-beta" counts as 0, the first piece decides
        {"1.0-beta", "1.0.0", false},
        {"1.0.0.0.1", "1.0.0.0", false}, // only four pieces count
        {"1.0.0.1", "1.0.0.0", true},
        {"1.0.6", "1.0.6", false},
        {"1.0.5", "1.0.6", false},
        {"", "1.0.6", false}, // empty: all zeros
        {"1.0.6", "", true},
        {"x.y.z", "0.0.1", false}, // junk pieces are zeros
        {"1.x.0", "1.0.0", false},
        {"1..1", "1.0.0", true},                                      // an empty piece is 0
        {"01.002.0010", "1.2.9", true},                               // leading zeros
        {"99999999999999999999999", "99999999999999999999998", true}, // no overflow
        {"-1", "0", false},                                           // not a decimal integer: 0
        {"+2", "1", false},
        {" 1.0.7 ", "1.0.6", true}, // surrounding spaces
    };
    for (const Case &c : cases)
        EXPECT_EQ(UpdateCheck::isNewer(QString::fromUtf8(c.remote), QString::fromUtf8(c.own)), c.newer)
            << c.remote << " vs " << c.own;
}

TEST(UpdateCheckVersions, VersionFileDecoding)
{
    struct Case
    {
        const char *label;
        QByteArray body;
        std::optional<QString> version;
    };
    // Well-formed JSON with a valid "player" member. The padding alone is maxBodyBytes long, so
    // the whole body is over the limit and its size is the one reason to refuse it.
    QByteArray huge = "{\"player\":\"9.9.9\",\"pad\":\"" + QByteArray(UpdateCheck::maxBodyBytes, 'a') + "\"}";
    // std::nullopt stands for "no usable version". A member of the wrong type is refused rather
    // than converted: 107 does not become "107".
    const Case cases[] = {
        {"text member", R"({"player":"1.0.7"})", QStringLiteral("1.0.7")},
        {"other members ignored", R"({"studio":5,"player":"2.1","notes":[1]})", QStringLiteral("2.1")},
        {"missing member", R"({"studio":"1.0.7"})", std::nullopt},
        {"number instead of text", R"({"player":107})", std::nullopt},
        {"null member", R"({"player":null})", std::nullopt},
        {"array at the top", R"(["1.0.7"])", std::nullopt},
        {"text at the top", R"("1.0.7")", std::nullopt},
        {"malformed UTF-8", QByteArray("{\"player\":\"1.0.7\xff\"}"), std::nullopt},
        {"truncated", R"({"player":"1.0.7")", std::nullopt},
        {"empty", "", std::nullopt},
        {"larger than any version file", huge, std::nullopt},
        {"UTF-8 kept", "{\"player\":\"1.0.7-\xc3\xa9t\xc3\xa9\"}", QStringLiteral("1.0.7-été")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UpdateCheck::remoteVersion(c.body, QStringLiteral("player")), c.version) << c.label;
}

TEST(UpdateCheckVersions, ProductVersionFoundInExecutableBytes)
{
    // The 14 characters take 28 bytes and the terminating zero two more. The cut positions further
    // down count on this length.
    const QByteArray key = utf16le(QStringLiteral("ProductVersion")) + QByteArray(2, '\0'); // 30 bytes
    ASSERT_EQ(key.size(), 30);
    const QByteArray value = utf16le(QStringLiteral("1.0.6+6")) + QByteArray(2, '\0');
    const QByteArray filler(64, 'x');
    // The key starts at byte 64 and ends at 94, so the two zero bytes move the value to 96, the
    // next multiple of four, as version resources align it.
    const QByteArray file = filler + key + QByteArray(2, '\0') + value + filler;

    struct Case
    {
        const char *label;
        QByteArray bytes;
        std::optional<QString> version;
    };
    // The offsets carry the meaning here. In "first match wins" the second key starts at 64 + 30 +
    // 6 + 2 = 102, an even offset, so it would match too if the search went on. The "x" row puts
    // the key at offset 1, where it must not be found. The cut rows stop 15, 30 and 31 bytes after
    // the filler: inside the key, right after it, and halfway through the padding.
    const Case cases[] = {
        {"padding skipped, build metadata dropped", file, QStringLiteral("1.0.6")},
        {"no padding", filler + key + value, QStringLiteral("1.0.6")},
        {"first match wins",
         filler + key + utf16le(QStringLiteral("2.0")) + QByteArray(2, '\0') + key + value,
         QStringLiteral("2.0")},
        {"value trimmed", key + utf16le(QStringLiteral(" 3.1.4 +build")) + QByteArray(2, '\0'),
         QStringLiteral("3.1.4")},
        {"value runs to the end of the file", key + utf16le(QStringLiteral("1.2")), QStringLiteral("1.2")},
        {"no pattern", filler + utf16le(QStringLiteral("FileVersion")) + value, std::nullopt},
        {"pattern at an odd offset only", QByteArray("x") + key + value, std::nullopt},
        {"ASCII, not UTF-16", filler + "ProductVersion" + QByteArray(1, '\0') + "1.0.6", std::nullopt},
        {"cut in the middle of the pattern", file.left(filler.size() + 15), std::nullopt},
        {"cut right after the pattern", file.left(filler.size() + key.size()), std::nullopt},
        {"cut in the padding", file.left(filler.size() + key.size() + 1), std::nullopt},
        {"empty value at the end", key + QByteArray(4, '\0'), std::nullopt},
        {"empty file", QByteArray(), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UpdateCheck::versionFromExecutable(c.bytes), c.version) << c.label;
}

// The host program built for Windows by the cross build, with the version resource made from the
// project's version.
TEST(UpdateCheckVersions, ProductVersionOfTheRealWindowsHost)
{
#ifndef KAVRO_WIN_HOST_EXE
    // Skipping shows in the test report that the executable was not examined, where an empty test
    // would count as passed.
    GTEST_SKIP() << "no Windows cross build in this configuration";
#else
    QFile exe(QStringLiteral(KAVRO_WIN_HOST_EXE));
    ASSERT_TRUE(exe.open(QIODevice::ReadOnly)) << KAVRO_WIN_HOST_EXE;
    const QByteArray bytes = exe.readAll();
    // This literal and ourVersion() must both match, so the literal has to change together with
    // the project's version.
    EXPECT_EQ(UpdateCheck::versionFromExecutable(bytes), QStringLiteral("1.0.6"));
    EXPECT_EQ(UpdateCheck::versionFromExecutable(bytes), ourVersion());

    // The same file cut inside its only "ProductVersion" entry has no version.
    const qsizetype at = bytes.indexOf(utf16le(QStringLiteral("ProductVersion")));
    ASSERT_GE(at, 0);
    ASSERT_LT(bytes.indexOf(utf16le(QStringLiteral("ProductVersion")), at + 1), 0);
    // 17 bytes hold eight whole characters and half of the ninth, so the 28-byte name is
    // incomplete and must not match.
    EXPECT_EQ(UpdateCheck::versionFromExecutable(bytes.left(at + 17)), std::nullopt);
#endif
}

TEST(UpdateCheckPlaces, ServerAddressesAndManagedInstallations)
{
    // The ".invalid" ending is reserved and never resolves; these expectations concern the text of
    // the addresses.
    const QUrl base(QStringLiteral("https://downloads.example.invalid/"));
    EXPECT_EQ(UpdateCheck::versionFileUrl(base).toString(),
              QStringLiteral("https://downloads.example.invalid/telechargements/kavro-versions.json"));
    EXPECT_EQ(
        UpdateCheck::installerUrl(base, QStringLiteral("player")).toString(),
        QStringLiteral("https://downloads.example.invalid/telechargements/KAVRO-PLAYER-Installation.exe"));

    struct BaseCase
    {
        const char *url;
        bool acceptable;
    };
    // HTTPS is accepted with any host and may carry a folder. Plain HTTP needs a numeric loopback
    // address: the whole 127 range or the IPv6 one. A query, a user name with password or a
    // missing host rules a base out even with HTTPS.
    const BaseCase bases[] = {
        {"https://downloads.example.invalid/", true},
        {"https://mirror.example.org/kavro/", true},
        {"http://127.0.0.1:8080/", true},
        {"http://127.1.2.3/", true},
        {"http://[::1]:8080/", true},
        {"http://localhost:8080/", false}, // a name, resolved somewhere else
        {"http://192.168.1.10/", false},
        {"http://downloads.example.org/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///tmp/", false},
        {"https:///nohost", false},
        {"https://example.org/?x=1", false},
        {"https://user:pw@example.org/", false},
        {"", false},
    };
    for (const BaseCase &c : bases)
        EXPECT_EQ(UpdateCheck::isAcceptableBase(QUrl(QString::fromUtf8(c.url))), c.acceptable) << c.url;

    struct PathCase
    {
        const char *path;
        bool managed;
    };
    // Folder names must match whole, so "/usrdata" and "WindowsAppsBackup" are not managed, while
    // the case of "WindowsApps" does not matter. The Windows paths are plain text, so these rows
    // run on every platform.
    const PathCase paths[] = {
        {"/usr/bin/kavro_player", true},
        {"/usr/lib/kavro-player/kavro_player", true},
        {"/home/me/src/kavro/build/kavro_player", false},
        {"/opt/kavro/kavro_player", false},
        {"/usrdata/kavro_player", false},
        {"C:\\Program Files\\WindowsApps\\Kavro.Player_1.0.6.0_x64__abc\\kavro_player.exe", true},
        {"C:\\PROGRAM FILES\\WINDOWSAPPS\\KAVRO\\KAVRO_PLAYER.EXE", true},
        {"c:\\program files\\windowsapps\\kavro\\kavro_player.exe", true},
        {"C:\\Users\\me\\AppData\\Local\\KAVRO PLAYER\\kavro_player.exe", false},
        {"C:\\Users\\me\\WindowsAppsBackup\\kavro_player.exe", false},
    };
    for (const PathCase &c : paths)
        EXPECT_EQ(UpdateCheck::isManagedPath(QString::fromUtf8(c.path)), c.managed) << c.path;
}

TEST(UpdateCheckPlaces, EnvironmentOverridesTheBuildsServer)
{
    const QByteArray saved = qgetenv("KAVRO_DOWNLOAD_BASE");
    // An inherited value would otherwise take the place of the build's own server in the next
    // call.
    qunsetenv("KAVRO_DOWNLOAD_BASE");
    const auto builtIn = UpdateCheck::serverBase();
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(builtIn->scheme(), QStringLiteral("https"));

    qputenv("KAVRO_DOWNLOAD_BASE", "http://127.0.0.1:9/mirror");
    // The expected address has a final slash that the variable lacks. When a relative address is
    // resolved, everything after the last slash is replaced, so "mirror" would be lost without it.
    EXPECT_EQ(UpdateCheck::serverBase(), QUrl(QStringLiteral("http://127.0.0.1:9/mirror/")));
    qputenv("KAVRO_DOWNLOAD_BASE", "http://downloads.example.org/");
    // An unacceptable override gives no server at all; it does not fall back to the built-in one,
    // which the first call showed to exist.
    EXPECT_EQ(UpdateCheck::serverBase(), std::nullopt);
    qputenv("KAVRO_DOWNLOAD_BASE", saved);
}

// ---------------------------------------------------------------------------------------------
// The check against a real server.

namespace {

// What one finished signal carried, with the time from just before start() until it arrived.
struct Outcome
{
    UpdateCheck::Result result;
    QString remote;
    QString own;
    qint64 elapsedMs;
};

// Runs one check from start to result. Without a result within the 60 s wait it returns
// std::nullopt, so callers assert on the optional before they read it.
std::optional<Outcome> runCheck(const QUrl &base, int timeoutMs = UpdateCheck::timeoutMs)
{
    UpdateCheck check(QStringLiteral("player"));
    check.setTimeout(timeoutMs);
    std::optional<Outcome> outcome;
    QElapsedTimer clock;
    QObject::connect(&check, &UpdateCheck::finished,
                     [&](UpdateCheck::Result r, const QString &remote, const QString &own) {
                         // A check must report once. A second signal during the wait fails the
                         // test here instead of silently replacing the first result.
                         EXPECT_FALSE(outcome) << "finished twice";
                         outcome = Outcome{r, remote, own, clock.elapsed()};
                     });
    clock.start();
    check.start(base);
    // This holds for refused bases too: their failure must also come after start() has returned,
    // so that a caller can finish its own set-up first.
    EXPECT_FALSE(outcome) << "the result arrives asynchronously";
    // This wait has to stay longer than the check's own timeout, or a silent server would leave no
    // outcome instead of a failed one.
    waitFor([&] { return outcome.has_value(); }, 60000);
    return outcome;
}

} // namespace

TEST(UpdateCheckServer, AsksForTheVersionFileAndComparesWithOurs)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());

    // The "studio" version is higher than ours as well; the remote value expected below shows that
    // the "player" member was the one read.
    server.answer(200, "{\"player\":\"" + ourVersionPlus(1).toUtf8() + "\",\"studio\":\"9.0\"}");
    auto newer = runCheck(server.url());
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->result, UpdateCheck::Result::Newer);
    EXPECT_EQ(newer->remote, ourVersionPlus(1));
    EXPECT_EQ(newer->own, ourVersion());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].path, "/telechargements/kavro-versions.json");

    // An equal and a lower version both count as up to date, so an older file on the server never
    // offers a step back.
    for (const QString &remote : {ourVersion(), ourVersionPlus(-1)}) {
        server.answer(200, "{\"player\":\"" + remote.toUtf8() + "\"}");
        auto same = runCheck(server.url());
        ASSERT_TRUE(same);
        EXPECT_EQ(same->result, UpdateCheck::Result::UpToDate) << remote.toStdString();
    }

    // A base below the root keeps its folder.
    server.answer(200, R"({"player":"1.0"})");
    ASSERT_TRUE(runCheck(server.url(QStringLiteral("mirror/kavro/"))));
    // The server's request list grows with each check, hence last() here, where the first check
    // could count on exactly one entry.
    EXPECT_EQ(server.requests().last().path, "/mirror/kavro/telechargements/kavro-versions.json");
}

TEST(UpdateCheckServer, EveryFailureEndsTheCheck)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    // The error and redirect rows send this valid, newer version, so a check that ignored the HTTP
    // status would answer Newer and be caught.
    const QByteArray newer = "{\"player\":\"" + ourVersionPlus(1).toUtf8() + "\"}";

    struct Case
    {
        const char *label;
        int status;
        QByteArray body;
        QByteArray headers;
    };
    // The oversized row is the same newer version followed by maxBodyBytes spaces. Trailing spaces
    // are legal JSON, so the size is what must make it fail.
    const Case cases[] = {
        {"not found", 404, newer, {}},
        {"server error", 500, newer, {}},
        {"redirect not followed", 302, newer, "Location: /telechargements/other.json\r\n"},
        {"number instead of text", 200, R"({"player":107})", {}},
        {"no member", 200, R"({"studio":"9.9"})", {}},
        {"array", 200, R"(["9.9"])", {}},
        {"malformed UTF-8", 200, "{\"player\":\"9.9\xc3\"}", {}},
        {"announced body too large", 200, newer + QByteArray(UpdateCheck::maxBodyBytes, ' '), {}},
    };
    for (const Case &c : cases) {
        server.answer(c.status, c.body, c.headers);
        const auto outcome = runCheck(server.url());
        ASSERT_TRUE(outcome) << c.label;
        EXPECT_EQ(outcome->result, UpdateCheck::Result::Failed) << c.label;
    }
    // The count also covers the redirect row: following its Location would have added a request.
    EXPECT_EQ(server.requests().size(), qsizetype(std::size(cases))); // one request each, no retry

    const auto closed =
        runCheck(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(LocalHttpServer::closedPort())));
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->result, UpdateCheck::Result::Failed) << "closed port";

    // Plain HTTP to another machine is never tried.
    const auto remoteHttp = runCheck(QUrl(QStringLiteral("http://192.0.2.1/")));
    // The address belongs to a block reserved for documentation. The refusal still has to arrive
    // as a normal result, not as silence.
    ASSERT_TRUE(remoteHttp);
    EXPECT_EQ(remoteHttp->result, UpdateCheck::Result::Failed);
}

TEST(UpdateCheckServer, BodyThatNeverEndsIsCutAtTheLimit)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setMode(LocalHttpServer::Mode::EndlessBody);
    // Data keeps flowing, so no wait runs out: only the size limit can end this check.
    const auto outcome = runCheck(server.url());
    // The limit must act while data is still arriving. A check that waited for the end of the body
    // would produce no outcome and stop here.
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->result, UpdateCheck::Result::Failed);
}

TEST(UpdateCheckServer, ServerThatNeverAnswersIsGivenUpAfterTheWait)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setMode(LocalHttpServer::Mode::Silent);
    // No shorter timeout is passed, so this test lasts as long as the real wait.
    const auto outcome = runCheck(server.url());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->result, UpdateCheck::Result::Failed);
    EXPECT_EQ(server.requests().size(), 1);
    // A lower bound with 50 ms of slack for a timer that fires slightly early. It tells a real
    // timeout from a check that failed at once for another reason.
    EXPECT_GE(outcome->elapsedMs, UpdateCheck::timeoutMs - 50);
}
