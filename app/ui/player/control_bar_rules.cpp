/*
 * Turns plain values about the player (track maps, a rate, a volume, a fit number, chapters) into
 * what the control bar shows: menu entries, labels, icon names and tooltips. The functions keep no
 * state, so a caller passes the current values again whenever they change. Track menus first drop
 * the pseudo tracks, then number and label what is left, and end up as maps built by one helper.
 * The value of a chosen entry is what ControlBarState gets back, so the values built here and the
 * tests made there have to agree.
 */
#include "control_bar_rules.h"

#include "player_keys.h"
#include "player_text.h"
#include "settings.h"
#include "shown_text.h"

#include <cmath>

using i18n::tr;

namespace controlbar {

namespace {

QString idOf(const QVariantMap &track)
{
    return track.value(QStringLiteral("id")).toString();
}

// The value goes in as a string, which suits track ids and the fixed menu values. Chapter and
// speed entries pass an empty string and then overwrite it with a number under the same key.
QVariantMap entry(const QString &value, const QString &label, bool ticked, const QString &icon = {})
{
    return QVariantMap{{QStringLiteral("value"), value},
                       {QStringLiteral("label"), label},
                       {QStringLiteral("ticked"), ticked},
                       {QStringLiteral("icon"), icon}};
}

// The number is the track's place among the real tracks, counted from 1, not its id; it shows only
// when the track has neither title nor language.
QString labelOf(const QVariantMap &track, int n)
{
    return trackLabel(track.value(QStringLiteral("title")).toString(),
                      track.value(QStringLiteral("lang")).toString(), n);
}

} // namespace

// A map without an id reads as an empty string and is refused too, so an empty selection counts as
// no real track.
bool isRealTrack(const QVariantMap &track)
{
    const QString id = idOf(track);
    return !id.isEmpty() && id != QLatin1String("auto") && id != QLatin1String("no");
}

QVariantList realTracks(const QVariantList &tracks)
{
    QVariantList out;
    for (const QVariant &t : tracks) {
        if (isRealTrack(t.toMap()))
            out.append(t);
    }
    return out;
}

QString trackLabel(const QString &title, const QString &language, int n)
{
    // Both come from the media file, which may hold anything.
    QStringList parts;
    // Both parts are cut to a bounded length before joining. A title "Commentary" with language
    // "fre" gives "Commentary · FRE"; with both empty and 2 as the number, the result is "Track
    // 2".
    if (!title.isEmpty())
        parts << showntext::cut(title);
    if (!language.isEmpty())
        parts << showntext::cut(language.toUpper(), showntext::kTag);
    if (!parts.isEmpty())
        return parts.join(QStringLiteral(" · "));
    return tr(QStringLiteral("Piste "), QStringLiteral("Track ")) + QString::number(n);
}

bool subtitlesOn(const QVariantMap &selected)
{
    return isRealTrack(selected);
}

QVariantList subtitleEntries(const QVariantList &subtitleTracks, const QVariantMap &selected)
{
    QVariantList out;
    out.append(
        entry(subtitlesOff, tr(QStringLiteral("Désactivés"), QStringLiteral("Off")), !subtitlesOn(selected)));
    // Filtering comes before numbering: in a list of "auto", "no" and two unnamed tracks, the two
    // are called Track 1 and Track 2, not 3 and 4.
    const QVariantList real = realTracks(subtitleTracks);
    const bool selectedExternal = selected.value(QStringLiteral("external")).toBool();
    for (int i = 0; i < real.size(); ++i) {
        const QVariantMap t = real[i].toMap();
        // An equal map is a match at once. Otherwise the id must match together with the external
        // flag, so a track from a file is not ticked for an embedded one that has the same id,
        // even if other fields of the maps differ.
        const bool ticked =
            subtitlesOn(selected) &&
            (t == selected ||
             (idOf(t) == idOf(selected) && t.value(QStringLiteral("external")).toBool() == selectedExternal));
        out.append(entry(idOf(t), labelOf(t, i + 1), ticked));
    }
    out.append(entry(
        subtitleFile,
        tr(QStringLiteral("Ajouter un fichier de sous-titres…"), QStringLiteral("Add a subtitle file…")),
        false, QStringLiteral("add")));
    return out;
}

QVariantList audioEntries(const QVariantList &audioTracks, const QVariantMap &selected)
{
    QVariantList out;
    const QVariantList real = realTracks(audioTracks);
    for (int i = 0; i < real.size(); ++i) {
        const QVariantMap t = real[i].toMap();
        out.append(entry(idOf(t), labelOf(t, i + 1), isRealTrack(selected) && idOf(t) == idOf(selected)));
    }
    return out;
}

bool audioMenuShown(const QVariantList &audioTracks, int audioDelayMs)
{
    // A delay in either direction counts, so a file with a single track and a delay of -100 still
    // shows the menu.
    return realTracks(audioTracks).size() > 1 || audioDelayMs != 0;
}

// The three values are the same for subtitles and sound; the menu an entry is chosen from tells
// which delay it acts on.
QVariantList delayEntries(DelayOf of, int delayMs)
{
    const bool subs = of == DelayOf::Subtitles;
    // The keys come from the key map, so the menu names the ones that really act.
    const auto withKey = [](const QString &label, const QString &id) {
        return label + QStringLiteral(" (") + playerkeys::shortcut(id) + u')';
    };
    QVariantList out;
    out.append(entry(delayEarlier,
                     subs ? withKey(tr(QStringLiteral("Sous-titres plus tôt"), QStringLiteral("Subtitles earlier")),
                                    QStringLiteral("subtitlesEarlier"))
                          : withKey(tr(QStringLiteral("Son plus tôt"), QStringLiteral("Sound earlier")),
                                    QStringLiteral("soundEarlier")),
                     false, QStringLiteral("removeCircleOutline")));
    out.append(entry(delayLater,
                     subs ? withKey(tr(QStringLiteral("Sous-titres plus tard"), QStringLiteral("Subtitles later")),
                                    QStringLiteral("subtitlesLater"))
                          : withKey(tr(QStringLiteral("Son plus tard"), QStringLiteral("Sound later")),
                                    QStringLiteral("soundLater")),
                     false, QStringLiteral("addCircleOutline")));
    // The reset entry stays in the menu at zero delay, with a text that says there is nothing to
    // undo.
    const QString reset =
        delayMs == 0 ? tr(QStringLiteral("Aucun décalage"), QStringLiteral("No delay"))
                     : tr(QStringLiteral("Réinitialiser le décalage ("), QStringLiteral("Reset the delay (")) +
                           playertext::delayValue(delayMs) + u')';
    out.append(entry(delayReset, reset, false, QStringLiteral("replay")));
    return out;
}

QVariantList chapterEntries(const QList<chapters::Chapter> &list, int current)
{
    QVariantList out;
    for (int i = 0; i < list.size(); ++i) {
        QVariantMap e = entry(QString(), chapters::label(list, i), i == current);
        // Replaces the empty string with the index as a number, which chooseChapter takes to seek.
        e.insert(QStringLiteral("value"), i);
        // Rounds down to whole milliseconds: a start at 12.3456 s becomes 12345 ms.
        e.insert(QStringLiteral("detail"), fmtDuration(qint64(std::floor(list[i].time * 1000.0))));
        out.append(e);
    }
    return out;
}

QVariantList speedEntries(double rate)
{
    QVariantList out;
    for (double s : playertext::speeds) {
        QString label = QStringLiteral("× ") + playertext::speedLabel(s);
        if (s == 1.0)
            label += tr(QStringLiteral("  (normale)"), QStringLiteral("  (normal)"));
        // The comparison is exact, so a rate that is not one of the listed speeds leaves every
        // entry unticked.
        QVariantMap e = entry(QString(), label, s == rate);
        e.insert(QStringLiteral("value"), s);
        out.append(e);
    }
    return out;
}

QString speedPillText(double rate)
{
    return QStringLiteral("×") + playertext::speedLabel(rate);
}

bool speedHighlighted(double rate)
{
    return rate != 1.0;
}

QString timeText(qint64 positionMs, qint64 durationMs)
{
    // A zero or negative duration counts as unknown, and the separator is then left out with it.
    if (durationMs > 0)
        return fmtDuration(positionMs) + QStringLiteral("  /  ") + fmtDuration(durationMs);
    return fmtDuration(positionMs);
}

// The icon shows what a click will do, not the current state: pause while playing.
QString playIcon(bool playing)
{
    return playing ? QStringLiteral("pause") : QStringLiteral("playArrow");
}

QString playTip(bool playing)
{
    return playing ? tr(QStringLiteral("Pause (Espace)"), QStringLiteral("Pause (Space)"))
                   : tr(QStringLiteral("Lecture (Espace)"), QStringLiteral("Play (Space)"));
}

QString volumeIcon(double volume)
{
    if (volume <= 0)
        return QStringLiteral("volumeOff");
    return volume < 50 ? QStringLiteral("volumeDown") : QStringLiteral("volumeUp");
}

// Uses the same limit as volumeIcon, so the crossed-out icon and the offer to unmute appear
// together.
QString muteTip(double volume)
{
    return volume <= 0 ? tr(QStringLiteral("Rétablir le son (M)"), QStringLiteral("Unmute (M)"))
                       : tr(QStringLiteral("Couper le son (M)"), QStringLiteral("Mute (M)"));
}

// Any number other than 1 or 2 falls back to the plain fit. fitTip has the same cases, and a new
// mode needs adding to both or the icon and its tooltip will disagree.
QString fitIcon(int fit)
{
    switch (fit) {
    case 1:
        return QStringLiteral("cropFree");
    case 2:
        return QStringLiteral("aspectRatio");
    default:
        return QStringLiteral("fitScreen");
    }
}

QString fitTip(int fit)
{
    switch (fit) {
    case 1:
        return tr(QStringLiteral("Image : remplir (A)"), QStringLiteral("Picture: fill (A)"));
    case 2:
        return tr(QStringLiteral("Image : étirer (A)"), QStringLiteral("Picture: stretch (A)"));
    default:
        return tr(QStringLiteral("Image : adapter (A)"), QStringLiteral("Picture: fit (A)"));
    }
}

QString fullScreenIcon(bool fullScreen)
{
    return fullScreen ? QStringLiteral("fullscreenExit") : QStringLiteral("fullscreen");
}

QString fullScreenTip(bool fullScreen)
{
    return fullScreen ? tr(QStringLiteral("Quitter le plein écran (Échap)"),
                           QStringLiteral("Exit full screen (Esc)"))
                      : tr(QStringLiteral("Plein écran (F)"), QStringLiteral("Full screen (F)"));
}

} // namespace controlbar
