#pragma once

#include "kavro_export.h"
#include "video_surface.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

class PictureBlur;
class VideoBackdropProvider;


// The video picture under this item, blurred, as a texture for a shader effect to read (the frosted
// control panel's rounded mask: `RoundedMask { source: backdrop }`). The item draws nothing itself:
// the surface copies the region under it at a fraction of its size and blurs it while drawing the
// picture, in the very frame that shows the picture, whichever way the picture is drawn (straight
// into the window or through the surface's texture). No layer reads the picture, so a new picture
// costs one window frame and no more.
//
// Only while the item is visible is the region copied and blurred.
class KAVRO_APP_EXPORT VideoBackdrop : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // The surface whose picture lies under the item.
    Q_PROPERTY(VideoSurface *surface READ surface WRITE setSurface NOTIFY surfaceChanged)
    // The Gaussian's standard deviation, in item units.
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY blurChanged)
    // The region of the surface blurred by the last frame drawn (surface coordinates); empty before.
    Q_PROPERTY(QRectF sourceRect READ sourceRect NOTIFY sourceRectChanged)

public:
    explicit VideoBackdrop(QQuickItem *parent = nullptr);
    ~VideoBackdrop() override;

    VideoSurface *surface() const;
    void setSurface(VideoSurface *surface);
    qreal blur() const { return m_blur; }
    void setBlur(qreal blur);
    QRectF sourceRect() const { return m_sourceRect; }

    bool isTextureProvider() const override { return true; }
    QSGTextureProvider *textureProvider() const override;

    // While the scene graph synchronises (render thread, UI thread waiting): the blur to fill this
    // frame, prepared for the item's size, and the region of the surface it reads (surface
    // coordinates); null while the item is hidden or empty.
    std::shared_ptr<PictureBlur> prepareBlur(QRectF *region);

signals:
    void surfaceChanged();
    void blurChanged();
    void sourceRectChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void releaseResources() override;

private:
    // Asks the surface for a frame: the region or its blur changed.
    void redraw();
    void watchMoves();
    void dropProvider();

    QPointer<VideoSurface> m_surface;
    qreal m_blur = 0;
    QRectF m_sourceRect;
    mutable VideoBackdropProvider *m_provider = nullptr; // render thread
    QList<QMetaObject::Connection> m_watches;
};
