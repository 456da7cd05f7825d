/*
 * Describes the player to D-Bus through Qt's adaptor mechanism: the class info, the properties,
 * the public slots and the signal form the interface that clients see. Their names go onto the bus
 * as spelt, so renaming one changes the interface. Values come from the MprisService, to which
 * writes and calls are handed as requests; no playback state is kept here.
 */
#pragma once
// org.mpris.MediaPlayer2.Player: the state of playback and its commands. Every write and call
// becomes one media-controls command; the rules (stale tracks, clamping) are the player side's.

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

class MprisService;

class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    // The object becomes the parent, which owns the adaptor and gains this interface on the bus;
    // the service is only pointed to.
    MprisPlayerAdaptor(QObject *object, MprisService *service);

    QString playbackStatus() const;
    QString loopStatus() const;
    void setLoopStatus(const QString &status);
    double rate() const;
    void setRate(double rate);
    bool shuffle() const;
    void setShuffle(bool on);
    QVariantMap metadata() const;
    // 0.0 to 1.0 on the bus, while the state holds 0 to 100.
    double volume() const;
    void setVolume(double volume);
    // In microseconds and without a setter: a client moves it through Seek() or SetPosition().
    qlonglong position() const;
    double minimumRate() const;
    double maximumRate() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;
    // Does not depend on the item; what is possible at the moment is told by the other Can
    // properties.
    bool canControl() const { return true; }

    // A property by its D-Bus name, as PropertiesChanged carries it.
    QVariant value(const QString &property) const;

public slots:
    // The slots return nothing, so a caller is not told when its command is dropped.
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath &TrackId, qlonglong Position);
    void OpenUri(const QString &Uri);

signals:
    void Seeked(qlonglong Position);

private:
    // Not owned; it must be non-null and stay alive as long as this adaptor is used.
    MprisService *m_service;
};
