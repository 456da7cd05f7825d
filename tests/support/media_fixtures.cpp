/*
 * Media is generated by composing ffmpeg argument lists and running the program as a child
 * process; text and raw bytes are written directly. Each generator that writes gets its path from
 * prepare(), which creates the parent folders, and require() turns a failed ffmpeg run into an
 * exception. The temporary folder is made in the constructor and removed in the destructor, so
 * returned paths are good only while the object lives.
 */
#include "media_fixtures.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; it hands the child the environment of the test.
extern char **environ;

namespace fs = std::filesystem;

namespace {

std::string seconds(double s)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", s);
    return buf;
}

// Both conditions count: a zero status without an output file is a failure too.
void require(int status, const fs::path &out)
{
    if (status != 0 || !fs::exists(out))
        throw std::runtime_error("ffmpeg could not generate " + out.string() + " (status " +
                                 std::to_string(status) + ")");
}

} // namespace

MediaFixtures::MediaFixtures()
{
    const char *tmp = std::getenv("TMPDIR");
    // An empty TMPDIR is treated like an unset one.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kavro-media-XXXXXX";
    // mkdtemp replaces the X's in place, so the string must be writable and holds the real name
    // afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder for media fixtures");
    m_dir = pattern;
}

MediaFixtures::~MediaFixtures()
{
    std::error_code ec;
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the process.
    fs::remove_all(m_dir, ec);
}

int MediaFixtures::runFfmpeg(const std::vector<std::string> &args)
{
    // The first entry is argv[0]. With -y an existing file is overwritten instead of asked about,
    // and -nostdin stops ffmpeg from reading keys.
    std::vector<std::string> all{"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // The pointers lead into the strings of all, which must not change or grow until the child is
    // started.
    for (auto &a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself; a failed start is reported as 127, as a shell
    // does for an unknown command.
    int rc = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return 127;
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return 127;
    }
    // A child killed by a signal has no exit status; 128 stands for that and is non-zero, so
    // require() rejects it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

fs::path MediaFixtures::prepare(const std::string &relativePath)
{
    fs::path out = m_dir / relativePath;
    fs::create_directories(out.parent_path());
    return out;
}

fs::path MediaFixtures::video(const Video &spec)
{
    const fs::path out = prepare(spec.name);
    const std::string size = std::to_string(spec.width) + "x" + std::to_string(spec.height);
    std::vector<std::string> args{"-f", "lavfi", "-i",
                                  "testsrc2=size=" + size + ":rate=" + std::to_string(spec.fps) +
                                      ":duration=" + seconds(spec.seconds)};
    for (int i = 0; i < spec.audioTracks; ++i) {
        // Each track gets its own pitch, 440 Hz for the first and 660 Hz for the second, so they
        // can be told apart.
        args.insert(args.end(), {"-f", "lavfi", "-i",
                                 "sine=frequency=" + std::to_string(440 + 220 * i) +
                                     ":sample_rate=44100:duration=" + seconds(spec.seconds)});
    }
    // Input 0 is the picture, so audio track i comes from input i + 1. Without explicit maps
    // ffmpeg would pick a single audio stream.
    args.insert(args.end(), {"-map", "0:v"});
    for (int i = 0; i < spec.audioTracks; ++i)
        args.insert(args.end(), {"-map", std::to_string(i + 1) + ":a"});
    // Languages beyond the number of tracks are ignored, and tracks without one stay untagged.
    for (size_t i = 0; i < spec.languages.size() && i < size_t(spec.audioTracks); ++i)
        args.insert(args.end(), {"-metadata:s:a:" + std::to_string(i), "language=" + spec.languages[i]});
    args.insert(args.end(), {"-c:v", "mpeg4", "-q:v", "5", "-pix_fmt", "yuv420p"});
    if (spec.audioTracks > 0)
        args.insert(args.end(), {"-c:a", out.extension() == ".mp4" ? "aac" : "libvorbis"});
    args.insert(args.end(), {"-shortest", out.string()});
    require(runFfmpeg(args), out);
    return out;
}

fs::path MediaFixtures::video(const std::string &name, double secs)
{
    Video spec;
    spec.name = name;
    spec.seconds = secs;
    return video(spec);
}

fs::path MediaFixtures::videoWithChapters(const Video &spec,
                                          const std::vector<std::pair<double, std::string>> &chapters)
{
    Video plain = spec;
    // For "clip.mkv" this gives "clip.mkv.plain.mkv": the repeated extension keeps the container
    // and audio codec the same.
    plain.name = spec.name + ".plain" + fs::path(spec.name).extension().string();
    const fs::path source = video(plain);
    std::string meta = ";FFMETADATA1\n";
    for (size_t i = 0; i < chapters.size(); ++i) {
        // Chapters must come in ascending order. With starts 0 and 1 in a clip of 2 seconds, the
        // ends are 1000 and 2000 in milliseconds.
        const double end = i + 1 < chapters.size() ? chapters[i + 1].first : spec.seconds;
        meta += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + std::to_string(std::llround(chapters[i].first * 1000)) +
                "\nEND=" + std::to_string(std::llround(end * 1000)) + "\n";
        if (!chapters[i].second.empty())
            meta += "title=" + chapters[i].second + "\n";
    }
    const fs::path metaFile = file(spec.name + ".ffmetadata", meta);
    const fs::path out = prepare(spec.name);
    // Input 1 supplies just metadata and chapters; the streams are copied without encoding them
    // again.
    require(runFfmpeg({"-i", source.string(), "-i", metaFile.string(), "-map", "0", "-map_metadata", "1",
                       "-map_chapters", "1", "-c", "copy", out.string()}),
            out);
    fs::remove(source);
    fs::remove(metaFile);
    return out;
}

fs::path MediaFixtures::audio(const std::string &name, double secs)
{
    const fs::path out = prepare(name);
    require(runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + seconds(secs),
                       out.string()}),
            out);
    return out;
}

