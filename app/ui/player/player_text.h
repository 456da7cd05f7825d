#pragma once
// What the player view says on screen: the on-screen display's texts and icons, the speed steps and
// their labels (shared with the control bar's speed menu). Texts follow the language setting.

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

} // namespace playertext
