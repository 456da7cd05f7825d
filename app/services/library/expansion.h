#pragma once

// What a list of references opens as (the play queue's openAll): folders scanned, playlist files
// expanded, the playlists named inside them too, lone subtitle files set apart. Nothing of it ever
// hands a playlist file to the media engine as an item: the engine would expand it on its own, and a
// playlist that names itself would then be loaded again and again for ever.
//
// It reads the file system (folders, playlist files): callers run it on a worker unless
// needsReading() is false for every reference.

#include <QString>
#include <QStringList>

namespace library {

struct ExpansionLimits
{
    // Entries one expansion yields at most; the rest is left out, with a notice.
    qsizetype maxEntries = 100'000;
    // Playlists inside playlists, at most this deep.
    int maxDepth = 16;
};

struct Expansion
{
    enum class Skip {
        TooLong,  // beyond what can name a file or a link
        NotAFile, // a FIFO, a device, a socket: never read, never handed to the engine
    };

    QStringList media;     // in the order of the references
    QStringList subtitles; // subtitle files named on their own (a playlist's entries are media)
    bool capped = false;   // media stopped at maxEntries
    // The references left out (loops aside, which are dropped without a word): how many, the
    // first's name as shown and why.
    qsizetype skipped = 0;
    QString firstSkippedName;
    Skip firstSkipReason = Skip::TooLong;

    // The notice for what was left out, in the interface language; empty when nothing was.
    QString notice(const ExpansionLimits &limits = {}) const;
};

// Whether expanding the reference reads the file system beyond a look at its type: a folder or a
// playlist file.
bool needsReading(const QString &ref);

// Every reference in order: a folder gives its media (mediaInFolder), a playlist file its entries,
// each expanded the same way (folders and playlists inside it; a playlist already being expanded
// above it, or too deep, is dropped), a lone subtitle file goes to subtitles, a link or any other
// path to media (even one that does not exist: the player reports it). References that cannot name
// anything and local entries that are neither folders nor regular files are left out and counted.
Expansion expand(const QStringList &refs, const ExpansionLimits &limits = {});

} // namespace library
