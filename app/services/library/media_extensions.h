#pragma once

// The media extension lists, lower case and without the dot, in one place: the application's media
// kinds (library), the thumbnail provider and thumbnailer, and the desktop file associations all
// read them from here. No Qt, so the Windows pieces built without it use the same lists.

#include <array>
#include <string_view>

namespace media {

// The four media kinds. The subtitle and playlist lists keep their order: the open dialogs show
// them that way. "mod" is both video and audio.
inline constexpr std::array<std::string_view, 93> kVideoExtensions = {
    "264",   "265",  "3g2",  "3gp", "3gp2",   "3gpp", "amv",  "asf",  "av1",  "avc", "avi",  "bdmv",
    "bik",   "dif",  "divx", "dv",  "dvr-ms", "evo",  "f4p",  "f4v",  "flc",  "fli", "flv",  "gxf",
    "h264",  "h265", "hevc", "ifo", "ivf",    "m1v",  "m2p",  "m2t",  "m2ts", "m2v", "m4v",  "mjp",
    "mjpeg", "mjpg", "mk3d", "mkv", "mng",    "mod",  "mov",  "mp2v", "mp4",  "mpe", "mpeg", "mpg",
    "mpls",  "mpv",  "mts",  "mxf", "nsv",    "nut",  "nuv",  "obu",  "ogm",  "ogv", "ogx",  "ps",
    "pva",   "qt",   "rec",  "rm",  "rmvb",   "roq",  "rv",   "smk",  "str",  "swf", "thp",  "tivo",
    "tod",   "tp",   "trp",  "ts",  "vc1",    "vid",  "viv",  "vivo", "vob",  "vp6", "vp7",  "vp8",
    "vp9",   "vro",  "webm", "wmv", "wtv",    "xesc", "xvid", "y4m",  "yuv",
};

inline constexpr std::array<std::string_view, 97> kAudioExtensions = {
    "3ga",   "669",  "8svx", "a52",  "aa",   "aa3",   "aac",    "aax",   "ac3",   "act",  "adts",
    "adx",   "aif",  "aifc", "aiff", "alac", "amr",   "ape",    "ast",   "at3",   "au",   "awb",
    "brstm", "bwf",  "caf",  "dff",  "dsd",  "dsf",   "dts",    "dtshd", "dtsma", "eac3", "ec3",
    "fla",   "flac", "gsm",  "hca",  "iff",  "ircam", "it",     "kar",   "m4a",   "m4b",  "m4p",
    "m4r",   "mac",  "mid",  "midi", "mka",  "mlp",   "mod",    "mp+",   "mp1",   "mp2",  "mp3",
    "mpa",   "mpc",  "mpga", "mpp",  "mtm",  "ofr",   "ofs",    "oga",   "ogg",   "oma",  "opus",
    "pcm",   "qcp",  "ra",   "ram",  "raw",  "rf64",  "rmi",    "s3m",   "sacd",  "sd2",  "sf",
    "shn",   "sln",  "snd",  "spx",  "tak",  "thd",   "truehd", "tta",   "umx",   "voc",  "vox",
    "vqf",   "w64",  "wav",  "wave", "weba", "wma",   "wv",     "wvc",   "xm",
};

inline constexpr std::array<std::string_view, 14> kSubtitleExtensions = {
    "srt", "ass", "ssa", "vtt", "sub", "idx", "sup", "smi", "sami", "ttml", "dfxp", "lrc", "mpl", "txt",
};

inline constexpr std::array<std::string_view, 7> kPlaylistExtensions = {
    "m3u", "m3u8", "pls", "xspf", "cue", "asx", "wpl",
};

// The types the program offers itself for in the desktop (Explorer's open-with lists and verbs, the
// Linux desktop entry), in registration order: 61 video and 76 audio types, then every playlist
// type. A list of its own, not the media kinds: rarely used or ambiguous types are left out.
inline constexpr std::array<std::string_view, 144> kAssociatedExtensions = {
    "3g2",   "3gp",  "3gp2", "3gpp", "amv",    "asf",   "avi",   "divx", "dv",   "evo",  "f4p",  "f4v",
    "flc",   "fli",  "flv",  "gxf",  "m1v",    "m2p",   "m2t",   "m2ts", "m2v",  "m4v",  "mjp",  "mjpeg",
    "mjpg",  "mk3d", "mkv",  "mng",  "mov",    "mp2v",  "mp4",   "mpe",  "mpeg", "mpg",  "mpv",  "mts",
    "mxf",   "nsv",  "nut",  "nuv",  "ogm",    "ogv",   "ogx",   "pva",  "qt",   "rm",   "rmvb", "rv",
    "tod",   "tp",   "trp",  "viv",  "vivo",   "vob",   "vp6",   "vp7",  "vro",  "webm", "wmv",  "wtv",
    "xvid",  "3ga",  "669",  "8svx", "a52",    "aa3",   "aac",   "ac3",  "adts", "aif",  "aifc", "aiff",
    "alac",  "amr",  "ape",  "at3",  "awb",    "brstm", "bwf",   "caf",  "dff",  "dsf",  "dts",  "dtshd",
    "dtsma", "eac3", "ec3",  "fla",  "flac",   "gsm",   "ircam", "kar",  "m4a",  "m4b",  "m4p",  "m4r",
    "mid",   "midi", "mka",  "mlp",  "mp1",    "mp2",   "mp3",   "mpa",  "mpc",  "mpga", "mpp",  "mtm",
    "ofr",   "ofs",  "oga",  "ogg",  "oma",    "opus",  "qcp",   "ra",   "ram",  "rf64", "rmi",  "s3m",
    "shn",   "spx",  "tak",  "thd",  "truehd", "tta",   "umx",   "voc",  "vqf",  "w64",  "wav",  "wave",
    "weba",  "wma",  "wv",   "wvc",  "xm",     "m3u",   "m3u8",  "pls",  "xspf", "cue",  "asx",  "wpl",
};

namespace detail {
constexpr bool contains(const auto &list, std::string_view ext)
{
    for (std::string_view e : list)
        if (e == ext)
            return true;
    return false;
}
constexpr bool associatedAreMedia()
{
    for (std::string_view e : kAssociatedExtensions)
        if (!contains(kVideoExtensions, e) && !contains(kAudioExtensions, e) &&
            !contains(kPlaylistExtensions, e))
            return false;
    return true;
}
} // namespace detail

static_assert(detail::associatedAreMedia(), "every associated type is a media or playlist type");

} // namespace media
