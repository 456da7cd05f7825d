/*
 * Runs libmpv to write one video frame as a JPEG into a work folder, with the media supplied
 * through stream callbacks over a MediaReader. GrabThumbnailFrame makes one run and, if that
 * leaves no frame, a second one from another start. Each run has a player of its own, but both
 * share the reader and the host, and success is judged by the file left behind, not by libmpv's
 * events.
 */
#include "grab_policy.h"

#include <algorithm>
#include <cmath>

// GrabFrame calls each of these pointers without checking it, so a table must be complete before a
// grab.
bool MpvApi::Complete() const
{
    return create && setOptionString && initialize && command && waitEvent && terminateDestroy &&
           streamCbAddRo;
}

MpvOptions GrabOptions(std::string_view start, const std::string &workFolderUtf8,
                       const std::string &logFileUtf8)
{
    // No configuration, scripts, terminal, audio, subtitles or hardware decoding: one precise frame
    // written as a JPEG, as fast as the engine can.
    MpvOptions options{
        {"config", "no"},
        {"terminal", "no"},
        {"msg-level", "all=no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"osc", "no"},
        {"input-default-bindings", "no"},
        {"audio", "no"},
        {"aid", "no"},
        {"sid", "no"},
        {"hwdec", "no"},
        {"vo", "image"},
        {"vo-image-format", "jpg"},
        {"vo-image-jpeg-quality", "92"},
        {"frames", "1"},
        {"hr-seek", "yes"},
        {"start", std::string(start)},
        {"keep-open", "no"},
        {"vo-image-outdir", workFolderUtf8},
    };
    // Options are set in list order, so this later msg-level replaces the silent one above.
    if (!logFileUtf8.empty()) {
        options.emplace_back("log-file", logFileUtf8);
        options.emplace_back("msg-level", "all=v");
    }
    return options;
}

int OpenCallback(void *userData, char *, mpv_stream_cb_info *info)
{
    // The position is left alone: libmpv seeks a seekable stream to its start before reading it,
    // which also rewinds what the run before read.
    info->cookie = userData;
    info->read_fn = ReadCallback;
    info->seek_fn = SeekCallback;
    info->size_fn = SizeCallback;
    info->close_fn = CloseCallback;
    return 0;
}

int64_t ReadCallback(void *cookie, char *buffer, uint64_t count)
{
    // The reader counts in 32 bits: a request for 3,000,000,000 bytes is cut to 2,147,483,647. A
    // short read is allowed, and libmpv asks again for the rest.
    const auto wanted = uint32_t(std::min<uint64_t>(count, 2147483647u));
    uint32_t got = 0;
    if (!static_cast<MediaReader *>(cookie)->Read(buffer, wanted, &got))
        return kReadFailed;
    // 0 tells libmpv that the media has ended.
    return int64_t(got);
}

int64_t SeekCallback(void *cookie, int64_t offset)
{
    uint64_t position = 0;
    if (!static_cast<MediaReader *>(cookie)->Seek(offset, &position))
        return MPV_ERROR_GENERIC;
    return int64_t(position);
}

int64_t SizeCallback(void *cookie)
{
    uint64_t size = 0;
    if (!static_cast<MediaReader *>(cookie)->Size(&size))
        return MPV_ERROR_UNSUPPORTED;
    return int64_t(size);
}

void CloseCallback(void *)
{
    // The reader belongs to the caller of the grab.
}

bool GrabFrame(const MpvApi &api, MediaReader &reader, GrabHost &host, std::string_view start,
               const std::string &workFolderUtf8, const std::string &logFileUtf8)
{
    mpv_handle *player = api.create();
    if (!player)
        return false;
    // Set before initialize, because some options, config among them, have no effect after it.
    for (const auto &[name, value] : GrabOptions(start, workFolderUtf8, logFileUtf8))
        api.setOptionString(player, name.c_str(), value.c_str());

    const char *load[] = {"loadfile", kStreamUrl, nullptr};
    // The protocol must be registered before loadfile names a URL of it. A failing step skips the
    // wait but still reaches terminateDestroy.
    if (api.initialize(player) >= 0 &&
        api.streamCbAddRo(player, kStreamProtocol, &reader, OpenCallback) >= 0 &&
        api.command(player, load) >= 0) {
        const uint32_t started = host.TickCount();
        for (;;) {
            // Returns after at most a second even without an event, so the time budget is checked
            // regularly; a stalled run overshoots it by about a second at most.
            const mpv_event *event = api.waitEvent(player, kEventWaitSeconds);
            if (event && (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_SHUTDOWN))
                break;
            // Unsigned difference: right across a wrap of the tick counter.
            if (uint32_t(host.TickCount() - started) >= kRunBudgetMs)
                break;
        }
    }
    // Returns once the player is gone, so the reader is no longer in use and the frame is looked
    // for only after writing has stopped.
    api.terminateDestroy(player);
    return host.FrameWritten();
}

bool GrabThumbnailFrame(const MpvApi &api, MediaReader &reader, GrabHost &host,
                        const std::string &workFolderUtf8, const std::string &logFileUtf8)
{
    // The second run gets a full time budget of its own.
    return GrabFrame(api, reader, host, kFirstStart, workFolderUtf8, logFileUtf8) ||
           GrabFrame(api, reader, host, kRetryStart, workFolderUtf8, logFileUtf8);
}
