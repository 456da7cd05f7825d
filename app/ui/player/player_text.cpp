/*
 * Turns player values into the short strings and icons that the on-screen display shows, and steps
 * a playback rate through a fixed list of speeds. The functions keep no state: they work from
 * their arguments and the language setting, so they can be called in any order. Speeds and delays
 * are first written with a decimal point and switched to a comma for French at the end. Both delay
 * texts share one formatter, delayValue.
 */
#include "player_text.h"

#include "icons.h"
#include "settings.h"

#include <cmath>

using i18n::tr;

namespace playertext {

double faster(double r)
{
    int i = -1;
    // Finds the last listed speed not above r, then takes the one after it: 1.1 stops at 1.0 and
    // gives 1.25. Below the list i stays -1 and gives 0.5; at 2.0 the upper bound keeps the index
    // on the last entry.
    for (int k = 0; k < int(speeds.size()); ++k) {
        if (speeds[size_t(k)] <= r)
            i = k;
    }
    return speeds[size_t(std::min(std::max(i + 1, 0), int(speeds.size()) - 1))];
}

double slower(double r)
{
    int i = -1;
    // The first listed speed at or above r marks the place and the entry before it is the result:
    // 1.1 finds 1.25 and gives 1.0, while 1.0 finds itself and gives 0.75.
    for (int k = 0; k < int(speeds.size()); ++k) {
        if (speeds[size_t(k)] >= r) {
            i = k;
            break;
        }
    }
    return i > 0 ? speeds[size_t(i - 1)] : speeds[0];
}

QString speedLabel(double speed)
{
    QString text = speed == std::floor(speed) ? QString::number(qint64(speed))
                                              : QString::number(speed, 'g', 15);
    if (i18n::isFr())
        text.replace(u'.', u',');
    return text;
}

QString speedText(double speed)
{
    return QStringLiteral("× ") + speedLabel(speed);
}

QString seekText(int seconds)
{
    return (seconds < 1 ? QStringLiteral("\u2212") : QStringLiteral("+")) + QString::number(std::abs(seconds)) +
           QStringLiteral(" s");
}

QString seekIcon(int seconds)
{
    return seconds < 1 ? Icons::fastRewind() : Icons::fastForward();
}

QString volumeText(double volume)
{
    return QString::number(qint64(std::lround(volume))) + QStringLiteral(" %");
}

QString volumeIcon(double volume)
{
    return volume == 0 ? Icons::volumeOff() : Icons::volumeUp();
}

QString muteText(bool cut)
{
    return cut ? tr(QStringLiteral("Son coupé"), QStringLiteral("Muted"))
               : tr(QStringLiteral("Son rétabli"), QStringLiteral("Sound on"));
}

QString fitName(int fit)
{
    switch (fit) {
    case 1:
        return tr(QStringLiteral("Remplir"), QStringLiteral("Fill"));
    case 2:
        return tr(QStringLiteral("Étirer"), QStringLiteral("Stretch"));
    default:
        return tr(QStringLiteral("Adapter"), QStringLiteral("Fit"));
    }
}

QString onTopText(bool on)
{
    return on ? tr(QStringLiteral("Toujours visible"), QStringLiteral("Always on top"))
              : tr(QStringLiteral("Fenêtre normale"), QStringLiteral("Normal window"));
}

QString loopText(const abloop::Loop &loop)
{
    // Loop ends are in seconds. Rounding down keeps a label from naming a second that has not been
    // reached: 83.9 becomes 83900 ms.
    const auto at = [](double seconds) { return fmtDuration(qint64(std::floor(seconds * 1000.0))); };
    if (loop.isActive())
        return tr(QStringLiteral("Boucle "), QStringLiteral("Loop ")) + at(*loop.a) + QStringLiteral(" – ") +
               at(*loop.b);
    // Must come after the active case, which has a start too; here only the start is set.
    if (loop.a)
        return tr(QStringLiteral("Boucle : début "), QStringLiteral("Loop: start ")) + at(*loop.a);
    return tr(QStringLiteral("Boucle désactivée"), QStringLiteral("Loop off"));
}

QString frameTimeText(double seconds)
{
    // Rounds to the nearest millisecond, because a product such as 83.417 * 1000 may land just
    // under the whole number. Negative, infinite and NaN positions count as 0.
    const qint64 ms = std::isfinite(seconds) && seconds > 0 ? qint64(std::llround(seconds * 1000.0)) : 0;
    return fmtDuration(ms) + (i18n::isFr() ? u',' : u'.') + QStringLiteral("%1").arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

QString delayValue(int ms)
{
    const int magnitude = std::abs(ms);
    // Built from whole numbers, so no binary fraction shows: 1250 gives "1.250", trimmed to
    // "1.25", and 1000 stops at "1.0".
    QString digits = QString::number(magnitude / 1000) + u'.' +
                     QStringLiteral("%1").arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
    // The shortest form with one decimal at least: 0.3, 1.0, 1.25.
    while (digits.endsWith(u'0') && digits.indexOf(u'.') < digits.size() - 2)
        digits.chop(1);
    // Only after the trimming, which looks for the point.
    if (i18n::isFr())
        digits.replace(u'.', u',');
    const QString sign = ms > 0 ? QStringLiteral("+") : ms < 0 ? QStringLiteral("\u2212") : QString();
    return sign + digits + QStringLiteral(" s");
}

QString subtitleDelayText(int ms)
{
    return tr(QStringLiteral("Décalage des sous-titres "), QStringLiteral("Subtitle delay ")) + delayValue(ms);
}

QString audioDelayText(int ms)
{
    return tr(QStringLiteral("Décalage du son "), QStringLiteral("Audio delay ")) + delayValue(ms);
}

QString jumpText(qint64 targetMs, int tenth)
{
    return fmtDuration(targetMs) + QStringLiteral(" (") + QString::number(tenth * 10) + QStringLiteral(" %)");
}

} // namespace playertext
