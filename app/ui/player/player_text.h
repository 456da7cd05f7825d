#pragma once
// What the player view says on screen: the on-screen display's texts and icons, the speed steps and
// their labels (shared with the control bar's speed menu). Texts follow the language setting.

#include "ab_loop.h"
#include "kavro_export.h"

#include <QString>

#include <array>

namespace playertext {

// The speeds the keys step through.
inline constexpr std::array<double, 6> speeds{0.5, 0.75, 1.0, 1.25, 1.5, 2.0};

// One step faster or slower from rate r, which may lie off the list; both stop at the list's ends.
KAVRO_APP_EXPORT double faster(double r);
KAVRO_APP_EXPORT double slower(double r);

// 1 and 2 without decimals, others in their shortest form (0.75, 1.5), with a decimal comma in French.
KAVRO_APP_EXPORT QString speedLabel(double speed);
// "× 1,5" / "× 1.5".
KAVRO_APP_EXPORT QString speedText(double speed);
// "−10 s" (minus sign U+2212) below 1, "+5 s" otherwise.
KAVRO_APP_EXPORT QString seekText(int seconds);
KAVRO_APP_EXPORT QString seekIcon(int seconds);
// "35 %": the volume rounded.
KAVRO_APP_EXPORT QString volumeText(double volume);
KAVRO_APP_EXPORT QString volumeIcon(double volume);
// "Son coupé" / "Muted" when the sound was just cut, "Son rétabli" / "Sound on" when restored.
KAVRO_APP_EXPORT QString muteText(bool cut);
// The picture fit's name: 0 Fit, 1 Fill, 2 Stretch.
KAVRO_APP_EXPORT QString fitName(int fit);
KAVRO_APP_EXPORT QString onTopText(bool on);

// "Boucle : début 1:23" / "Loop: start 1:23", "Boucle 1:23 – 1:31" / "Loop 1:23 – 1:31",
// "Boucle désactivée" / "Loop off".
KAVRO_APP_EXPORT QString loopText(const abloop::Loop &loop);
// A position to the millisecond, as a frame step shows it: "1:23.417" / "1:23,417" in French.
KAVRO_APP_EXPORT QString frameTimeText(double seconds);
// A delay in milliseconds: "+0,3 s", "−0,2 s" (minus sign), "0,0 s"; at least one decimal.
KAVRO_APP_EXPORT QString delayValue(int ms);
// "Décalage des sous-titres +0,3 s" / "Subtitle delay +0.3 s".
KAVRO_APP_EXPORT QString subtitleDelayText(int ms);
// "Décalage du son −0,2 s" / "Audio delay −0.2 s".
KAVRO_APP_EXPORT QString audioDelayText(int ms);
// A jump to a tenth of the item: its time and share, "3:00 (30 %)".
KAVRO_APP_EXPORT QString jumpText(qint64 targetMs, int tenth);

} // namespace playertext
