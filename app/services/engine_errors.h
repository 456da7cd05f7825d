#pragma once

// What libmpv's error lines mean for the user. libmpv writes for the users of its own command line:
// file names, URLs, protocol names and advice about its options ("You can force it with
// '--force-seekable=yes'."), some of it about things that do not stop the item at all (a refused
// seek). The player reports the kind of failure, in the user's words, and nothing for the rest.

#include <QByteArrayView>
#include <QString>

namespace engineerrors {

// From the least to the most telling: a line of a more telling kind replaces what an item reported.
enum class Kind {
    None,          // not a failure of the item: advice about options, a seek the stream refused
    Other,         // the item cannot be played, for a reason libmpv alone understands
    CannotOpen,    // missing, no access, no such protocol
    Decoding,      // the picture or the sound cannot be decoded
    UnknownFormat, // not a media format libmpv knows
    Network,       // the server cannot be reached
    Playlist,      // a playlist where an item was expected (the player's own finding)
};

// The kind of one error line of a libmpv module. Only the modules that speak of the item count
// (file, stream, cplayer, vd, ad, and ffmpeg's tcp protocol); anything else is None.
Kind classify(QByteArrayView module, QByteArrayView text);

// The kind of a failed item's end (an mpv_error code of its end-file event).
Kind fromEndCode(int mpvError);

// The user's text for a kind, in the interface language; empty for None.
QString userText(Kind kind);

} // namespace engineerrors
