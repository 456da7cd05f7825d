#include "video_surface.h"

#include "ancestor_watch.h"
#include "media_player.h"
#include "picture_blur.h"
#include "video_backdrop.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGSimpleTextureNode>

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <mutex>
#include <vector>

// What the render thread and libmpv's threads may know of the item: a pointer that the item clears
// under the lock when it goes, so a late callback never reaches a deleted item.
struct VideoSurfaceLink
{
    std::mutex mutex;
    VideoSurface *item = nullptr;

    // Queues call(item) on the UI thread; dropped when the item is gone by then.
    template <typename F> void post(F call)
    {
        std::lock_guard lock(mutex);
        if (VideoSurface *target = item)
            QMetaObject::invokeMethod(
                target, [target, call] { call(target); }, Qt::QueuedConnection);
    }

    // Asks for another frame of the window (from libmpv's or the render thread).
    void requestUpdate()
    {
        post([](VideoSurface *target) { target->update(); });
    }

    // libmpv has a new picture to draw (from libmpv's thread).
    void pictureDue()
    {
        post([](VideoSurface *target) { target->onPictureDue(); });
    }
};

namespace {

// One line per new video frame drawn (off by default): QT_LOGGING_RULES="kavro.video.frames=true"
// lets bench/playback.sh count the frames a run really showed.
Q_LOGGING_CATEGORY(lcFrames, "kavro.video.frames", QtWarningMsg)

void *getProcAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(QByteArray(name))) : nullptr;
}

} // namespace

// The libmpv render context of one item. Lives on the render thread and is owned by the item's node,
// so it is freed there, with the OpenGL context current.
class VideoRenderContext
{
public:
    explicit VideoRenderContext(std::shared_ptr<VideoSurfaceLink> link) : m_link(std::move(link)) {}
    ~VideoRenderContext() { freeContext(); }
    VideoRenderContext(const VideoRenderContext &) = delete;
    VideoRenderContext &operator=(const VideoRenderContext &) = delete;

    // While the UI thread waits: follows the item's player and makes the render context once there
    // is one.
    void synchronize(VideoSurface *item)
    {
        MediaPlayer *player = item->m_player.data();
        std::shared_ptr<mpv_handle> handle = player ? player->handle() : nullptr;
        if (handle != m_handle) {
            freeContext();
            m_handle = std::move(handle);
            m_player = player;
            m_failed = false;
        }
        ensureContext();
    }

    bool exists() const { return m_context != nullptr; }

    // Draws the current picture into framebuffer `fbo` of `size` pixels; flipY for a target whose
    // rows run bottom up (the window's own framebuffer and the scene graph's layers).
    void draw(int fbo, QSize size, bool flipY)
    {
        if (!m_context)
            return;
        const bool newFrame = mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
        // libmpv's passes expect OpenGL's defaults for what they do not set themselves, and the scene
        // graph leaves its last batch's state behind: its blending, with a pop-up's text last in the
        // frame a constant colour, darkened and tinted the whole picture.
        QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
        gl->glDisable(GL_SCISSOR_TEST);
        gl->glDisable(GL_STENCIL_TEST);
        gl->glDisable(GL_DEPTH_TEST);
        gl->glDisable(GL_CULL_FACE);
        gl->glDisable(GL_BLEND);
        gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mpv_opengl_fbo target{fbo, size.width(), size.height(), 0};
        int flip = flipY ? 1 : 0;
        // libmpv would otherwise wait for the frame's display time here and stall the render thread.
        int blockForTargetTime = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                     {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_context, params);
        if (newFrame) {
            qCDebug(lcFrames, "video frame drawn");
            m_link->post([](VideoSurface *item) { item->onFrameRendered(); });
        }
    }

