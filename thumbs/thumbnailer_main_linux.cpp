// kavro-thumbnailer: the freedesktop thumbnailer of KAVRO PLAYER. File managers run it as
//     kavro-thumbnailer -s SIZE INPUT OUTPUT
// and it writes a PNG of at most SIZE × SIZE pixels showing a frame a tenth into the video (or its
// first frame when that gives none). Exit code 0 on success, 1 when no thumbnail could be made,
// 2 on a usage error.
//
// It takes the frame straight from the FFmpeg libraries rather than through libmpv as the Windows
// provider does: a file manager starts one process per file, and loading libmpv and starting a
// player cost several times what one frame does. The grab keeps the provider's policy (the run at
// kFirstStart, then at kRetryStart; the ThumbnailSize rule).

#include "file_reader_linux.h"
#include "grab_policy.h"
#include "png_file_linux.h"
#include "video_frame_linux.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" {
#include <libavutil/log.h>
}

namespace {

constexpr uint32_t kDefaultSize = 256;
constexpr uint32_t kLargestSize = 4096;

std::FILE *g_log = nullptr;

// KAVRO_THUMBS_LOG: FFmpeg's detailed log of the grab, with our own steps among it.
void WriteLogLine(void *context, int level, const char *format, va_list arguments)
{
    if (level > av_log_get_level())
        return;
    static int printPrefix = 1;
    char line[2048];
    av_log_format_line2(context, level, format, arguments, line, sizeof line, &printPrefix);
    std::fputs(line, g_log);
}

void StartLog()
{
    const char *path = std::getenv("KAVRO_THUMBS_LOG");
    g_log = path && *path ? std::fopen(path, "w") : nullptr;
    if (!g_log) {
        // Quiet otherwise: our one line on stderr says what failed.
        av_log_set_level(AV_LOG_QUIET);
        return;
    }
    av_log_set_level(AV_LOG_DEBUG);
    av_log_set_callback(WriteLogLine);
}

// Accepts a plain path or a local file:// URI.
std::string LocalPath(const std::string &input)
{
    constexpr std::string_view scheme = "file://";
    if (input.compare(0, scheme.size(), scheme) != 0)
        return input;
    std::string path;
    for (size_t i = scheme.size(); i < input.size(); ++i) {
        if (input[i] == '%' && i + 2 < input.size() && std::isxdigit((unsigned char)input[i + 1]) &&
            std::isxdigit((unsigned char)input[i + 2])) {
            path.push_back(char(std::stoi(input.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            path.push_back(input[i]);
        }
    }
    // file://host/path: only this machine's files are readable.
    if (!path.empty() && path[0] != '/') {
        const size_t slash = path.find('/');
        const std::string host = path.substr(0, slash);
        if (host != "localhost" || slash == std::string::npos)
            return {};
        path = path.substr(slash);
    }
    return path;
}

int Usage()
{
    std::fprintf(stderr, "usage: kavro-thumbnailer [-s SIZE] INPUT OUTPUT\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    uint32_t size = kDefaultSize;
    std::string input;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-s" && i + 1 < argc) {
            char *end = nullptr;
            const unsigned long value = std::strtoul(argv[++i], &end, 10);
            if (!end || *end || value == 0 || value > kLargestSize)
                return Usage();
            size = uint32_t(value);
        } else if (input.empty() && !arg.empty() && arg[0] != '-') {
            input = arg;
        } else if (output.empty() && !arg.empty() && arg[0] != '-') {
            output = arg;
        } else {
            return Usage();
        }
    }
    if (input.empty() || output.empty())
        return Usage();

    const std::string path = LocalPath(input);
    FileReader reader(path);
    if (path.empty() || !reader.IsOpen()) {
        std::fprintf(stderr, "kavro-thumbnailer: cannot read %s\n", input.c_str());
        return 1;
    }
    // File managers name a fresh output; one naming the video itself would replace it.
    if (reader.IsSameFileAs(output)) {
        std::fprintf(stderr, "kavro-thumbnailer: %s is the input\n", output.c_str());
        return 1;
    }
    StartLog();

    static_assert(StartFraction(kFirstStart) > 0 && StartFraction(kRetryStart) == 0);
    RgbPicture picture;
    std::string error;
    bool grabbed = false;
    for (const char *start : {kFirstStart, kRetryStart}) {
        uint64_t position = 0;
        grabbed = reader.Seek(0, &position) &&
                  GrabVideoFrame(reader, path, StartFraction(start), size, &picture, &error);
        av_log(nullptr, AV_LOG_VERBOSE, "kavro-thumbnailer: run at %s: %s\n", start,
               grabbed ? "frame taken" : error.c_str());
        if (grabbed)
            break;
    }
    bool done = grabbed && WritePngFile(picture, output, &error);
    if (done)
        av_log(nullptr, AV_LOG_VERBOSE, "kavro-thumbnailer: %ux%u thumbnail written to %s\n", picture.width,
               picture.height, output.c_str());
    if (g_log)
        std::fclose(g_log);
    if (!done) {
        std::fprintf(stderr, "kavro-thumbnailer: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
