// The control bar's and the seek bar's pure rules: track menus, speed menu, icons and tooltips by
// state, the time text, and the seek bar's fractions, bubble and seek targets.
#include "control_bar_rules.h"
#include "language_guard.h"
#include "seek_bar_rules.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Checks the functions that turn plain values into menu entries, texts, icon names and drawing
// positions, with no player and no window. The menu functions return lists of maps, which labels
// and ticked reduce to plain strings so that a whole menu can be compared at once, and track
// builds the maps given to them. For the seek bar, layout takes one Input with times in
// milliseconds, a width and the pointer's state, and returns all that is to be drawn. Tests that
// compare translated words keep a LanguageGuard alive while they ask for them.
QVariantMap track(const QString &id, const QString &title = {}, const QString &lang = {},
                  bool external = false)
{
    // The audio tests use these maps too, so what they expect must hold although the type says
    // "sub".
    return {{u"id"_s, id},
            {u"type"_s, u"sub"_s},
            {u"title"_s, title},
            {u"lang"_s, lang},
            {u"external"_s, external}};
}

// An entry without a label gives an empty string instead of being skipped, so it shows up as a
// difference and the positions stay right.
QStringList labels(const QVariantList &entries)
{
    QStringList out;
    for (const QVariant &e : entries)
        out << e.toMap().value(u"label"_s).toString();
    return out;
}

// Returns the values of all ticked entries, so a menu that ticks two at once fails against a list
// of one.
QStringList ticked(const QVariantList &entries)
{
    QStringList out;
    for (const QVariant &e : entries) {
        if (e.toMap().value(u"ticked"_s).toBool())
            out << e.toMap().value(u"value"_s).toString();
    }
    return out;
}

} // namespace

TEST(ControlBarRules, TrackLabelsFromTitleLanguageOrPosition)
{
    // n is the track's number counted from 1, and it is used when both title and language are
    // empty. Long texts are shortened in the middle: a title of 50'000 characters keeps 100 + the
    // ellipsis + 99, 200 in all, and a language of 5'000 keeps 8 + the ellipsis + 7, 16 in all.
    struct Case
    {
        const char *name;
        QString title, lang;
        int n;
        QString en, fr;
    } cases[] = {
        {"title only", u"Commentary"_s, {}, 2, u"Commentary"_s, u"Commentary"_s},
        {"language only", {}, u"fre"_s, 1, u"FRE"_s, u"FRE"_s},
        {"both", u"Director"_s, u"eng"_s, 3, u"Director · ENG"_s, u"Director · ENG"_s},
        {"neither", {}, {}, 2, u"Track 2"_s, u"Piste 2"_s},
        // A file may name its tracks with anything, at any length.
        {"huge title and language", QString(50'000, u't'), QString(5'000, u'l'), 1,
         QString(100, u't') + QChar(0x2026) + QString(99, u't') + u" · LLLLLLLL\u2026LLLLLLL"_s,
         QString(100, u't') + QChar(0x2026) + QString(99, u't') + u" · LLLLLLLL\u2026LLLLLLL"_s},
    };
    for (const Case &c : cases) {
        // Adds the row's name to every failure reported until the end of this turn of the loop.
        SCOPED_TRACE(c.name);
        {
            LanguageGuard en(u"en"_s);
            EXPECT_EQ(controlbar::trackLabel(c.title, c.lang, c.n), c.en);
        }
        LanguageGuard fr(u"fr"_s);
        EXPECT_EQ(controlbar::trackLabel(c.title, c.lang, c.n), c.fr);
    }
}

