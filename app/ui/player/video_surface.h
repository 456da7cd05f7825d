#pragma once

#include "kavro_export.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

class MediaPlayer;
class VideoSurfaceRenderer;
struct VideoSurfaceLink;

// The video picture: a Qt Quick item that draws the media player's video through the libmpv render
// API on the OpenGL scene graph.
//
// The render context is made on the render thread when the item first gets a framebuffer; only then
// is the player told to decode video for display (before that it sends video to the null output,
// so nothing is lost to a missing render context). When the item goes away or gets another player,
// the old player stops decoding video for display before the render context is freed.
class KAVRO_APP_EXPORT VideoSurface : public QQuickFramebufferObject
{
    Q_OBJECT
    QML_ELEMENT
    // The media player (a MediaPlayer, given as the controller's player).
    Q_PROPERTY(QObject *player READ player WRITE setPlayer NOTIFY playerChanged)
    // Picture fit: Fit (whole picture, black bars), Fill (covers the view, overflow cut off),
    // Stretch (both directions, aspect ratio not kept).
    Q_PROPERTY(Fit fit READ fit WRITE setFit NOTIFY fitChanged)
    // The render context exists and the player draws into it.
    Q_PROPERTY(bool attached READ isAttached NOTIFY attachedChanged)
    // Frames drawn with a picture in them since the item was made.
    Q_PROPERTY(int framesRendered READ framesRendered NOTIFY framesRenderedChanged)

public:
    enum Fit { FitInside = 0, FitFill = 1, FitStretch = 2 };
    Q_ENUM(Fit)

    explicit VideoSurface(QQuickItem *parent = nullptr);
    ~VideoSurface() override;

    QObject *player() const;
    void setPlayer(QObject *player);
    Fit fit() const { return m_fit; }
    void setFit(Fit fit);
    bool isAttached() const { return m_attached; }
    int framesRendered() const { return m_framesRendered; }

    Renderer *createRenderer() const override;

signals:
    void playerChanged();
    void fitChanged();
    void attachedChanged();
    void framesRenderedChanged();

private:
    friend class VideoSurfaceRenderer;

    void applyFit();
    void detachPlayer();
    // Called on the UI thread by the renderer.
    void onRenderContextReady(MediaPlayer *player);
    void onFrameRendered();

    QPointer<MediaPlayer> m_player;
    Fit m_fit = FitInside;
    bool m_attached = false;
    int m_framesRendered = 0;
    std::shared_ptr<VideoSurfaceLink> m_link;
};
