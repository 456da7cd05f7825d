/*
 * Checks how a command line becomes a list of media to open: fromArgv decodes the raw bytes and
 * leaves out the program path, mediaArguments keeps links and names that exist, and hasUnregister
 * looks for one switch. The filter's answer depends on the disk, so its tests create real files,
 * folders and links through MediaFixtures.
 */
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
        // The switch may stand at any position, but a whole argument must equal it, case included:
        // --unregister=1 and /v/--unregister do not count.
        QStringList arguments;
        bool expected;
    } cases[] = {
        {{"--unregister"}, true},       {{"/tmp/a.mkv", "--unregister", "b.mp4"}, true},
        {{"--Unregister"}, false},      {{"--unregister=1"}, false},
        {{"-unregister"}, false},       {{}, false},
        {{"a--unregister.mkv"}, false}, {{"/v/--unregister"}, false},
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
    // Too long to name any file: kept, so that opening it can say so.
    const QString tooLong = q(media.dir()) + u'/' + QString(300, u'x') + QStringLiteral(".mkv");

    // Expected to drop out: the switch, the missing file, the empty string and two near-links, one
    // without :// and one with nothing before it. The capitals of RTSP come back untouched, and
    // the file given twice stays twice.
    const QStringList in{"--add",         file,         "https://nothing.invalid/stream.m3u8",
                         missing,         folder,       "RTSP://Camera.local/live",
                         "notascheme:/x", "://nothing", "",
                         tooLong,         file};
    const QStringList expected{
        file, "https://nothing.invalid/stream.m3u8", folder, "RTSP://Camera.local/live", tooLong, file};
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
    // The link is made although nowhere.mkv does not exist, so its own name is in the folder; it
    // must still be dropped, because the target decides.
    ASSERT_TRUE(QFile::link(q(media.dir() / "nowhere.mkv"), dangling));

    EXPECT_EQ(StartArguments::mediaArguments({good, dangling}), QStringList{good});
}

TEST(StartArguments, ArgvIsDecodedAsUtf8WithoutTheProgramPath)
{
    std::string program = "kavro_player", accented = "/tmp/\xc3\xa9t\xc3\xa9.mkv", add = "--add";
    char *argv[] = {program.data(), accented.data(), add.data()};
    EXPECT_EQ(StartArguments::fromArgv(3, argv), (QStringList{QString::fromUtf8("/tmp/été.mkv"), "--add"}));
}

// A Unix name in a legacy encoding cannot become text without naming another file: it arrives as a
// link of its absolute path whose escapes keep the bytes, and passes the filter like any link.
TEST(StartArguments, ANameThatIsNotUtf8BecomesALinkThatKeepsItsBytes)
{
    // E9 or C9 followed by an ASCII byte is not valid UTF-8, so those two names must become links.
    // A line break is valid, and that name stays plain text.
    std::string program = "kavro_player", relative = "caf\xE9 1.mkv", absolute = "/v/\xC9t\xE9.mkv",
                line = "line\nbreak.mkv";
    char *argv[] = {program.data(), relative.data(), absolute.data(), line.data()};
    const QStringList args = StartArguments::fromArgv(4, argv, "/my videos");
    // The relative name is joined to /my videos, its spaces become %20 and the byte E9 becomes
    // %E9; the absolute name ignores that folder.
    EXPECT_EQ(args, (QStringList{"file:///my%20videos/caf%E9%201.mkv", "file:///v/%C9t%E9.mkv",
                                 "line\nbreak.mkv"}));
    EXPECT_EQ(StartArguments::mediaArguments(args.mid(0, 2)), args.mid(0, 2));
}
