#pragma once

#include "kavro_export.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

class MediaPlayer;
class VideoBackdrop;
struct VideoSurfaceLink;

// The video picture: a Qt Quick item that draws the media player's video through the libmpv render
// API on the OpenGL scene graph.
//
// The picture is drawn one of two ways. Into a texture of the item's size that the scene then draws
// (the texture path): this is what anything that reads the item as a texture needs. Or straight into
// the window while the scene is drawn (in place): one full-window pass less for every frame, taken
// only when the screen says no one reads the picture (`drawInPlace`) and the item covers the whole
// window, unfaded. Either way, the regions that VideoBackdrop items lie over (the frosted control
// panel) are copied and blurred right after the picture is drawn.
//
// The render context is made on the render thread when the item first gets a node; only then is the
// player told to decode video for display (before that it sends video to the null output, so nothing
// is lost to a missing render context). When the item goes away or gets another player, the old
// player stops decoding video for display before the render context is freed.
class KAVRO_APP_EXPORT VideoSurface : public QQuickItem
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
    // The screen allows drawing the picture straight into the window: nothing reads the item as a
    // texture. Off by default.
    Q_PROPERTY(bool drawInPlace READ drawInPlace WRITE setDrawInPlace NOTIFY drawInPlaceChanged)
    // The last frame was drawn straight into the window.
    Q_PROPERTY(bool inPlace READ isInPlace NOTIFY inPlaceChanged)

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
    bool drawInPlace() const { return m_drawInPlace; }
    void setDrawInPlace(bool inPlace);
    bool isInPlace() const { return m_inPlace; }

    // A backdrop that reads this surface's picture; it asks for a frame whenever its region changes.
    void addBackdrop(VideoBackdrop *backdrop);
    void removeBackdrop(VideoBackdrop *backdrop);

signals:
    void playerChanged();
    void fitChanged();
    void attachedChanged();
    void framesRenderedChanged();
    void drawInPlaceChanged();
    void inPlaceChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void applyFit();
    void detachPlayer();
    bool coversWindow() const;
    // A fade or move of an enclosing item, or a window resize, reconsiders the way the picture is
    // drawn: in place or through the texture, sampled with or without filtering.
    void watchSurroundings();
    // Whether the item lies on whole device pixels of the window, as many as `pixels`, unscaled.
    bool showsTexelForPixel(QSize pixels) const;
    // Called on the UI thread from the render thread.
    void onRenderContextReady(MediaPlayer *player);
    void onEngineChanged();
    void onPictureDue();
    void onFrameRendered();
    void onInPlaceChanged(bool inPlace);

    friend class VideoRenderContext;
    friend struct VideoSurfaceLink;

    QPointer<MediaPlayer> m_player;
    Fit m_fit = FitInside;
    bool m_attached = false;
    int m_framesRendered = 0;
    bool m_drawInPlace = false;
    bool m_inPlace = false;
    // What the last node update chose; only touched while the scene graph synchronises.
    bool m_inPlaceChosen = false;
    std::shared_ptr<VideoSurfaceLink> m_link;
    QList<QMetaObject::Connection> m_watches;
    QList<QPointer<VideoBackdrop>> m_backdrops;
};