    void requestUpdate() const { m_link->requestUpdate(); }

private:
    void ensureContext()
    {
        if (m_context || !m_handle || m_failed || !QOpenGLContext::currentContext())
            return;
        mpv_opengl_init_params glInit{getProcAddress, nullptr};
        const char *api = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(api)},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        const int error = mpv_render_context_create(&m_context, m_handle.get(), params);
        if (error < 0) {
            // One engine takes one render context: tried again when the player changes.
            qWarning("The video surface could not be created: %s", mpv_error_string(error));
            m_context = nullptr;
            m_failed = true;
            return;
        }
        mpv_render_context_set_update_callback(m_context, &VideoRenderContext::onUpdate, m_link.get());
        MediaPlayer *player = m_player;
        m_link->post([player](VideoSurface *item) { item->onRenderContextReady(player); });
    }

    void freeContext()
    {
        if (!m_context)
            return;
        // The engine lets go of the video output before its render context goes (the UI thread has
        // normally done so already).
        MediaPlayer::releaseVideoOutput(m_handle.get());
        mpv_render_context_free(m_context);
        m_context = nullptr;
    }

    // libmpv's thread: a new frame is ready to be drawn.
    static void onUpdate(void *context)
    {
        static_cast<VideoSurfaceLink *>(context)->pictureDue();
    }

    std::shared_ptr<VideoSurfaceLink> m_link;
    std::shared_ptr<mpv_handle> m_handle; // keeps the engine alive while the render context exists
    MediaPlayer *m_player = nullptr;      // only handed back to the UI thread, never used here
    mpv_render_context *m_context = nullptr;
    bool m_failed = false;
};

namespace {

// A region of the picture to blur for a backdrop, in the item's pixels, top row first.
struct BackdropJob {
    std::shared_ptr<PictureBlur> blur;
    QRect region;
};
using BackdropJobs = std::vector<BackdropJob>;

// Right after the picture is drawn into `framebuffer`: every backdrop's region copied and blurred.
void blurBackdrops(const BackdropJobs &jobs, unsigned framebuffer, QSize pixels, bool bottomUp)
{
    for (const BackdropJob &job : jobs)
        job.blur->draw(framebuffer, pixels, job.region, bottomUp);
}

// The texture path: the picture is drawn into an off-screen framebuffer of the item's size, and the
// scene draws that texture like any other.
//
// It is drawn while the scene graph synchronises, not when the frame is rendered: a layer that reads
// the picture (the frosted control panel) then sees it change as part of this frame's changes and
// is drawn again in this very frame. Drawn later, the change reached the layer only after it had been
// drawn: the panel showed the blur of the previous picture until a frame of its own caught up.
class PictureTextureNode : public QSGSimpleTextureNode
{
public:
    PictureTextureNode(QQuickWindow *window, VideoRenderContext *context, const BackdropJobs *backdrops)
        : m_window(window), m_context(context), m_backdrops(backdrops)
    {
        setOwnsTexture(true);
        setFiltering(QSGTexture::Linear);
    }

    // While the UI thread waits: the item's size in pixels, and the current picture drawn into it.
    // Shown texel for pixel, the texture is sampled without filtering: the same pixels as a filtered
    // draw for less work (on a software renderer, about a tenth of a frame with the controls shown).
    void update(const QRectF &rect, QSize pixels, bool texelForPixel)
    {
        setRect(rect);
        setFiltering(texelForPixel ? QSGTexture::Nearest : QSGTexture::Linear);
        if (!m_framebuffer || m_framebuffer->size() != pixels) {
            auto framebuffer = std::make_unique<QOpenGLFramebufferObject>(pixels);
            setTexture(QNativeInterface::QSGOpenGLTexture::fromNative(framebuffer->texture(), m_window,
                                                                       pixels));
            m_framebuffer = std::move(framebuffer);
        }
        draw();
        markDirty(DirtyMaterial);
    }

private:
    void draw()
    {
        m_window->beginExternalCommands();
        m_framebuffer->bind();
        QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
        gl->glViewport(0, 0, m_framebuffer->width(), m_framebuffer->height());
        if (m_context->exists()) {
            m_context->draw(static_cast<int>(m_framebuffer->handle()), m_framebuffer->size(), false);
        } else {
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
        }
        blurBackdrops(*m_backdrops, m_framebuffer->handle(), m_framebuffer->size(), false);
        // libmpv leaves its own GL state behind; the scene graph expects its own.
        QQuickOpenGLUtils::resetOpenGLState();
        m_window->endExternalCommands();
    }

    QQuickWindow *m_window;
    VideoRenderContext *m_context;
    const BackdropJobs *m_backdrops;
    std::unique_ptr<QOpenGLFramebufferObject> m_framebuffer;
};

// In place: libmpv draws straight into the framebuffer the scene is being drawn into, at the item's
// turn in the stacking order. The item covers that whole framebuffer (libmpv always fills its
// target), so no texture and no second pass over the picture are needed.
class InPlaceNode : public QSGRenderNode
{
public:
    InPlaceNode(VideoRenderContext *context, const BackdropJobs *backdrops)
        : m_context(context), m_backdrops(backdrops)
    {
    }

    // While the UI thread waits: the item's area, which is the whole target, and its size in pixels.
    void update(const QRectF &rect, QSize pixels)
    {
        m_rect = rect;
        m_pixels = pixels;
        markDirty(DirtyMaterial);
    }

