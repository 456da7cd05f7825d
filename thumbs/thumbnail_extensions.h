/*
 * Holds a fixed, alphabetically sorted table of wide-string file extensions, with its length
 * checked at compile time.
 */
#pragma once

// The video file types whose thumbnails the provider draws, lower case without the dot.
inline constexpr const wchar_t *kThumbnailExtensions[] = {
    L"264",  L"265",  L"3g2",  L"3gp",   L"3gp2", L"3gpp",   L"amv", L"asf", L"av1", L"avc",  L"avi",
    L"bdmv", L"bik",  L"dif",  L"divx",  L"dv",   L"dvr-ms", L"evo", L"f4p", L"f4v", L"flc",  L"fli",
    L"flv",  L"gxf",  L"h264", L"h265",  L"hevc", L"ifo",    L"ivf", L"m1v", L"m2p", L"m2t",  L"m2ts",
    L"m2v",  L"m4v",  L"mjp",  L"mjpeg", L"mjpg", L"mk3d",   L"mkv", L"mng", L"mod", L"mov",  L"mp2v",
    L"mp4",  L"mpe",  L"mpeg", L"mpg",   L"mpls", L"mpv",    L"mts", L"mxf", L"nsv", L"nut",  L"nuv",
    L"obu",  L"ogm",  L"ogv",  L"ogx",   L"ps",   L"pva",    L"qt",  L"rec", L"rm",  L"rmvb", L"roq",
    L"rv",   L"smk",  L"str",  L"swf",   L"thp",  L"tivo",   L"tod", L"tp",  L"trp", L"ts",   L"vc1",
    L"vid",  L"viv",  L"vivo", L"vob",   L"vp6",  L"vp7",    L"vp8", L"vp9", L"vro", L"webm", L"wmv",
    L"wtv",  L"xesc", L"xvid", L"y4m",   L"yuv",
};
// Bytes of the array divided by bytes of one pointer give the number of entries, so adding or
// dropping one needs the 93 changed too. A forgotten comma joins two neighbours into one string
// and stops the build with 92.
static_assert(sizeof(kThumbnailExtensions) / sizeof(kThumbnailExtensions[0]) == 93);
