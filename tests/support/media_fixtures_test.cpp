// The fixtures must really contain what their names promise, or every media test downstream
// would pass or fail for the wrong reason. ffprobe is the judge.
#include "media_fixtures.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Stream types in order ("video,audio,audio"), as ffprobe reports them; the path is quoted
// for the shell and comes from our own temporary folder.
std::string streamTypes(const std::filesystem::path &p)
{
    const std::string cmd = "ffprobe -v error -show_entries stream=codec_type -of csv=p=0 '" + p.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 256> buf{};
    while (pipe && fgets(buf.data(), int(buf.size()), pipe.get()))
        out += buf.data();
    std::string joined;
    for (char c : out) {
        if (c == '\n')
            joined += ',';
        else if (c != ',')
            joined += c;
    }
    if (!joined.empty() && joined.back() == ',')
        joined.pop_back();
    return joined;
}

} // namespace

TEST(MediaFixtures, GeneratedFilesHoldTheStreamsTheirNamesPromise)
{
    MediaFixtures fx;
    MediaFixtures::Video two;
    two.name = "two tracks.mkv";
    two.audioTracks = 2;
    two.languages = {"fra", "eng"};
    MediaFixtures::Video silent;
    silent.name = "silent.mp4";
    silent.audioTracks = 0;

    struct Case
    {
        std::filesystem::path file;
        std::string streams;
    };
    const Case cases[] = {
        {fx.video(), "video,audio"},
        {fx.video(two), "video,audio,audio"},
        {fx.video(silent), "video"},
        {fx.audio(), "audio"},
        {fx.audioWithCover(), "audio,video"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.string());
        EXPECT_EQ(streamTypes(c.file), c.streams);
    }
}

TEST(MediaFixtures, CorruptSubtitleAndMissingFiles)
{
    MediaFixtures fx;
    EXPECT_EQ(streamTypes(fx.corrupt()), "");
    const auto srt = fx.subtitle("clip.srt", 2.0);
    std::ifstream in(srt);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(all.find("00:00:01,000 --> 00:00:01,900\nLine 2"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(fx.missing()));
}

TEST(MediaFixtures, FolderIsRemovedWithTheObject)
{
    std::filesystem::path dir;
    {
        MediaFixtures fx;
        dir = fx.dir();
        fx.file("a/b/c.txt", "x");
        ASSERT_TRUE(std::filesystem::exists(dir / "a/b/c.txt"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
}
