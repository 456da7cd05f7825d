// kavro-thumbnailer: the freedesktop thumbnailer of KAVRO PLAYER. File managers run it as
//     kavro-thumbnailer -s SIZE INPUT OUTPUT
// and it writes a PNG of at most SIZE × SIZE pixels showing a frame a tenth into the video (or its
// first frame when the video is too short for that). Exit code 0 on success, 1 when no thumbnail
// could be made, 2 on a usage error.

#include "file_reader_linux.h"
#include "grab_policy.h"
#include "linked_mpv_linux.h"
#include "thumbnail_image_linux.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t kDefaultSize = 256;
constexpr uint32_t kLargestSize = 4096;

class LinuxGrabHost final : public GrabHost
{
public:
    explicit LinuxGrabHost(std::string framePath) : m_framePath(std::move(framePath)) {}

    uint32_t TickCount() override
    {
        using namespace std::chrono;
        return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }

    bool FrameWritten() override
    {
        struct stat info
        {
        };
        return ::stat(m_framePath.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
    }

private:
    std::string m_framePath;
};

std::string CreateWorkFolder()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kvtXXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

// The folder holds only what libmpv's image output wrote into it.
void RemoveTempFolder(const std::string &folder)
{
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (const dirent *entry = ::readdir(dir)) {
            const std::string path = folder + "/" + entry->d_name;
            struct stat info
            {
            };
            if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
                ::unlink(path.c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(folder.c_str());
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
    const std::string folder = CreateWorkFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "kavro-thumbnailer: cannot create a temporary folder\n");
        return 1;
    }
    const char *log = std::getenv("KAVRO_THUMBS_LOG");
    const std::string frame = folder + "/" + kFrameFileName;
    LinuxGrabHost host(frame);

    std::string error = "no video frame in " + input;
    bool done = GrabThumbnailFrame(LinkedMpv(), reader, host, folder, log ? log : "") &&
                WriteThumbnailPng(frame, size, output, &error);
    RemoveTempFolder(folder);
    if (!done) {
        std::fprintf(stderr, "kavro-thumbnailer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
