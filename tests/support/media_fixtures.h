#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Generates short media files with ffmpeg into a private temporary folder that is removed with the
// object. Every generator returns the path of the file it wrote; a failed generation throws
// std::runtime_error with ffmpeg's exit status, so a test never runs against a missing fixture.
class MediaFixtures
{
public:
    struct Video
    {
        std::string name = "clip.mkv";
        double seconds = 2.0;
        int width = 320;
        int height = 240;
        int fps = 25;
        int audioTracks = 1;                  // 0: no audio; 2: two audio tracks
        std::vector<std::string> languages{}; // one per audio track, optional ("fra", "eng")
    };

    MediaFixtures();
    ~MediaFixtures();
    MediaFixtures(const MediaFixtures &) = delete;
    MediaFixtures &operator=(const MediaFixtures &) = delete;

    const std::filesystem::path &dir() const { return m_dir; }

    // testsrc2 picture with a sine tone per audio track.
    std::filesystem::path video(const Video &spec);
    std::filesystem::path video(const std::string &name = "clip.mkv", double seconds = 2.0);
    // A video (as video(spec)) with chapters from an FFmetadata file: each a start in seconds and a
    // title (empty: untitled); each ends where the next starts, the last at the end.
    std::filesystem::path videoWithChapters(const Video &spec,
                                            const std::vector<std::pair<double, std::string>> &chapters);
    // Sine tone only.
    std::filesystem::path audio(const std::string &name = "tone.mp3", double seconds = 2.0);
    // Sine tone with an attached picture (cover art) of the given size.
    std::filesystem::path audioWithCover(const std::string &name = "cover.mp3", double seconds = 2.0,
                                         int coverWidth = 300, int coverHeight = 300);
    // A SubRip file whose cues cover the given span, one cue per second ("Line 1", "Line 2", ...).
    std::filesystem::path subtitle(const std::string &name = "clip.srt", double seconds = 2.0);
    // Bytes that no demuxer accepts, under a media extension.
    std::filesystem::path corrupt(const std::string &name = "broken.mp4");
    // Any file with the given bytes; parent folders are created.
    std::filesystem::path file(const std::string &relativePath, const std::string &bytes = {});
    // A path inside the folder that does not exist.
    std::filesystem::path missing(const std::string &name = "missing.mkv") const;

    // Runs ffmpeg with the given arguments (no shell); returns its exit status.
    static int runFfmpeg(const std::vector<std::string> &args);

private:
    std::filesystem::path prepare(const std::string &relativePath);

    std::filesystem::path m_dir;
};
