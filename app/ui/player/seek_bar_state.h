#pragma once

#include "kavro_export.h"
#include "media_player_base.h"
#include "seek_bar_rules.h"
#include "seek_preview.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The seek bar's state: the pointer over it and a drag under way, combined with the player's
// position, duration, buffered position and chapters, and the A-B loop, into what the bar draws. Playback moves only on a click
// or at the end of a drag; while dragging, the played part follows the pointer.
class KAVRO_APP_EXPORT SeekBarState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MediaPlayerBase *player READ player WRITE setPlayer NOTIFY playerChanged)
    // The bar's width in pixels.
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(double played READ played NOTIFY changed)
    Q_PROPERTY(double loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(bool handle READ handle NOTIFY changed)
    Q_PROPERTY(bool bubble READ bubble NOTIFY changed)
    Q_PROPERTY(double bubbleX READ bubbleX NOTIFY changed)
    Q_PROPERTY(QString bubbleText READ bubbleText NOTIFY changed)
    Q_PROPERTY(bool seekable READ seekable NOTIFY changed)
    Q_PROPERTY(bool dragging READ dragging NOTIFY changed)
    // The A-B loop's ends in seconds (-1: unset), given by the controller.
    Q_PROPERTY(double loopStart READ loopStart WRITE setLoopStart NOTIFY changed)
    Q_PROPERTY(double loopEnd READ loopEnd WRITE setLoopEnd NOTIFY changed)
    // The bubble's drawn width (it widens for a chapter's title), kept inside the bar.
    Q_PROPERTY(double bubbleWidth READ bubbleWidth WRITE setBubbleWidth NOTIFY changed)
    // The chapter ticks as fractions of the width.
    Q_PROPERTY(QVariantList ticks READ ticks NOTIFY changed)
    // The title of the chapter under the pointer (or "Chapter 3 / 12"), empty without one.
    Q_PROPERTY(QString bubbleChapter READ bubbleChapter NOTIFY changed)
    Q_PROPERTY(bool loopStartShown READ loopStartShown NOTIFY changed)
    Q_PROPERTY(bool loopEndShown READ loopEndShown NOTIFY changed)
    Q_PROPERTY(double loopStartFraction READ loopStartFraction NOTIFY changed)
    Q_PROPERTY(double loopEndFraction READ loopEndFraction NOTIFY changed)
    // The picture of the hovered moment in the bubble.
    Q_PROPERTY(SeekPreview *preview READ preview CONSTANT)

public:
    explicit SeekBarState(QObject *parent = nullptr);
    // Tests choose the preview's source options.
    SeekBarState(const PreviewSource::Options &previewOptions, QObject *parent);

    MediaPlayerBase *player() const { return m_player; }
    void setPlayer(MediaPlayerBase *player);
    double width() const { return m_width; }
    void setWidth(double width);

    double played() const { return m_layout.played; }
    double loaded() const { return m_layout.loaded; }
    bool active() const { return m_layout.active; }
    bool handle() const { return m_layout.handle; }
    bool bubble() const { return m_layout.bubble; }
    double bubbleX() const { return m_layout.bubbleX; }
    QString bubbleText() const;
    bool seekable() const { return m_layout.seekable; }
    bool dragging() const { return m_dragFraction.has_value(); }
    double loopStart() const { return m_loopStart; }
    void setLoopStart(double seconds);
    double loopEnd() const { return m_loopEnd; }
    void setLoopEnd(double seconds);
    double bubbleWidth() const { return m_bubbleWidth; }
    void setBubbleWidth(double width);
    QVariantList ticks() const;
    QString bubbleChapter() const;
    bool loopStartShown() const { return m_layout.loopA.has_value(); }
    bool loopEndShown() const { return m_layout.loopB.has_value(); }
    double loopStartFraction() const { return m_layout.loopA.value_or(0); }
    double loopEndFraction() const { return m_layout.loopB.value_or(0); }
    SeekPreview *preview() const { return m_preview; }

    // Pointer events, x in pixels from the bar's left edge.
    Q_INVOKABLE void enter();
    Q_INVOKABLE void move(double x);
    Q_INVOKABLE void leave();
    Q_INVOKABLE void click(double x);
    Q_INVOKABLE void dragStart(double x);
    Q_INVOKABLE void dragUpdate(double x);
    Q_INVOKABLE void dragEnd();
    // The platform took the drag away: nothing is sought.
    Q_INVOKABLE void dragCancel();

signals:
    void playerChanged();
    void changed();

private:
    void update();
    void seekTo(double fraction);
    qint64 durationMs() const;

    QPointer<MediaPlayerBase> m_player;
    double m_width = 0;
    std::optional<double> m_hoverX;
    std::optional<double> m_dragFraction;
    bool m_hovered = false;
    double m_loopStart = -1;
    double m_loopEnd = -1;
    double m_bubbleWidth = seekbar::bubbleWidth;
    seekbar::Layout m_layout;
    SeekPreview *m_preview;
};
