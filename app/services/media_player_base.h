#pragma once

#include "chapters.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// What the play queue controller and the screens need of a media player: operations, readable state
// and a change signal per state. MediaPlayer realises it over libmpv; tests of pure queue logic use
// a scripted fake. The state lives here so that every implementation reports changes the same way:
// a setter emits only when the value really changes.
//
// Times are in seconds. Track ids are texts: the track number, or "no" (none) and "auto".
// A track is a map with at least "id", "type" ("audio", "sub", "video"), "title", "lang" and
// "external" (a file added with addSubtitle).
class MediaPlayerBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool completed READ completed NOTIFY completedChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    Q_PROPERTY(double bufferedPosition READ bufferedPosition NOTIFY bufferedPositionChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(double rate READ rate NOTIFY rateChanged)
    Q_PROPERTY(QVariantList tracks READ tracks NOTIFY tracksChanged)
    Q_PROPERTY(QVariantList audioTracks READ audioTracks NOTIFY tracksChanged)
    Q_PROPERTY(QVariantList subtitleTracks READ subtitleTracks NOTIFY tracksChanged)
    Q_PROPERTY(QVariantMap audioTrack READ audioTrack NOTIFY selectedTracksChanged)
    Q_PROPERTY(QVariantMap subtitleTrack READ subtitleTrack NOTIFY selectedTracksChanged)
    Q_PROPERTY(int videoWidth READ videoWidth NOTIFY videoSizeChanged)
    Q_PROPERTY(int videoHeight READ videoHeight NOTIFY videoSizeChanged)
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY subtitleTextChanged)
    Q_PROPERTY(QVariantMap metadata READ metadata NOTIFY metadataChanged)
    // {time, title} maps in time order; empty for an item without chapters.
    Q_PROPERTY(QVariantList chapters READ chapters NOTIFY chaptersChanged)
    Q_PROPERTY(double subtitleDelay READ subtitleDelay NOTIFY delaysChanged)
    Q_PROPERTY(double audioDelay READ audioDelay NOTIFY delaysChanged)

public:
    using QObject::QObject;

    // Replaces whatever was loaded with the media reference and plays it from start (seconds).
    // The future finishes once the item has loaded or has failed to.
    virtual QFuture<void> open(const QString &media, std::optional<double> start = {}) = 0;
    // Resume; a finished item starts over.
    Q_INVOKABLE virtual QFuture<void> play() = 0;
    Q_INVOKABLE virtual QFuture<void> pause() = 0;
    // Flip between playing and paused; a finished item starts over.
    Q_INVOKABLE virtual QFuture<void> playOrPause() = 0;
    // Absolute seek, in seconds; clears the completed state.
    Q_INVOKABLE virtual QFuture<void> seek(double seconds) = 0;
    // Unloads the item: position and duration read zero afterwards.
    Q_INVOKABLE virtual QFuture<void> stop() = 0;
    // 0 to 100.
    Q_INVOKABLE virtual void setVolume(double volume) = 0;
    // Playback speed, above 0.
    Q_INVOKABLE virtual void setRate(double rate) = 0;
    Q_INVOKABLE virtual void selectAudioTrack(const QString &id) = 0;
    // "no" switches subtitles off.
    Q_INVOKABLE virtual void selectSubtitleTrack(const QString &id) = 0;
    // Adds an external subtitle file (a file URI) and shows it at once.
    Q_INVOKABLE virtual QFuture<void> addSubtitle(const QString &uri, const QString &title,
                                                  const QString &language) = 0;
    // The current video frame (without subtitles) at the video's own size as RGB PNG bytes, empty when
    // there is none. Encoded off the UI thread, delivered on it.
    virtual QFuture<QByteArray> snapshot() = 0;
    // Frees the engine; later calls do nothing and their futures finish at once.
    virtual void release() = 0;
    // Nothing plays (the user went home): the engine lets go of its decoders, caches and pictures,
    // and the next open() makes a new one with the same volume and speed. Players without an engine
    // of their own do nothing.
    virtual void releaseEngine() {}
    // Something is about to play: an engine made on first use is made now, before the screens that
    // show it are built.
    virtual void prepare() {}
    // Seconds; a positive delay shows the subtitles later, or plays the sound later than the picture.
    // Both stay for every later item until set again. Without an engine only the state changes.
    virtual void setSubtitleDelay(double seconds) { setDelayState(seconds, m_audioDelay); }
    virtual void setAudioDelay(double seconds) { setDelayState(m_subtitleDelay, seconds); }
    // The engine repeats the span from a to b (seconds) of the current item; none clears it.
    virtual void setLoop(std::optional<double> a, std::optional<double> b);
    // One frame forward or back, pausing. Finishes once the frame is shown, or at once when a step is
    // already under way (it is not queued), or when the engine cannot step (no picture, an end).
    virtual QFuture<void> stepFrame(bool forward);

    bool playing() const { return m_playing; }
    bool completed() const { return m_completed; }
    double position() const { return m_position; }
    double duration() const { return m_duration; }
    bool buffering() const { return m_buffering; }
    double bufferedPosition() const { return m_bufferedPosition; }
    double volume() const { return m_volume; }
    double rate() const { return m_rate; }
    QVariantList tracks() const { return m_tracks; }
    QVariantList audioTracks() const { return tracksOfType(QStringLiteral("audio")); }
    QVariantList subtitleTracks() const { return tracksOfType(QStringLiteral("sub")); }
    QVariantMap audioTrack() const { return selectedTrack(QStringLiteral("audio"), m_audioTrackId); }
    QVariantMap subtitleTrack() const { return selectedTrack(QStringLiteral("sub"), m_subtitleTrackId); }
    QString audioTrackId() const { return m_audioTrackId; }
    QString subtitleTrackId() const { return m_subtitleTrackId; }
    int videoWidth() const { return m_videoWidth; }
    int videoHeight() const { return m_videoHeight; }
    QString subtitleText() const { return m_subtitleText; }
    // The item's tags as the file names them ("title", "artist", "ALBUM"...): texts by tag name.
    QVariantMap metadata() const { return m_metadata; }
    const QList<chapters::Chapter> &chapterList() const { return m_chapters; }
    QVariantList chapters() const { return chapters::toVariant(m_chapters); }
    double subtitleDelay() const { return m_subtitleDelay; }
    double audioDelay() const { return m_audioDelay; }