TEST(ControlBarRules, SubtitleMenuKeepsRealTracksNumberedInTheirOrderAndTicksTheSelection)
{
    LanguageGuard en(u"en"_s);
    // The entries "auto" and "no" stand between the real tracks on purpose. Numbering by place in
    // the list would call the untitled track 4, while as the second real one it must be "Track 2".
    const QVariantList tracks{track(u"auto"_s), track(u"1"_s, {}, u"fre"_s), track(u"no"_s), track(u"2"_s),
                              track(u"3"_s, u"Signs"_s, {}, true)};
    // A track is ticked when both id and external flag match. In the last row the flag differs, so
    // nothing is ticked, yet subtitles count as on because subtitlesOn looks at the selection
    // alone and not at the list.
    struct Case
    {
        const char *name;
        QVariantMap selected;
        QStringList ticked;
        bool on;
    } cases[] = {
        {"auto selection is off", track(u"auto"_s), {u"no"_s}, false},
        {"no selection is off", track(u"no"_s), {u"no"_s}, false},
        {"embedded track", track(u"1"_s, {}, u"fre"_s), {u"1"_s}, true},
        // The engine's report may lack the title the list has: same id and same external flag tick it.
        {"external by id and flag", track(u"3"_s, {}, {}, true), {u"3"_s}, true},
        {"same id, other flag", track(u"3"_s, {}, {}, false), {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantList entries = controlbar::subtitleEntries(tracks, c.selected);
        // Off, the real tracks numbered 1..3 (the untitled one is the second), then the file entry.
        EXPECT_EQ(labels(entries),
                  (QStringList{u"Off"_s, u"FRE"_s, u"Track 2"_s, u"Signs"_s, u"Add a subtitle file…"_s}));
        // With "auto" selected it is the "no" entry that is ticked, since an automatic choice is
        // shown as off.
        EXPECT_EQ(ticked(entries), c.ticked);
        EXPECT_EQ(controlbar::subtitlesOn(c.selected), c.on);
        // The first and last entries carry fixed words as values instead of track ids, so whoever
        // handles a choice must test for them before using the value as an id.
        EXPECT_EQ(entries.first().toMap().value(u"value"_s).toString(), controlbar::subtitlesOff);
        EXPECT_EQ(entries.last().toMap().value(u"value"_s).toString(), controlbar::subtitleFile);
        EXPECT_EQ(entries.last().toMap().value(u"icon"_s).toString(), u"add"_s);
    }
    // Made while the English guard is still alive. Locals end in reverse order, so this one goes
    // first.
    LanguageGuard fr(u"fr"_s);
    // Without tracks the menu is not empty: switching off and adding a file remain.
    const QVariantList entries = controlbar::subtitleEntries({}, track(u"no"_s));
    EXPECT_EQ(labels(entries), (QStringList{u"Désactivés"_s, u"Ajouter un fichier de sous-titres…"_s}));
}

TEST(ControlBarRules, AudioMenuOnlyWithTwoRealTracks)
{
    LanguageGuard en(u"en"_s);
    // Real tracks are counted, not entries: the third list below has three maps but one real
    // track, so the menu stays hidden.
    const QVariantMap a1 = track(u"1"_s), a2 = track(u"2"_s), autoTrack = track(u"auto"_s);
    EXPECT_FALSE(controlbar::audioMenuShown({}));
    EXPECT_FALSE(controlbar::audioMenuShown({a1}));
    EXPECT_FALSE(controlbar::audioMenuShown({a1, autoTrack, track(u"no"_s)}));
    EXPECT_TRUE(controlbar::audioMenuShown({a1, a2}));

    // "auto" is dropped before numbering, so the track after it is still "Track 1". There is no
    // entry for off, unlike in the subtitle menu.
    const QVariantList entries = controlbar::audioEntries({autoTrack, a1, a2}, track(u"2"_s));
    EXPECT_EQ(labels(entries), (QStringList{u"Track 1"_s, u"Track 2"_s}));
    EXPECT_EQ(ticked(entries), QStringList{u"2"_s});
    // An automatic selection ticks nothing here, because no entry stands for it.
    EXPECT_EQ(ticked(controlbar::audioEntries({a1, a2}, autoTrack)), QStringList());
}

TEST(ControlBarRules, SpeedMenuTicksTheExactRateAndNamesNormal)
{
    // The pill follows the language's decimal sign, "×1,5" in French, while the entry's value
    // keeps the point, "1.5". A rate that is not on the list, such as 1.1, is highlighted but
    // ticks nothing.
    struct Case
    {
        const char *name;
        QString lang;
        double rate;
        QString pill;
        bool highlighted;
        QStringList ticked;
    } cases[] = {
        {"normal, English", u"en"_s, 1.0, u"×1"_s, false, {u"1"_s}},
        {"quicker, French", u"fr"_s, 1.5, u"×1,5"_s, true, {u"1.5"_s}},
        {"three quarters", u"en"_s, 0.75, u"×0.75"_s, true, {u"0.75"_s}},
        {"off the list", u"en"_s, 1.1, u"×1.1"_s, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LanguageGuard lang(c.lang);
        EXPECT_EQ(controlbar::speedPillText(c.rate), c.pill);
        EXPECT_EQ(controlbar::speedHighlighted(c.rate), c.highlighted);
        EXPECT_EQ(ticked(controlbar::speedEntries(c.rate)), c.ticked);
    }
    LanguageGuard en(u"en"_s);
    EXPECT_EQ(labels(controlbar::speedEntries(1.0)),
              (QStringList{u"× 0.5"_s, u"× 0.75"_s, u"× 1  (normal)"_s, u"× 1.25"_s, u"× 1.5"_s, u"× 2"_s}));
    LanguageGuard fr(u"fr"_s);
    // Index 2 relies on the order checked just above, with the normal speed third.
    EXPECT_EQ(labels(controlbar::speedEntries(1.0))[2], u"× 1  (normale)"_s);
}

TEST(ControlBarRules, IconsAndTooltipsFollowTheState)
{
    LanguageGuard en(u"en"_s);
    // Only 0 counts as muted: 0.4 would round to 0 but still offers to mute. The icon changes at
    // exactly 50, and 49.9 is not rounded up to it.
    struct VolumeCase
    {
        double volume;
        const char *icon;
        QString tip;
    } volumes[] = {
        {0, "volumeOff", u"Unmute (M)"_s},   {0.4, "volumeDown", u"Mute (M)"_s},
        {49.9, "volumeDown", u"Mute (M)"_s}, {50, "volumeUp", u"Mute (M)"_s},
        {100, "volumeUp", u"Mute (M)"_s},
    };
    for (const VolumeCase &c : volumes) {
        SCOPED_TRACE(c.volume);
        EXPECT_EQ(controlbar::volumeIcon(c.volume), QString::fromLatin1(c.icon));
        EXPECT_EQ(controlbar::muteTip(c.volume), c.tip);
    }
    // Icon and tooltip name what a click will do, not the present state: while playing, the button
    // offers a pause.
    EXPECT_EQ(controlbar::playIcon(true), u"pause"_s);
    EXPECT_EQ(controlbar::playTip(true), u"Pause (Space)"_s);
    EXPECT_EQ(controlbar::playIcon(false), u"playArrow"_s);
    EXPECT_EQ(controlbar::playTip(false), u"Play (Space)"_s);
    // The three numbers are the picture modes, in the order fit, fill and stretch that the
    // tooltips below name.
    EXPECT_EQ((QStringList{controlbar::fitIcon(0), controlbar::fitIcon(1), controlbar::fitIcon(2)}),
              (QStringList{u"fitScreen"_s, u"cropFree"_s, u"aspectRatio"_s}));
    EXPECT_EQ(controlbar::fitTip(2), u"Picture: stretch (A)"_s);
    // The argument is the present state, so true gives the icon that leads out of full screen.
    EXPECT_EQ(controlbar::fullScreenIcon(true), u"fullscreenExit"_s);
    EXPECT_EQ(controlbar::fullScreenTip(false), u"Full screen (F)"_s);
    LanguageGuard fr(u"fr"_s);
    EXPECT_EQ(controlbar::fitTip(1), u"Image : remplir (A)"_s);
    EXPECT_EQ(controlbar::fullScreenTip(true), u"Quitter le plein écran (Échap)"_s);
    EXPECT_EQ(controlbar::muteTip(0), u"Rétablir le son (M)"_s);
    EXPECT_EQ(controlbar::playTip(false), u"Lecture (Espace)"_s);
}

TEST(ControlBarRules, TimeTextShowsThePositionAloneWithoutDuration)
{
    // Times are in milliseconds and cut to the whole second: 3'725'999 is 1 h 2 min 5.999 s and
    // shows 1:02:05, not 1:02:06. A duration of 0 means that it is not known, so no second part is
    // written.
    EXPECT_EQ(controlbar::timeText(65'000, 200'000), u"1:05  /  3:20"_s);
    EXPECT_EQ(controlbar::timeText(3'725'999, 7'200'000), u"1:02:05  /  2:00:00"_s);
    EXPECT_EQ(controlbar::timeText(9'000, 0), u"0:09"_s);
    EXPECT_EQ(controlbar::timeText(0, 0), u"0:00"_s);
}

// Previews are made of local files only: a link shows the time alone.
TEST(SeekBarRules, PreviewFileIsALocalPathOrFileLink)
{
    // A drive letter must not be taken for a scheme, and a file link has its escapes decoded, so
    // %20 becomes a space. A file link that names a server is refused like the other network
    // addresses, and an empty file means no preview.
    const struct
    {
        QString media, file;
    } cases[] = {
        {u"/videos/clip.mkv"_s, u"/videos/clip.mkv"_s},
        {u"C:/Vidéos/clip.mkv"_s, u"C:/Vidéos/clip.mkv"_s},
        {u"file:///videos/a%20b.mkv"_s, u"/videos/a b.mkv"_s},
        {u"file://server/share/clip.mkv"_s, {}},
        {u"https://example.com/clip.mp4"_s, {}},
        {u"smb://nas/clip.mkv"_s, {}},
        {{}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(seekbar::previewFile(c.media), c.file) << c.media.toStdString();
}

TEST(SeekBarRules, FractionsBubbleAndHandle)
{
    using seekbar::Input;
    // Each row is one Input and the whole Layout expected from it, so a change to one rule shows
    // at once where it touches another value.
    struct Case
    {
        const char *name;
        // Fields that a row does not name keep Input's defaults. Those that are named must follow
        // the order in which Input declares them, or the row does not compile.
        Input in;
        // Both are fractions of the duration held between 0 and 1: 7500 of 10000 gives 0.75, and
        // 12500 gives 1. During a drag, the drag's fraction replaces the reported position, so
        // 0.75 wins over 1000 of 10000.
        double played, loaded;
        // Hovering or dragging makes the bar active, while the handle needs just a duration. The
        // bubble also needs a place for the pointer: the drag to 1.6 gives none, so that row is
        // active without a bubble.
        bool active, handle, bubble;
        // The bubble's left edge in pixels. The default width is 60, so a pointer at 200 gives 200
        // - 30 = 170, and near the right end the edge is held at 400 - 60 = 340. On a bar of 40,
        // narrower than the bubble, it is 0.
        double bubbleX;
        // The time is taken from the pointer, not from where the bubble was held. At x 10 of 400
        // it is 250 ms although the bubble sits at 0, and x 480 is held to the full 10000.
        qint64 bubbleMs;
        // False in the two rows without a duration. There the position, the hover and the drag are
        // all ignored, since a fraction of 0 has no meaning.
        bool seekable;
    } cases[] = {
        {"idle, half played, loaded ahead",
         {.positionMs = 5000, .durationMs = 10000, .bufferedMs = 7500, .width = 400},
         0.5,
         0.75,
         false,
         true,
         false,
         0,
         0,
         true},
        {"buffered past the end stays at the end",
         {.positionMs = 0, .durationMs = 10000, .bufferedMs = 12500, .width = 400},
         0,
         1,
         false,
         true,
         false,
         0,
         0,
         true},
        {"position past the end is held",
         {.positionMs = 10400, .durationMs = 10000, .width = 400},
         1,
         0,
         false,
         true,
         false,
         0,
         0,
         true},
        {"hover in the middle centres the bubble",
         {.positionMs = 0, .durationMs = 10000, .width = 400, .hoverX = 200, .hovered = true},
         0,
         0,
         true,
         true,
         true,
         170,
         5000,
         true},
        {"hover at the left edge keeps the bubble inside",
         {.durationMs = 10000, .width = 400, .hoverX = 10, .hovered = true},
         0,
         0,
         true,
         true,
         true,
         0,
         250,
         true},
        {"hover at the right edge keeps the bubble inside",
         {.durationMs = 10000, .width = 400, .hoverX = 395, .hovered = true},
         0,
         0,
         true,
         true,
         true,
         340,
         9875,
         true},
        {"hover past the right end",
         {.durationMs = 10000, .width = 400, .hoverX = 480, .hovered = true},
         0,
         0,
         true,
         true,
         true,
         340,
         10000,
         true},
        {"a bubble with a picture, centred on the pointer",
         {.durationMs = 10000, .width = 400, .hoverX = 200, .hovered = true, .bubbleWidth = seekbar::previewBubbleWidth},
         0,
         0,
         true,
         true,
         true,
         116,
         5000,
         true},
        {"a wide bubble at the right edge stays inside",
         {.durationMs = 10000, .width = 400, .hoverX = 395, .hovered = true, .bubbleWidth = seekbar::previewBubbleWidth},
         0,
         0,
         true,
         true,
         true,
         232,
         9875,
         true},
        {"bar narrower than the bubble",
         {.durationMs = 10000, .width = 40, .hoverX = 30, .hovered = true},
         0,
         0,
         true,
         true,
         true,
         0,
         7500,
         true},
        {"drag wins over the reported position",
         {.positionMs = 1000, .durationMs = 10000, .width = 400, .hoverX = 300, .dragFraction = 0.75},
         0.75,
         0,
         true,
         true,
         true,
         270,
         7500,
         true},
        {"drag past the end is held",
         {.durationMs = 10000, .width = 400, .dragFraction = 1.6},
         1,
         0,
         true,
         true,
         false,
         0,
         0,
         true},
        {"zero duration: nothing played, no handle, no bubble",
         {.positionMs = 4000,
          .durationMs = 0,
          .bufferedMs = 3000,
          .width = 400,
          .hoverX = 100,
          .hovered = true},
         0,
         0,
         false,
         false,
         false,
         0,
         0,
         false},
        {"zero duration ignores a drag",
         {.durationMs = 0, .width = 400, .dragFraction = 0.5},
         0,
         0,
         false,
         false,
         false,
         0,
         0,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const seekbar::Layout l = seekbar::layout(c.in);
        // The double comparison allows for the last bits of a division, which an exact one would
        // not.
        EXPECT_DOUBLE_EQ(l.played, c.played);
        EXPECT_DOUBLE_EQ(l.loaded, c.loaded);
        EXPECT_EQ(l.active, c.active);
        EXPECT_EQ(l.handle, c.handle);
        EXPECT_EQ(l.bubble, c.bubble);
        EXPECT_DOUBLE_EQ(l.bubbleX, c.bubbleX);
        EXPECT_EQ(l.bubbleMs, c.bubbleMs);
        EXPECT_EQ(l.seekable, c.seekable);
    }
}

TEST(SeekBarRules, SeekTargetsAreWholeMillisecondsInsideTheMedia)
{
    EXPECT_EQ(seekbar::seekTarget(10000, 0.5), std::optional<qint64>(5000));
    // A fraction outside 0 to 1 is held at the nearer end, so a release beyond the bar still seeks
    // to the start or the end.
    EXPECT_EQ(seekbar::seekTarget(10000, 1.7), std::optional<qint64>(10000));
    EXPECT_EQ(seekbar::seekTarget(10000, -0.2), std::optional<qint64>(0));
    // Without a duration the result is empty and not 0, because 0 would be a real seek to the
    // start.
    EXPECT_EQ(seekbar::seekTarget(0, 0.5), std::nullopt);
    // Seconds become milliseconds by cutting, not rounding: 2.0009 s is 2000.9 ms and gives 2000.
    // Negative times give 0.
    EXPECT_EQ(seekbar::wholeMs(2.0009), 2000);
    EXPECT_EQ(seekbar::wholeMs(-1), 0);
    EXPECT_DOUBLE_EQ(seekbar::fractionAt(100, 400), 0.25);
    EXPECT_DOUBLE_EQ(seekbar::fractionAt(-30, 400), 0);
    // A bar that has no width yet gives 0 instead of dividing by it.
    EXPECT_DOUBLE_EQ(seekbar::fractionAt(30, 0), 0);
}

TEST(SeekBarRules, ChapterTicksCloserThanSixPixelsToTheLastDrawnAreLeftOut)
{
    // The distance is measured from the last tick drawn, not from the chapter before. At 10 px a
    // second the second row has chapters at 100, 105 and 110 px: 105 is left out, and 110 is kept
    // because it is 10 px from 100. A chapter at the very start or at the duration gets no tick.
    const struct {
        const char *name;
        QList<qint64> chapters;
        qint64 duration;
        double width;
        QList<double> ticks;
    } cases[] = {
        // 600 px for 60 s: 10 px a second.
        {"spread out", {0, 10000, 30000, 50000}, 60000, 600, {10000.0 / 60000, 0.5, 50000.0 / 60000}},
        {"5 px after the last drawn", {10000, 10500, 11000}, 60000, 600, {10000.0 / 60000, 11000.0 / 60000}},
        {"exactly 6 px apart", {10000, 10600}, 60000, 600, {10000.0 / 60000, 10600.0 / 60000}},
        {"none at the start or past the end", {0, 60000, 70000}, 60000, 600, {}},
        {"no duration", {10000}, 0, 600, {}},
        {"no width yet", {10000}, 60000, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<double> ticks = seekbar::tickFractions(c.chapters, c.duration, c.width);
        // The sizes must agree before the loop indexes both lists. An ASSERT leaves the whole
        // test, so later rows are not run after a mismatch.
        ASSERT_EQ(ticks.size(), c.ticks.size());
        for (qsizetype i = 0; i < ticks.size(); ++i)
            EXPECT_DOUBLE_EQ(ticks[i], c.ticks[i]);
    }
}

TEST(SeekBarRules, TheBubbleNamesTheChapterUnderThePointerAndTheLoopHasItsMarkers)
{
    // 600 px for 60 s makes 100 ms a pixel, so the chapters set below begin at x 100 and x 300.
    seekbar::Input in{.positionMs = 5000, .durationMs = 60000, .width = 600, .hovered = true};
    in.chapterMs = {10000, 30000};
    in.loopAMs = 15000;
    in.bubbleWidth = 120;
    // -1 means that the pointer is before the first chapter. A chapter owns its first pixel: x 299
    // is still in chapter 0 and x 300 is in chapter 1. Half of the 120 px bubble is 60, so x 50 is
    // held at 0 and x 590 at 600 - 120 = 480.
    const struct {
        double x;
        int chapter;
        double bubbleX;
    } cases[] = {{50, -1, 0}, {100, 0, 40}, {299, 0, 239}, {300, 1, 240}, {590, 1, 480}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        in.hoverX = c.x;
        const seekbar::Layout l = seekbar::layout(in);
        EXPECT_EQ(l.bubbleChapter, c.chapter);
        EXPECT_DOUBLE_EQ(l.bubbleX, c.bubbleX) << "the wider bubble stays inside the bar";
    }
    // A alone, then the span; nothing without a duration.
    EXPECT_EQ(seekbar::layout(in).loopA, std::optional(0.25));
    // An end that was not set stays empty, so the start can be drawn alone.
    EXPECT_EQ(seekbar::layout(in).loopB, std::nullopt);
    in.loopBMs = 45000;
    EXPECT_EQ(seekbar::layout(in).loopB, std::optional(0.75));
    // The chapters and both loop points stay in the Input, so the empty results come from the
    // duration alone.
    in.durationMs = 0;
    EXPECT_EQ(seekbar::layout(in).loopA, std::nullopt);
    EXPECT_TRUE(seekbar::layout(in).ticks.isEmpty());
}

TEST(SeekBarRules, TheDigitsJumpToTenthsOfTheItem)
{
    // Digit 0 gives a real target, the start, which must differ from the empty result for no
    // target.
    EXPECT_EQ(seekbar::tenthTarget(60000, 0), std::optional<qint64>(0));
    EXPECT_EQ(seekbar::tenthTarget(60000, 3), std::optional<qint64>(18000));
    // 60001 * 9 / 10 is 54000.9, cut to 54000.
    EXPECT_EQ(seekbar::tenthTarget(60001, 9), std::optional<qint64>(54000));
    EXPECT_EQ(seekbar::tenthTarget(0, 5), std::nullopt);
    // 10 is not a digit, so it gives no target instead of the end.
    EXPECT_EQ(seekbar::tenthTarget(60000, 10), std::nullopt);
}

TEST(ControlBarRules, ChapterMenuAndDelayEntriesInBothLanguages)
{
    // Chapter times are in seconds, unlike the delays below in milliseconds: 83.4 gives the detail
    // 1:23. The empty title makes the label fall back to the chapter's number and the count.
    const QList<chapters::Chapter> list{{0, u"Opening"_s}, {83.4, u""_s}};
    // A delay is written with its sign and the language's decimal mark. Below zero the sign is
    // U+2212, the real minus and not the hyphen, so a label typed with a hyphen would not match.
    const struct {
        const char *lang;
        QStringList chapterLabels, subtitleDelay, soundDelayReset;
        QString noDelay;
    } cases[] = {
        {"fr", {u"Opening"_s, u"Chapitre 2 / 2"_s},
         {u"Sous-titres plus tôt (Z)"_s, u"Sous-titres plus tard (X)"_s, u"Réinitialiser le décalage (+0,3 s)"_s},
         {u"Son plus tôt (Maj+Z)"_s, u"Son plus tard (Maj+X)"_s, u"Réinitialiser le décalage (\u22120,2 s)"_s},
         u"Aucun décalage"_s},
        {"en", {u"Opening"_s, u"Chapter 2 / 2"_s},
         {u"Subtitles earlier (Z)"_s, u"Subtitles later (X)"_s, u"Reset the delay (+0.3 s)"_s},
         {u"Sound earlier (Shift+Z)"_s, u"Sound later (Shift+X)"_s, u"Reset the delay (\u22120.2 s)"_s}, u"No delay"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        LanguageGuard lang(QString::fromLatin1(c.lang));
        const QVariantList chapters = controlbar::chapterEntries(list, 1);
        EXPECT_EQ(labels(chapters), c.chapterLabels);
        // The value is the index from 0, while the label counts from 1, so the entry named "2 / 2"
        // carries "1".
        EXPECT_EQ(ticked(chapters), QStringList{u"1"_s});
        EXPECT_EQ(chapters[1].toMap().value(u"detail"_s).toString(), u"1:23"_s);
        EXPECT_EQ(labels(controlbar::delayEntries(controlbar::DelayOf::Subtitles, 300)), c.subtitleDelay);
        EXPECT_EQ(labels(controlbar::delayEntries(controlbar::DelayOf::Sound, -200)), c.soundDelayReset);
        // With no delay the last entry keeps its place and changes its text, as there is nothing
        // to reset.
        EXPECT_EQ(labels(controlbar::delayEntries(controlbar::DelayOf::Sound, 0)).last(), c.noDelay);
    }
    // Before the first chapter nothing is ticked; the sound's delay brings the audio menu.
    EXPECT_EQ(ticked(controlbar::chapterEntries(list, -1)), QStringList());
    EXPECT_FALSE(controlbar::audioMenuShown({track(u"1"_s)}, 0));
    EXPECT_TRUE(controlbar::audioMenuShown({track(u"1"_s)}, 100));
}
