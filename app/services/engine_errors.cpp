/*
 * Sorts playback failures into a few kinds and gives each a text in French or English. Log lines
 * go through classify(), which filters by module, then by the start of the line, and only then
 * picks a kind; the code of an item's end goes through fromEndCode(). Both yield a Kind for
 * userText(), and no state is kept between calls.
 */
#include "engine_errors.h"

#include "settings.h"

#include <mpv/client.h>

namespace engineerrors {

namespace {

bool contains(QByteArrayView text, QByteArrayView part)
{
    return text.indexOf(part) >= 0;
}

} // namespace

Kind classify(QByteArrayView module, QByteArrayView text)
{
    const bool network = module == "ffmpeg" && text.startsWith("tcp:");
    // The modules whose lines concern the item itself; ffmpeg counts only for lines that start
    // with "tcp:".
    const bool item =
        module == "file" || module == "stream" || module == "cplayer" || module == "vd" || module == "ad";
    if (!network && !item)
        return Kind::None;
    // Advice for libmpv's own command line ("You can force it with '--force-seekable=yes'."), and a
    // seek the stream refused: playback goes on. Told by how the line starts, never by what it
    // holds further on: a file name may hold anything.
    for (const char *start : {"You can", "Use --", "Try --", "Consider ", "Cannot seek"}) {
        if (text.startsWith(start))
            return Kind::None;
    }
    if (network)
        return Kind::Network;
    if (module == "vd" || module == "ad")
        return Kind::Decoding;
    // Tested before the module check below, which would turn the same text from "file" or "stream"
    // into CannotOpen.
    if (contains(text, "Failed to recognize file format"))
        return Kind::UnknownFormat;
    // "file" and "stream" need no particular wording, but "cplayer" does: its "Failed to open x"
    // gives CannotOpen, any other remaining line Other.
    if (module == "file" || module == "stream" || text.startsWith("Failed to open") ||
        text.startsWith("Cannot open"))
        return Kind::CannotOpen;
    return Kind::Other;
}

Kind fromEndCode(int mpvError)
{
    switch (mpvError) {
    case MPV_ERROR_UNKNOWN_FORMAT:
        return Kind::UnknownFormat;
    case MPV_ERROR_LOADING_FAILED:
    case MPV_ERROR_NOTHING_TO_PLAY:
        return Kind::CannotOpen;
    // Codes not listed give Other, never None, so a failed end still has a text to show.
    default:
        return Kind::Other;
    }
}

QString userText(Kind kind)
{
    using i18n::tr;
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::Other:
        return tr(QStringLiteral("Impossible de lire ce fichier"),
                  QStringLiteral("This file cannot be played"));
    case Kind::CannotOpen:
        return tr(QStringLiteral("Impossible d'ouvrir ce fichier"),
                  QStringLiteral("This file cannot be opened"));
    case Kind::Decoding:
        return tr(QStringLiteral("Image ou son illisible"),
                  QStringLiteral("The picture or the sound cannot be decoded"));
    case Kind::UnknownFormat:
        return tr(QStringLiteral("Format non reconnu"), QStringLiteral("Unknown format"));
    case Kind::Network:
        return tr(QStringLiteral("Serveur injoignable"), QStringLiteral("The server cannot be reached"));
    case Kind::Playlist:
        return tr(QStringLiteral("C'est une liste de lecture, pas un média"),
                  QStringLiteral("This is a playlist, not a media file"));
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new kind lacks a text.
    return {};
}

} // namespace engineerrors