    void render(const RenderState *) override
    {
        QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
        // The scene's target is bound (the window's own framebuffer, or another target when the window
        // is grabbed). Its size is the item's: the viewport may still be one left by libmpv's last pass.
        GLint framebuffer = 0;
        gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        m_context->draw(framebuffer, m_pixels, true);
        if (!m_backdrops->empty()) {
            blurBackdrops(*m_backdrops, framebuffer, m_pixels, true);
            gl->glViewport(0, 0, m_pixels.width(), m_pixels.height());
        }
        // A fade that started since the node was chosen: the texture path draws it, from the next frame.
        if (inheritedOpacity() < 0.999)
            m_context->requestUpdate();
    }

    StateFlags changedStates() const override
    {
        return DepthState | StencilState | ScissorState | ColorState | BlendState | CullState |
               ViewportState | RenderTargetState;
    }
    RenderingFlags flags() const override { return BoundedRectRendering | OpaqueRendering; }
    QRectF rect() const override { return m_rect; }

private:
    VideoRenderContext *m_context;
    const BackdropJobs *m_backdrops;
    QRectF m_rect;
    QSize m_pixels;
};

// The item's node: owns the render context and holds the one child that shows the picture, which
// changes with the way it is drawn.
class VideoNode : public QSGNode
{
public:
    explicit VideoNode(std::shared_ptr<VideoSurfaceLink> link) : context(std::move(link)) {}
    ~VideoNode() override
    {
        // The child draws with the context: it goes first.
        removeAllChildNodes();
        delete picture;
    }

    void show(QSGNode *node)
    {
        if (picture == node)
            return;
        if (picture) {
            removeChildNode(picture);
            delete picture;
        }
        picture = node;
        if (picture)
            appendChildNode(picture);
    }

    VideoRenderContext context;
    QSGNode *picture = nullptr;
    // Set at every synchronisation, read by the picture node as it draws.
    BackdropJobs backdrops;
};

} // namespace

VideoSurface::VideoSurface(QQuickItem *parent)
    : QQuickItem(parent), m_link(std::make_shared<VideoSurfaceLink>())
{
    m_link->item = this;
    setFlag(ItemHasContents);
}

VideoSurface::~VideoSurface()
{
    if (m_player && m_attached)
        m_player->detachVideo();
    std::lock_guard lock(m_link->mutex);
    m_link->item = nullptr;
}

QObject *VideoSurface::player() const
{
    return m_player.data();
}

void VideoSurface::setPlayer(QObject *player)
{
    auto *mediaPlayer = qobject_cast<MediaPlayer *>(player);
    if (player && !mediaPlayer)
        qWarning("VideoSurface: %s is not a libmpv player; nothing is drawn",
                 player->metaObject()->className());
    if (mediaPlayer == m_player)
        return;
    detachPlayer();
    if (m_player)
        disconnect(m_player, &MediaPlayer::engineChanged, this, nullptr);
    m_player = mediaPlayer;
    if (m_player)
        connect(m_player, &MediaPlayer::engineChanged, this, &VideoSurface::onEngineChanged);
    applyFit();
    emit playerChanged();
    update();
}

void VideoSurface::setFit(Fit fit)
{
    if (fit == m_fit)
        return;
    m_fit = fit;
    applyFit();
    emit fitChanged();
    update();
}

void VideoSurface::setDrawInPlace(bool inPlace)
{
    if (inPlace == m_drawInPlace)
        return;
    m_drawInPlace = inPlace;
    watchSurroundings();
    emit drawInPlaceChanged();
    update();
}

void VideoSurface::addBackdrop(VideoBackdrop *backdrop)
{
    if (!m_backdrops.contains(backdrop))
        m_backdrops.append(backdrop);
    update();
}

void VideoSurface::removeBackdrop(VideoBackdrop *backdrop)
{
    m_backdrops.removeAll(backdrop);
    update();
}

void VideoSurface::watchSurroundings()
{
    for (const QMetaObject::Connection &watch : std::as_const(m_watches))
        disconnect(watch);
    const auto reconsider = [this] { update(); };
    m_watches = watchAncestors(this, this, reconsider, true);
    if (QQuickWindow *win = window()) {
        m_watches << connect(win, &QWindow::widthChanged, this, reconsider)
                  << connect(win, &QWindow::heightChanged, this, reconsider);
    }
}

void VideoSurface::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged || change == ItemSceneChange)
        watchSurroundings();
}

