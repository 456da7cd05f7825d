// The shell's rules that need no window: drops, the link dialog's text, the playlist notices.
#include "language_guard.h"
#include "shell_state.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// dropAction() takes the paths, the media state and Shift as plain arguments, so the table needs
// no shell object. The same "/m/a.srt" gives LoadSubtitle with media and Open without it.
TEST(ShellRules, ALoneSubtitleDroppedWhilePlayingLoadsItAndEverythingElseOpens)
{
    using A = ShellState::DropAction;
    struct Case
    {
        const char *what;
        QStringList paths;
        bool hasMedia;
        bool shift;
        A expected;
    };
    // A lone subtitle wins over Shift: the second row holds Shift and still loads it, which also
    // shows that the extension is matched whatever its case.
    const Case cases[] = {
        {"one subtitle while playing", {u"/m/a.srt"_s}, true, false, A::LoadSubtitle},
        {"one subtitle with Shift while playing", {u"/m/a.ASS"_s}, true, true, A::LoadSubtitle},
        {"two subtitles while playing", {u"/m/a.srt"_s, u"/m/b.srt"_s}, true, false, A::Open},
        {"one subtitle on the home screen", {u"/m/a.srt"_s}, false, false, A::Open},
        {"one video while playing", {u"/m/a.mkv"_s}, true, false, A::Open},
        {"files with Shift while playing", {u"/m/a.mkv"_s, u"/m/b.mkv"_s}, true, true, A::Append},
        // Appending needs a queue: the controller opens them as a new one.
        {"files with Shift on the home screen", {u"/m/a.mkv"_s}, false, true, A::Append},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShellState::dropAction(c.paths, c.hasMedia, c.shift), c.expected) << c.what;
}

TEST(ShellRules, LinkDialogStartsWithTheClipboardOnlyWhenItHoldsALink)
{
    // The text around the link is trimmed, the line break included; without that, text copied with
    // its line end would not match.
    EXPECT_EQ(OpenCommands::linkFromClipboard(u"  https://example.org/a.mp4\n"_s),
              u"https://example.org/a.mp4"_s);
    // The scheme is recognised in capitals, and the link comes back as it was written, not
    // lowercased.
    EXPECT_EQ(OpenCommands::linkFromClipboard(u"RTSP://cam.local/stream"_s), u"RTSP://cam.local/stream"_s);
    EXPECT_EQ(OpenCommands::linkFromClipboard(u"some words"_s), QString());
    // An address without a scheme is refused here, although linkToPlay() accepts the same text
    // once a user has typed it.
    EXPECT_EQ(OpenCommands::linkFromClipboard(u"example.org/a.mp4"_s), QString());
    EXPECT_EQ(OpenCommands::linkFromClipboard(QString()), QString());
}

TEST(ShellRules, TypedTextWithoutSchemeGetsHttpsAndBlankTextPlaysNothing)
{
    EXPECT_EQ(OpenCommands::linkToPlay(u"example.org/video.mp4"_s), u"https://example.org/video.mp4"_s);
    // A scheme already there is kept: http stays http, and only the blanks around the link go.
    EXPECT_EQ(OpenCommands::linkToPlay(u"  http://a/b.m3u8 "_s), u"http://a/b.m3u8"_s);
    EXPECT_EQ(OpenCommands::linkToPlay(u"rtsp://cam/1"_s), u"rtsp://cam/1"_s);
    EXPECT_EQ(OpenCommands::linkToPlay(u"   "_s), QString());
    EXPECT_EQ(OpenCommands::linkToPlay(QString()), QString());
}

TEST(ShellRules, PlaylistNoticesInBothLanguages)
{
    {
        // The inner block ends the French guard's life before the English one is made, so the two
        // do not overlap.
        LanguageGuard lang(u"fr"_s);
        EXPECT_EQ(OpenCommands::playlistSavedText(u"Soirée"_s, true), u"Liste « Soirée » créée"_s);
        EXPECT_EQ(OpenCommands::playlistSavedText(u"Soirée"_s, false), u"Liste « Soirée » enregistrée"_s);
    }
    LanguageGuard lang(u"en"_s);
    EXPECT_EQ(OpenCommands::playlistSavedText(u"Party"_s, true), u"Playlist \"Party\" created"_s);
    EXPECT_EQ(OpenCommands::playlistSavedText(u"Party"_s, false), u"Playlist \"Party\" saved"_s);
}

TEST(ShellRules, OpenDialogsOfferMediaThenAllFilesAndSubtitlesAlone)
{
    LanguageGuard lang(u"en"_s);
    const auto media = OpenCommands::mediaFileGroups();
    // An assertion rather than an expectation, because the lines below index both groups.
    ASSERT_EQ(media.size(), 2);
    EXPECT_EQ(media[0].label, u"Videos and music"_s);
    EXPECT_TRUE(media[0].extensions.contains(u"mkv"_s));
    EXPECT_TRUE(media[0].extensions.contains(u"flac"_s));
    EXPECT_TRUE(media[0].extensions.contains(u"m3u8"_s));
    EXPECT_FALSE(media[0].extensions.contains(u"srt"_s));
    // indexOf() gives -1 for a missing entry, which would pass as "earlier"; the contains() checks
    // above rule that out. The order tested is video, music, then playlists.
    EXPECT_LT(media[0].extensions.indexOf(u"mkv"_s), media[0].extensions.indexOf(u"flac"_s));
    EXPECT_LT(media[0].extensions.indexOf(u"flac"_s), media[0].extensions.indexOf(u"m3u8"_s));
    EXPECT_EQ(media[1].label, u"All files"_s);
    // "All files" carries an empty extension list instead of a wildcard.
    EXPECT_TRUE(media[1].extensions.isEmpty());

    const auto subs = OpenCommands::subtitleGroups();
    ASSERT_EQ(subs.size(), 1);
    EXPECT_EQ(subs[0].label, u"Subtitles"_s);
    EXPECT_TRUE(subs[0].extensions.contains(u"srt"_s));
    EXPECT_FALSE(subs[0].extensions.contains(u"mkv"_s));
}
