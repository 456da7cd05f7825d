/*
 * Each player command is turned at once into state changes through the setters inherited from
 * MediaPlayerBase, so queue logic can be tested without an engine. Returned futures are already
 * finished, except that open() can park its promise in m_heldOpens until finishOpens() runs. The
 * report functions play the engine's side: they change the same state but leave the call log
 * alone, which keeps what was asked apart from what happened.
 */
#pragma once

// A scripted media player for deterministic tests of queue logic: every call is recorded, state
// changes only when the test says so (or as the call itself implies: open starts at the given
// position, seek moves, stop unloads), and opens can be held to reproduce overlapping starts.
#include "media_player_base.h"

#include <QPromise>
#include <QStringList>

#include <memory>
#include <vector>

class FakeMediaPlayer : public MediaPlayerBase
{
public:
    QStringList calls;
    QStringList opened;
    // Same index as in opened; an empty optional means that open() was given no start position.
    std::vector<std::optional<double>> starts;
    // The delay in force at the moment of each open, so a test can tell whether it was set before
    // or after the item was opened.
    std::vector<double> subtitleDelayAtOpen;
    QByteArray snapshotBytes;
    // When set, open() futures wait for finishOpens().
    bool holdOpens = false;
    bool released = false;

    QFuture<void> open(const QString &media, std::optional<double> start) override
    {
        calls << QStringLiteral("open %1").arg(media);
        opened << media;
        starts.push_back(start);
        subtitleDelayAtOpen.push_back(subtitleDelay());
        // State of the item before is wiped first; the duration then stays 0 until
        // reportDuration() supplies one.
        setCompleted(false);
        setDuration(0);
        setPosition(start.value_or(0));
        setPlaying(true);
        // A held open has already changed the state above; just the completion of its future is
        // delayed.
        if (!holdOpens)
            return QtFuture::makeReadyFuture();
        // The promise has to outlive this call, because destroying an unfinished QPromise cancels
        // its future.
        auto p = std::make_shared<QPromise<void>>();
        p->start();
        m_heldOpens.push_back(p);
        return p->future();
    }
    void finishOpens()
    {
        // The member is emptied before the first finish(), so a continuation that opens again adds
        // to a fresh list and not to the one being walked.
        for (auto &p : std::exchange(m_heldOpens, {}))
            p->finish();
    }

    QFuture<void> play() override
    {
        calls << QStringLiteral("play");
        // At the end of an item play starts over from 0; otherwise it resumes where it was.
        if (completed()) {
            setCompleted(false);
            setPosition(0);
        }
        setPlaying(true);
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> pause() override
    {
        calls << QStringLiteral("pause");
        setPlaying(false);
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> playOrPause() override
    {
        calls << QStringLiteral("playOrPause");
        if (completed()) {
            setCompleted(false);
            setPosition(0);
            setPlaying(true);
        } else {
            setPlaying(!playing());
        }
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> seek(double seconds) override
    {
        calls << QStringLiteral("seek %1").arg(seconds);
        setCompleted(false);
        setPosition(seconds);
        // Sent after the position is set, so a listener that reads it back sees the target.
        emit seeked(seconds);
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> stop() override
    {
        calls << QStringLiteral("stop");
        setPlaying(false);
        setCompleted(false);
        setPosition(0);
        setDuration(0);
        return QtFuture::makeReadyFuture();
    }
    void setVolume(double volume) override
    {
        calls << QStringLiteral("volume %1").arg(volume);
        // The log keeps the value as asked, the state the clamped one: 130 is logged as "volume
        // 130" and stored as 100.
        setVolumeState(std::clamp(volume, 0.0, 100.0));
    }
    void setRate(double rate) override { setRateState(rate); }
    void selectAudioTrack(const QString &id) override { setSelectedTracks(id, subtitleTrackId()); }
    void selectSubtitleTrack(const QString &id) override { setSelectedTracks(audioTrackId(), id); }
    QFuture<void> addSubtitle(const QString &uri, const QString &title, const QString &language) override
    {
        calls << QStringLiteral("sub-add %1 %2 %3").arg(uri, title, language);
        return QtFuture::makeReadyFuture();
    }
    QFuture<QByteArray> snapshot() override { return QtFuture::makeReadyFuture(snapshotBytes); }
    void release() override { released = true; }
    void setLoop(std::optional<double> a, std::optional<double> b) override
    {
        // With just one of the two ends given, the loop counts as off.
        calls << (a && b ? QStringLiteral("loop %1 %2").arg(*a).arg(*b) : QStringLiteral("loop off"));
    }

    // What the engine would report.
    void reportPosition(double seconds) { setPosition(seconds); }
    void reportDuration(double seconds) { setDuration(seconds); }
    void reportPlaying(bool playing) { setPlaying(playing); }
    void reportMetadata(const QVariantMap &tags) { setMetadata(tags); }
    void reportBuffered(double seconds) { setBufferedPosition(seconds); }
    void reportTracks(const QVariantList &tracks) { setTracks(tracks); }
    void reportChapters(const QList<chapters::Chapter> &list) { setChapters(list); }
    void reportSelectedTracks(const QString &audioId, const QString &subtitleId)
    {
        setSelectedTracks(audioId, subtitleId);
    }
    void reportEnd()
    {
        // Without a reported duration the item ends at position 0.
        setPosition(duration());
        setPlaying(false);
        setCompleted(true);
    }
    void reportError(const QString &text)
    {
        // The state is unloaded before the signal goes out, and completed is left as it was, so an
        // error does not look like a normal end.
        setPlaying(false);
        setPosition(0);
        setDuration(0);
        emit errorOccurred(text);
    }

private:
    std::vector<std::shared_ptr<QPromise<void>>> m_heldOpens;
};
