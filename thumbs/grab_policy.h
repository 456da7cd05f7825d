#pragma once

// The engine-facing half of a thumbnail of kavro_thumbs.dll (Windows): the libmpv options of one
// run, the "kvstream" protocol through which libmpv reads the media from our own reader, one run
// bounded in time, the two-run policy and the size rule of the finished picture. kavro-thumbnailer
// (Linux) takes its frame from the FFmpeg libraries but follows the same starts, bound and size rule.
// Plain C++ with no platform header, so the real libmpv on Linux exercises exactly the code the
// provider runs inside Explorer.

#include "media_reader.h"
#include "picture_size.h"

#include <mpv/client.h>
#include <mpv/stream_cb.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The seven libmpv entry points a grab uses. The DLL resolves them from libmpv-2.dll at run time,
// the Linux thumbnailer takes them from the linked library.
struct MpvApi
{
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_set_option_string) setOptionString = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_command) command = nullptr;
    decltype(&::mpv_wait_event) waitEvent = nullptr;
    decltype(&::mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&::mpv_stream_cb_add_ro) streamCbAddRo = nullptr;

    bool Complete() const;
};

// Where a run happens: the clock that bounds it and the check for the frame it should leave.
class GrabHost
{
public:
    virtual ~GrabHost() = default;
    // Milliseconds from any fixed origin; may wrap around like GetTickCount.
    virtual uint32_t TickCount() = 0;
    // The first frame of the run exists in the work folder and is not empty.
    virtual bool FrameWritten() = 0;
};

inline constexpr const char *kStreamProtocol = "kvstream";
inline constexpr const char *kStreamUrl = "kvstream://video";
// libmpv's image output names the first frame it writes like this.
inline constexpr const char *kFrameFileName = "00000001.jpg";
// First a frame a tenth into the media (past black openings and titles); when that gives nothing
// (a clip too short for the seek), the very first frame.
inline constexpr const char *kFirstStart = "10%";
inline constexpr const char *kRetryStart = "0";
inline constexpr double kEventWaitSeconds = 1.0;
inline constexpr uint32_t kRunBudgetMs = 20000;
inline constexpr int64_t kReadFailed = -1;

using MpvOptions = std::vector<std::pair<std::string, std::string>>;

// The options of one run, in the order they are set. logFile empty: no logging.
MpvOptions GrabOptions(std::string_view start, const std::string &workFolderUtf8,
                       const std::string &logFileUtf8);

// The kvstream callbacks; user data and cookie are the MediaReader.
int OpenCallback(void *userData, char *uri, mpv_stream_cb_info *info);
int64_t ReadCallback(void *cookie, char *buffer, uint64_t count);
int64_t SeekCallback(void *cookie, int64_t offset);
int64_t SizeCallback(void *cookie);
void CloseCallback(void *cookie);

// One libmpv run at the given start position; true when it left a non-empty first frame.
bool GrabFrame(const MpvApi &api, MediaReader &reader, GrabHost &host, std::string_view start,
               const std::string &workFolderUtf8, const std::string &logFileUtf8);

// The run at "10%", then, when it left no frame, the run at "0".
bool GrabThumbnailFrame(const MpvApi &api, MediaReader &reader, GrabHost &host,
                        const std::string &workFolderUtf8, const std::string &logFileUtf8);