fs::path MediaFixtures::audioWithCover(const std::string &name, double secs, int coverWidth, int coverHeight)
{
    const fs::path out = prepare(name);
    const fs::path cover = prepare(name + ".cover.png");
    require(runFfmpeg({"-f", "lavfi", "-i",
                       "testsrc2=size=" + std::to_string(coverWidth) + "x" + std::to_string(coverHeight) +
                           ":rate=1:duration=1",
                       "-frames:v", "1", cover.string()}),
            cover);
    // The attached_pic disposition marks the picture as cover art rather than a video track.
    require(runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=660:sample_rate=44100:duration=" + seconds(secs),
                       "-i", cover.string(), "-map", "0:a", "-map", "1:v", "-c:a", "libmp3lame", "-c:v",
                       "png", "-disposition:v", "attached_pic", "-id3v2_version", "3", out.string()}),
            out);
    fs::remove(cover);
    return out;
}

fs::path MediaFixtures::subtitle(const std::string &name, double secs)
{
    std::string text;
    // Fractions are cut off, so 2.5 seconds give two cues; anything below one second still gives
    // one.
    const int cues = secs < 1.0 ? 1 : int(secs);
    for (int i = 0; i < cues; ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "%d\n00:00:%02d,000 --> 00:00:%02d,900\nLine %d\n\n", i + 1, i, i,
                      i + 1);
        text += line;
    }
    return file(name, text);
}

fs::path MediaFixtures::corrupt(const std::string &name)
{
    std::string junk;
    // The fixed start value makes the bytes the same on every run; the unsigned arithmetic wraps
    // by definition.
    unsigned x = 12345;
    for (int i = 0; i < 4096; ++i) {
        x = x * 1103515245u + 12345u;
        junk.push_back(char((x >> 16) & 0xff));
    }
    return file(name, junk);
}

fs::path MediaFixtures::file(const std::string &relativePath, const std::string &bytes)
{
    const fs::path out = prepare(relativePath);
    std::ofstream f(out, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    // This catches a failed open as well, since writing to an unopened stream sets its error
    // state.
    if (!f)
        throw std::runtime_error("cannot write fixture " + out.string());
    return out;
}

fs::path MediaFixtures::missing(const std::string &name) const
{
    return m_dir / "not-there" / name;
}
