#pragma once
// The control bar's decisions: which tracks its menus offer and how they are labelled and ticked,
// the speed menu, and the icons and tooltips that follow the player's or the view's state. Icons are
// given by their name in the Icons singleton; texts follow the language setting.

#include "chapters.h"
#include "kavro_export.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace controlbar {

// The value of the subtitle menu's entry that switches subtitles off, and of the one that opens the
// subtitle file dialog. Track ids are the engine's numbers, so they never collide with these.
inline const QString subtitlesOff = QStringLiteral("no");
inline const QString subtitleFile = QStringLiteral("file");

// A track the user can choose: its id is neither "auto" nor "no".
KAVRO_APP_EXPORT bool isRealTrack(const QVariantMap &track);
// The real tracks, in their order.
KAVRO_APP_EXPORT QVariantList realTracks(const QVariantList &tracks);
// "title · FRE", "title", "FRE", or "Piste n" / "Track n" when the track has neither.
KAVRO_APP_EXPORT QString trackLabel(const QString &title, const QString &language, int n);

// Menu entries are maps {value, label, ticked, icon} (icon: a name in Icons, or empty).

// Off (ticked while no real track is selected), one entry per real track, then "Add a subtitle
// file…" with the add icon.
KAVRO_APP_EXPORT QVariantList subtitleEntries(const QVariantList &subtitleTracks,
                                              const QVariantMap &selected);
// Subtitles are on when the selected track is a real one.
KAVRO_APP_EXPORT bool subtitlesOn(const QVariantMap &selected);
// One entry per real audio track, the selected one ticked.
KAVRO_APP_EXPORT QVariantList audioEntries(const QVariantList &audioTracks, const QVariantMap &selected);
// The audio-language menu is there with a choice to make, or while the sound is delayed (its
// reset entry lives there).
KAVRO_APP_EXPORT bool audioMenuShown(const QVariantList &audioTracks, int audioDelayMs = 0);

// The values of the delay entries the subtitle and audio menus end with (never a track's id).
inline const QString delayEarlier = QStringLiteral("delay-");
inline const QString delayLater = QStringLiteral("delay+");
inline const QString delayReset = QStringLiteral("delay0");
enum class DelayOf { Subtitles, Sound };
// "Sous-titres plus tôt (Z)", "… plus tard (X)" (the sound's with Maj+Z, Maj+X: the key map's own
// keys), then "Réinitialiser le décalage (+0,3 s)", or "Aucun décalage" / "No delay" without one.
KAVRO_APP_EXPORT QVariantList delayEntries(DelayOf of, int delayMs);

// One entry per chapter: value its index, label its title (or "Chapter n / N"), detail its start
// time, the current one ticked.
KAVRO_APP_EXPORT QVariantList chapterEntries(const QList<chapters::Chapter> &list, int current);

// "× 0,75" … with "  (normal)" after 1; the entry equal to the rate ticked.
KAVRO_APP_EXPORT QVariantList speedEntries(double rate);
// "×1,5": the speed menu's trigger.
KAVRO_APP_EXPORT QString speedPillText(double rate);
KAVRO_APP_EXPORT bool speedHighlighted(double rate);

// "1:05  /  3:20", or the position alone when the duration is unknown (live streams).
KAVRO_APP_EXPORT QString timeText(qint64 positionMs, qint64 durationMs);

KAVRO_APP_EXPORT QString playIcon(bool playing);
KAVRO_APP_EXPORT QString playTip(bool playing);
// volumeOff at 0, volumeDown below 50, volumeUp from 50.
KAVRO_APP_EXPORT QString volumeIcon(double volume);
KAVRO_APP_EXPORT QString muteTip(double volume);
KAVRO_APP_EXPORT QString fitIcon(int fit);
KAVRO_APP_EXPORT QString fitTip(int fit);
KAVRO_APP_EXPORT QString fullScreenIcon(bool fullScreen);
KAVRO_APP_EXPORT QString fullScreenTip(bool fullScreen);

} // namespace controlbar