void VideoSurface::applyFit()
{
    if (!m_player || !m_player->handle())
        return;
    mpv_handle *handle = m_player->handle().get();
    // Fill keeps the aspect ratio and zooms until the picture covers the view (panscan 1); stretch
    // drops the aspect ratio.
    mpv_set_property_string(handle, "keepaspect", m_fit == FitStretch ? "no" : "yes");
    mpv_set_property_string(handle, "panscan", m_fit == FitFill ? "1.0" : "0.0");
}

void VideoSurface::detachPlayer()
{
    if (m_player && m_attached)
        m_player->detachVideo();
    if (m_attached) {
        m_attached = false;
        emit attachedChanged();
    }
}

bool VideoSurface::coversWindow() const
{
    const QQuickWindow *win = window();
    if (!win)
        return false;
    const QRectF area = mapRectToScene(boundingRect());
    const auto same = [](qreal a, qreal b) { return qAbs(a - b) < 0.5; };
    if (!same(area.left(), 0) || !same(area.top(), 0) || !same(area.width(), win->width()) ||
        !same(area.height(), win->height()))
        return false;
    // Drawn in place the picture is always opaque: a fading screen takes the texture path.
    for (const QQuickItem *item = this; item; item = item->parentItem()) {
        if (item->opacity() < 1)
            return false;
    }
    return true;
}

void VideoSurface::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry != oldGeometry)
        update();
}

bool VideoSurface::showsTexelForPixel(QSize pixels) const
{
    // Whole device pixels from the window's corner, and as many of them as the texture has.
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QRectF area = mapRectToScene(boundingRect());
    const auto whole = [ratio](qreal v) { return qAbs(v * ratio - qRound(v * ratio)) < 0.01; };
    return whole(area.left()) && whole(area.top()) && qAbs(area.width() * ratio - pixels.width()) < 0.01 &&
           qAbs(area.height() * ratio - pixels.height()) < 0.01;
}

QSGNode *VideoSurface::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<VideoNode *>(oldNode);
    if (!node)
        node = new VideoNode(m_link);
    node->context.synchronize(this);

    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QSize pixels = (size() * ratio).toSize();
    node->backdrops.clear();
    for (const QPointer<VideoBackdrop> &backdrop : std::as_const(m_backdrops)) {
        QRectF region;
        if (std::shared_ptr<PictureBlur> blur = backdrop ? backdrop->prepareBlur(&region) : nullptr) {
            const QRectF inPixels(region.topLeft() * ratio, region.size() * ratio);
            node->backdrops.push_back({std::move(blur), inPixels.toAlignedRect()});
        }
    }
    const bool inPlace = !pixels.isEmpty() && m_drawInPlace && coversWindow();
    if (pixels.isEmpty()) {
        node->show(nullptr);
    } else if (inPlace) {
        auto *picture = dynamic_cast<InPlaceNode *>(node->picture);
        if (!picture)
            node->show(picture = new InPlaceNode(&node->context, &node->backdrops));
        picture->update(boundingRect(), pixels);
    } else {
        auto *picture = dynamic_cast<PictureTextureNode *>(node->picture);
        if (!picture)
            node->show(picture = new PictureTextureNode(window(), &node->context, &node->backdrops));
        picture->update(boundingRect(), pixels, showsTexelForPixel(pixels));
    }
    if (inPlace != m_inPlaceChosen) {
        m_inPlaceChosen = inPlace;
        m_link->post([inPlace](VideoSurface *item) { item->onInPlaceChanged(inPlace); });
    }
    return node;
}

void VideoSurface::onRenderContextReady(MediaPlayer *player)
{
    if (!player || player != m_player)
        return;
    m_player->attachVideoSurface();
    m_attached = true;
    emit attachedChanged();
    update();
}

void VideoSurface::onEngineChanged()
{
    // The render context belongs to the engine that went: it is freed at the next synchronisation,
    // and one is made for the new engine, which is attached once it exists.
    if (m_attached) {
        m_attached = false;
        emit attachedChanged();
    }
    applyFit();
    update();
}

void VideoSurface::onPictureDue()
{
    update();
    // In the same frame as the picture, the controls that follow the position.
    if (m_player && m_attached)
        m_player->pictureDue();
}

void VideoSurface::onFrameRendered()
{
    ++m_framesRendered;
    emit framesRenderedChanged();
}

void VideoSurface::onInPlaceChanged(bool inPlace)
{
    if (inPlace == m_inPlace)
        return;
    m_inPlace = inPlace;
    emit inPlaceChanged();
}
