/*
 * Holds the playback state shared by the player implementations and announces its changes. A
 * subclass reports what its engine does through the protected setters, which store the value and
 * then emit, so a directly connected slot that reads the getter back already sees the new value.
 * Tracks are kept as one flat list plus two selected ids, and the per-type lists and selected maps
 * are computed from these on each read.
 */
#include "media_player_base.h"

#include "futures.h"

void MediaPlayerBase::setPlaying(bool v)
{
    if (m_playing == v)
        return;
    m_playing = v;
    emit playingChanged(v);
}

void MediaPlayerBase::setCompleted(bool v)
{
    if (m_completed == v)
        return;
    m_completed = v;
    emit completedChanged(v);
}

void MediaPlayerBase::setPosition(double v)
{
    // The comparison is exact, so even a step from 12.0 to 12.04 is announced.
    if (m_position == v)
        return;
    m_position = v;
    emit positionChanged(v);
}

void MediaPlayerBase::setDuration(double v)
{
    if (m_duration == v)
        return;
    m_duration = v;
    emit durationChanged(v);
}

void MediaPlayerBase::setBuffering(bool v)
{
    if (m_buffering == v)
        return;
    m_buffering = v;
    emit bufferingChanged(v);
}

void MediaPlayerBase::setBufferedPosition(double v)
{
    if (m_bufferedPosition == v)
        return;
    m_bufferedPosition = v;
    emit bufferedPositionChanged(v);
}

void MediaPlayerBase::setVolumeState(double v)
{
    if (m_volume == v)
        return;
    m_volume = v;
    emit volumeChanged(v);
}

void MediaPlayerBase::setRateState(double v)
{
    if (m_rate == v)
        return;
    m_rate = v;
    emit rateChanged(v);
}

void MediaPlayerBase::setTracks(const QVariantList &tracks)
{
    if (m_tracks == tracks)
        return;
    m_tracks = tracks;
    emit tracksChanged();
    // The selected maps are built from the list, so their contents may have changed too.
    emit selectedTracksChanged();
}

void MediaPlayerBase::setSelectedTracks(const QString &audioId, const QString &subtitleId)
{
    // The ids are not checked against m_tracks, so a selection may be reported before the list
    // that contains it.
    if (m_audioTrackId == audioId && m_subtitleTrackId == subtitleId)
        return;
    m_audioTrackId = audioId;
    m_subtitleTrackId = subtitleId;
    emit selectedTracksChanged();
}

void MediaPlayerBase::setVideoSize(int width, int height)
{
    if (m_videoWidth == width && m_videoHeight == height)
        return;
    // Both sides are stored before the single signal, so no listener sees a new width with the old
    // height.
    m_videoWidth = width;
    m_videoHeight = height;
    emit videoSizeChanged();
}

void MediaPlayerBase::setSubtitleText(const QString &text)
{
    if (m_subtitleText == text)
        return;
    m_subtitleText = text;
    emit subtitleTextChanged(text);
}

void MediaPlayerBase::setMetadata(const QVariantMap &metadata)
{
    if (m_metadata == metadata)
        return;
    m_metadata = metadata;
    emit metadataChanged();
}

void MediaPlayerBase::setChapters(const QList<chapters::Chapter> &list)
{
    if (m_chapters == list)
        return;
    m_chapters = list;
    emit chaptersChanged();
}

// Takes both delays because they share one signal. The default setSubtitleDelay(0.5) passes the
// current m_audioDelay along, which leaves that one untouched.
void MediaPlayerBase::setDelayState(double subtitleSeconds, double audioSeconds)
{
    if (m_subtitleDelay == subtitleSeconds && m_audioDelay == audioSeconds)
        return;
    m_subtitleDelay = subtitleSeconds;
    m_audioDelay = audioSeconds;
    emit delaysChanged();
}

void MediaPlayerBase::setLoop(std::optional<double>, std::optional<double>) {}

QFuture<void> MediaPlayerBase::stepFrame(bool)
{
    // An already finished future lets callers chain on the step even where no frame can be shown.
    return futures::ready();
}

QVariantList MediaPlayerBase::tracksOfType(const QString &type) const
{
    QVariantList out;
    for (const QVariant &t : m_tracks) {
        // A track without a "type" reads as an empty text and so matches neither "audio" nor
        // "sub". List order is kept.
        if (t.toMap().value(QStringLiteral("type")).toString() == type)
            out.append(t);
    }
    return out;
}

QVariantMap MediaPlayerBase::selectedTrack(const QString &type, const QString &id) const
{
    for (const QVariant &t : m_tracks) {
        const QVariantMap m = t.toMap();
        // The id alone is not enough: libmpv numbers tracks per type, so audio "1" and subtitle
        // "1" can both be present.
        if (m.value(QStringLiteral("type")).toString() == type &&
            m.value(QStringLiteral("id")).toString() == id)
            return m;
    }
    // "no", "auto", or a track the list does not hold (yet).
    return QVariantMap{
        {QStringLiteral("id"), id}, {QStringLiteral("type"), type}, {QStringLiteral("external"), false}};
}
