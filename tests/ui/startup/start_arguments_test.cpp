#include "qt_path.h"
#include "start_arguments.h"

#include "media_fixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

} // namespace

TEST(StartArguments, UnregisterIsRecognisedOnlyWhenExact)
{
    struct Case
    {
        QStringList arguments;
        bool expected;
    } cases[] = {
        {{"--unregister"}, true},  {{"/tmp/a.mkv", "--unregister", "b.mp4"}, true},
        {{"--Unregister"}, false}, {{"--unregister=1"}, false},
        {{"-unregister"}, false},  {{}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StartArguments::hasUnregister(c.arguments), c.expected)
            << c.arguments.join(' ').toStdString();
}

TEST(StartArguments, FilterKeepsLinksAndExistingNamesInOrder)
{
    MediaFixtures media;
    const QString file = q(media.file("clip one.mkv", "x"));
    const QString folder = q(media.dir() / "sub");
    QDir().mkpath(folder);
    const QString missing = q(media.missing("gone.mkv"));

    const QStringList in{"--add",
                         file,
                         "https://nothing.invalid/stream.m3u8",
                         missing,
                         folder,
                         "RTSP://Camera.local/live",
                         "notascheme:/x",
                         "://nothing",
                         "",
                         file};
    const QStringList expected{file, "https://nothing.invalid/stream.m3u8", folder,
                               "RTSP://Camera.local/live", file};
    EXPECT_EQ(StartArguments::mediaArguments(in), expected);
}

TEST(StartArguments, RelativeNamesAreTestedAgainstTheWorkingFolderAndKeptAsWritten)
{
    MediaFixtures media;
    media.file("videos/a.mkv", "x");
    const QString base = q(media.dir());

    EXPECT_EQ(StartArguments::mediaArguments({"videos/a.mkv", "videos/b.mkv", "videos", "."}, base),
              (QStringList{"videos/a.mkv", "videos", "."}));
    // The same names mean nothing from another folder.
    EXPECT_EQ(StartArguments::mediaArguments({"videos/a.mkv", "videos"}, base + "/videos"), QStringList{});
}

TEST(StartArguments, SymbolicLinksAreFollowed)
{
    MediaFixtures media;
    const QString target = q(media.file("real.mkv", "x"));
    const QString good = q(media.dir() / "good-link.mkv");
    const QString dangling = q(media.dir() / "dangling-link.mkv");
    ASSERT_TRUE(QFile::link(target, good));
    ASSERT_TRUE(QFile::link(q(media.dir() / "nowhere.mkv"), dangling));

    EXPECT_EQ(StartArguments::mediaArguments({good, dangling}), QStringList{good});
}

TEST(StartArguments, ArgvIsDecodedAsUtf8WithoutTheProgramPath)
{
    std::string program = "kavro_player", accented = "/tmp/\xc3\xa9t\xc3\xa9.mkv", add = "--add";
    char *argv[] = {program.data(), accented.data(), add.data()};
    EXPECT_EQ(StartArguments::fromArgv(3, argv), (QStringList{QString::fromUtf8("/tmp/été.mkv"), "--add"}));
}
