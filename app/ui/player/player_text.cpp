/*
 * Stateless helpers that turn numbers and flags into the player's texts and icons, and step a rate
 * through the speeds list, which must stay in ascending order for both searches. The language is
 * looked up at each call, so a string already returned does not follow a later change of language.
 */
#include "player_text.h"

#include "icons.h"
#include "settings.h"

#include <cmath>

using i18n::tr;

namespace playertext {

double faster(double r)
{
    // Finds the last speed not above r and takes the next: 1.1 finds 1.0 and gives 1.25, 2.0 stays
    // at 2.0, and 0.3 finds none, so -1 + 1 picks 0.5.
    int i = -1;
    for (int k = 0; k < int(speeds.size()); ++k) {
        if (speeds[size_t(k)] <= r)
            i = k;
    }
    return speeds[size_t(std::min(std::max(i + 1, 0), int(speeds.size()) - 1))];
}

double slower(double r)
{
    // Finds the first speed not below r and takes the one before it: 1.1 finds 1.25 and gives 1.0,
    // while 0.5 finds the first entry and stays there.
    int i = -1;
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

} // namespace playertext
