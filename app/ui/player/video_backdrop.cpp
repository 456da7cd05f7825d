/*
 * Lends the scene a blurred copy of the surface's picture. While the scene graph synchronises, the
 * surface calls prepareBlur, which maps the item onto the surface, sizes the blur and hands over
 * the PictureBlur that the provider also holds; the surface's node fills it after drawing the
 * picture. Moves, resizes and visibility changes merely ask the surface for a frame, because
 * prepareBlur works the region out afresh each time.
 */
#include "video_backdrop.h"

#include "ancestor_watch.h"
#include "picture_blur.h"
#include "video_surface.h"

#include <QQuickWindow>
#include <QRunnable>
#include <QSGTextureProvider>

#include <cmath>

// The blurred region as the scene sees it. Made on the render thread (shader effects insist), freed
// there by a render job once the item lets go of its window.
class VideoBackdropProvider : public QSGTextureProvider
{
public:
    explicit VideoBackdropProvider(QQuickWindow *window) : blur(std::make_shared<PictureBlur>(window))
    {
        // The context goes with the scene graph: the blur's objects go first.
        connect(window, &QQuickWindow::sceneGraphInvalidated, this, [this] { blur->invalidate(); },
                Qt::DirectConnection);
    }

    QSGTexture *texture() const override { return blur->texture(); }

    // Shared with the surface's node, which fills it; the last one of the two frees it.
    std::shared_ptr<PictureBlur> blur;
};

namespace {

class DeleteProvider : public QRunnable
{
public:
    explicit DeleteProvider(VideoBackdropProvider *provider) : m_provider(provider) {}
    void run() override { delete m_provider; }

private:
    VideoBackdropProvider *m_provider;
};

} // namespace

VideoBackdrop::VideoBackdrop(QQuickItem *parent) : QQuickItem(parent) {}

VideoBackdrop::~VideoBackdrop()
{
    setSurface(nullptr);
    dropProvider();
}

VideoSurface *VideoBackdrop::surface() const
{
    return m_surface.data();
}

void VideoBackdrop::setSurface(VideoSurface *surface)
{
    if (surface == m_surface)
        return;
    if (m_surface)
        m_surface->removeBackdrop(this);
    m_surface = surface;
    if (m_surface)
        m_surface->addBackdrop(this);
    emit surfaceChanged();
}

void VideoBackdrop::setBlur(qreal blur)
{
    if (qFuzzyCompare(blur, m_blur))
        return;
    m_blur = blur;
    emit blurChanged();
    redraw();
}

QSGTextureProvider *VideoBackdrop::textureProvider() const
{
    // Called while the scene graph synchronises, on the render thread.
    if (!m_provider && window())
        m_provider = new VideoBackdropProvider(window());
    return m_provider;
}

std::shared_ptr<PictureBlur> VideoBackdrop::prepareBlur(QRectF *region)
{
    // Hidden or without a surface, the area is empty, so sourceRect is cleared too before the
    // early return.
    const QRectF area = isVisible() && m_surface ? mapRectToItem(m_surface, boundingRect()) : QRectF();
    if (area != m_sourceRect) {
        m_sourceRect = area;
        // Queued because this runs on the render thread: the signal is emitted later, on the
        // item's own thread.
        QMetaObject::invokeMethod(this, &VideoBackdrop::sourceRectChanged, Qt::QueuedConnection);
    }
    if (area.isEmpty() || !textureProvider())
        return nullptr;
    const qreal ratio = window()->effectiveDevicePixelRatio();
    // Rounded up so a partly covered pixel counts, and at least 1: a width of 100.5 at ratio 1.5
    // is 150.75, so 151 pixels.
    const QSize pixels(std::max(1, int(std::ceil(width() * ratio))), std::max(1, int(std::ceil(height() * ratio))));
    if (m_provider->blur->prepare(pixels, float(m_blur * ratio)))
        emit m_provider->textureChanged();
    *region = area;
    return m_provider->blur;
}

void VideoBackdrop::redraw()
{
    if (m_surface)
        m_surface->update();
}

void VideoBackdrop::watchMoves()
{
    for (const QMetaObject::Connection &watch : std::as_const(m_watches))
        disconnect(watch);
    // A new parent or scene means other ancestors to follow, so the old connections are dropped
    // first.
    m_watches = watchAncestors(this, this, [this] { redraw(); }, false);
}

void VideoBackdrop::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    redraw();
}

void VideoBackdrop::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged || change == ItemSceneChange)
        watchMoves();
    if (change == ItemVisibleHasChanged || change == ItemParentHasChanged || change == ItemSceneChange)
        redraw();
}

void VideoBackdrop::releaseResources()
{
    dropProvider();
}

void VideoBackdrop::dropProvider()
{
    if (!m_provider)
        return;
    // The job deletes the provider on the render thread before the next synchronisation; without a
    // window there is no such job to schedule, so the event loop deletes it.
    if (QQuickWindow *win = window())
        win->scheduleRenderJob(new DeleteProvider(m_provider), QQuickWindow::BeforeSynchronizingStage);
    else
        m_provider->deleteLater();
    // Cleared at once, so the next textureProvider call makes a new one for the window the item is
    // in by then.
    m_provider = nullptr;
}
