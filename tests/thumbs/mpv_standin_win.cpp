// A stand-in for libmpv-2.dll, for the provider's tests only: libmpv for Windows cannot be installed
// on the build machines. It exports the seven entry points the provider resolves and behaves like
// libmpv where the provider can tell: it reads the media through the registered stream protocol on
// a thread of its own, writes one JPEG as the first frame into "vo-image-outdir", then ends the file.
//
// Driven by environment variables read at each "loadfile":
//   KAVRO_STANDIN_RECORD    file to which every call is appended, one line each
//   KAVRO_STANDIN_FRAME     JPEG (or any file) written as 00000001.jpg
//   KAVRO_STANDIN_FRAME_AT  comma-separated "start" values at which the frame is written (default all)
// Built a second time without mpv_stream_cb_add_ro, as an incomplete libmpv.

#include <windows.h>

#include <mpv/client.h>
#include <mpv/stream_cb.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct mpv_handle
{
    std::vector<std::pair<std::string, std::string>> options;
    bool initialized = false;
    void *streamUserData = nullptr;
    mpv_stream_cb_open_ro_fn open = nullptr;
    std::thread worker;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<mpv_event_id> events;
    mpv_event current{};
};

namespace {

std::wstring Env(const wchar_t *name)
{
    wchar_t buffer[32768];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 32768);
    return length > 0 && length < 32768 ? std::wstring(buffer, length) : std::wstring();
}

std::wstring Wide(const std::string &text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring result(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), result.data(), length);
    return result;
}

std::mutex g_recordMutex;

void Record(const std::string &line)
{
    const std::wstring path = Env(L"KAVRO_STANDIN_RECORD");
    if (path.empty())
        return;
    std::lock_guard lock(g_recordMutex);
    if (FILE *file = _wfopen(path.c_str(), L"ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

std::string Option(const mpv_handle *player, const std::string &name)
{
    std::string value;
    for (const auto &[key, v] : player->options) {
        if (key == name)
            value = v;
    }
    return value;
}

bool FrameWanted(const std::string &start)
{
    const std::wstring at = Env(L"KAVRO_STANDIN_FRAME_AT");
    if (at.empty())
        return true;
    const std::wstring wanted = Wide(start);
    size_t from = 0;
    while (from <= at.size()) {
        const size_t comma = at.find(L',', from);
        if (at.substr(from, comma == std::wstring::npos ? std::wstring::npos : comma - from) == wanted)
            return true;
        if (comma == std::wstring::npos)
            break;
        from = comma + 1;
    }
    return false;
}

void Post(mpv_handle *player, mpv_event_id event)
{
    std::lock_guard lock(player->mutex);
    player->events.push_back(event);
    player->changed.notify_all();
}

// What libmpv does with a new stream: seek it to its start (when it can seek), read the whole
// media, then probe a position in the middle.
void Play(mpv_handle *player)
{
    mpv_stream_cb_info info{};
    char url[] = "kvstream://video";
    const int opened = player->open(player->streamUserData, url, &info);
    Record("open " + std::to_string(opened));
    if (opened == 0) {
        if (info.seek_fn)
            Record("rewind " + std::to_string(info.seek_fn(info.cookie, 0)));
        const int64_t size = info.size_fn ? info.size_fn(info.cookie) : -1000;
        Record("size " + std::to_string(size));

        uint64_t hash = 14695981039346656037ull;
        int64_t total = 0;
        std::vector<char> buffer(65536);
        for (;;) {
            const int64_t got = info.read_fn(info.cookie, buffer.data(), buffer.size());
            if (got < 0) {
                Record("read " + std::to_string(got));
                break;
            }
            if (got == 0) {
                Record("content " + std::to_string(total) + " " + std::to_string(hash));
                break;
            }
            for (int64_t i = 0; i < got; ++i)
                hash = (hash ^ uint8_t(buffer[size_t(i)])) * 1099511628211ull;
            total += got;
        }

        if (info.seek_fn) {
            const int64_t middle = size > 0 ? size / 2 : 0;
            const int64_t position = info.seek_fn(info.cookie, middle);
            std::string line = "seek " + std::to_string(middle) + " " + std::to_string(position);
            if (position >= 0) {
                char bytes[8] = {};
                const int64_t got = info.read_fn(info.cookie, bytes, sizeof bytes);
                line += " read " + std::to_string(got);
                for (int64_t i = 0; i < got; ++i) {
                    char hex[4];
                    std::snprintf(hex, sizeof hex, " %02x", unsigned(uint8_t(bytes[i])));
                    line += hex;
                }
            }
            Record(line);
        }
        info.close_fn(info.cookie);
        Record("closed");
    }

    const std::string start = Option(player, "start");
    const std::wstring frame = Env(L"KAVRO_STANDIN_FRAME");
    if (opened == 0 && !frame.empty() && FrameWanted(start)) {
        const std::wstring target = Wide(Option(player, "vo-image-outdir")) + L"\\00000001.jpg";
        Record(CopyFileW(frame.c_str(), target.c_str(), FALSE) ? "frame written" : "frame failed");
    }
    Post(player, MPV_EVENT_END_FILE);
}

} // namespace

mpv_handle *mpv_create()
{
    Record("create");
    return new mpv_handle;
}

int mpv_set_option_string(mpv_handle *player, const char *name, const char *value)
{
    Record(std::string("option ") + name + "=" + value);
    player->options.emplace_back(name, value);
    return 0;
}

int mpv_initialize(mpv_handle *player)
{
    Record("initialize");
    player->initialized = true;
    return 0;
}

// The incomplete build lacks this entry point, like a libmpv too old for the provider.
#ifndef KAVRO_STANDIN_INCOMPLETE
int mpv_stream_cb_add_ro(mpv_handle *player, const char *protocol, void *userData,
                         mpv_stream_cb_open_ro_fn open)
{
    Record(std::string("protocol ") + protocol);
    player->streamUserData = userData;
    player->open = open;
    return 0;
}
#endif

int mpv_command(mpv_handle *player, const char **args)
{
    std::string line = "command";
    for (const char **arg = args; *arg; ++arg)
        line += std::string(" ") + *arg;
    Record(line);
    if (!player->initialized || !player->open || std::string(args[0]) != "loadfile")
        return MPV_ERROR_INVALID_PARAMETER;
    player->worker = std::thread(Play, player);
    return 0;
}

mpv_event *mpv_wait_event(mpv_handle *player, double timeout)
{
    std::unique_lock lock(player->mutex);
    player->changed.wait_for(lock, std::chrono::duration<double>(timeout),
                             [&] { return !player->events.empty(); });
    player->current = mpv_event{};
    if (!player->events.empty()) {
        player->current.event_id = player->events.front();
        player->events.pop_front();
    }
    return &player->current;
}

void mpv_terminate_destroy(mpv_handle *player)
{
    if (player->worker.joinable())
        player->worker.join();
    Record("destroy");
    delete player;
}