signals:
    void playingChanged(bool playing);
    void completedChanged(bool completed);
    void positionChanged(double position);
    void durationChanged(double duration);
    void bufferingChanged(bool buffering);
    void bufferedPositionChanged(double position);
    void volumeChanged(double volume);
    void rateChanged(double rate);
    void tracksChanged();
    void selectedTracksChanged();
    void videoSizeChanged();
    void subtitleTextChanged(const QString &text);
    void metadataChanged();
    // Playback went on from another place than where it was (a seek of any origin: a key, the seek
    // bar, a chapter, a remote control; a resumed start), at the given position. A plain start of an
    // item is no jump.
    void seeked(double position);
    void chaptersChanged();
    void delaysChanged();
    // One text per engine error message worth showing (a file that cannot be opened, a refused
    // connection, a decoder failure).
    void errorOccurred(const QString &text);

protected:
    void setPlaying(bool v);
    void setCompleted(bool v);
    void setPosition(double v);
    void setDuration(double v);
    void setBuffering(bool v);
    void setBufferedPosition(double v);
    void setVolumeState(double v);
    void setRateState(double v);
    void setTracks(const QVariantList &tracks);
    void setSelectedTracks(const QString &audioId, const QString &subtitleId);
    void setVideoSize(int width, int height);
    void setSubtitleText(const QString &text);
    void setMetadata(const QVariantMap &metadata);
    void setChapters(const QList<chapters::Chapter> &list);
    void setDelayState(double subtitleSeconds, double audioSeconds);

private:
    QVariantList tracksOfType(const QString &type) const;
    QVariantMap selectedTrack(const QString &type, const QString &id) const;

    bool m_playing = false;
    bool m_completed = false;
    double m_position = 0;
    double m_duration = 0;
    bool m_buffering = false;
    double m_bufferedPosition = 0;
    double m_volume = 100;
    double m_rate = 1;
    QVariantList m_tracks;
    QString m_audioTrackId = QStringLiteral("auto");
    QString m_subtitleTrackId = QStringLiteral("auto");
    int m_videoWidth = 0;
    int m_videoHeight = 0;
    QString m_subtitleText;
    QVariantMap m_metadata;
    QList<chapters::Chapter> m_chapters;
    double m_subtitleDelay = 0;
    double m_audioDelay = 0;
};
