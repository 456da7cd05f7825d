#include "video_surface.h"

#include "media_player.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <mutex>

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

// Lives on the render thread; synchronize() runs while the UI thread waits.
class VideoSurfaceRenderer : public QQuickFramebufferObject::Renderer
{
public:
    explicit VideoSurfaceRenderer(std::shared_ptr<VideoSurfaceLink> link) : m_link(std::move(link)) {}
    ~VideoSurfaceRenderer() override { freeContext(); }

    void synchronize(QQuickFramebufferObject *item) override
    {
        auto *surface = static_cast<VideoSurface *>(item);
        MediaPlayer *player = surface->m_player.data();
        std::shared_ptr<mpv_handle> handle = player ? player->handle() : nullptr;
        if (handle != m_handle) {
            freeContext();
            m_handle = std::move(handle);
            m_player = player;
            m_failed = false;
        }
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
    {
        ensureContext();
        return new QOpenGLFramebufferObject(size);
    }

    void render() override
    {
        ensureContext();
        QOpenGLFramebufferObject *fbo = framebufferObject();
        if (!m_context) {
            QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        const bool newFrame = mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
        mpv_opengl_fbo target{static_cast<int>(fbo->handle()), fbo->width(), fbo->height(), 0};
        int flipY = 0;
        // libmpv would otherwise wait for the frame's display time here and stall the render thread.
        int blockForTargetTime = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                     {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_context, params);
        // libmpv leaves its own GL state behind; the scene graph expects its own.
        QQuickOpenGLUtils::resetOpenGLState();
        if (newFrame) {
            qCDebug(lcFrames, "video frame drawn");
            m_link->post([](VideoSurface *item) { item->onFrameRendered(); });
        }
    }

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
        mpv_render_context_set_update_callback(m_context, &VideoSurfaceRenderer::onUpdate, m_link.get());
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
        auto *link = static_cast<VideoSurfaceLink *>(context);
        link->post([](VideoSurface *item) { item->update(); });
    }

    std::shared_ptr<VideoSurfaceLink> m_link;
    std::shared_ptr<mpv_handle> m_handle; // keeps the engine alive while the render context exists
    MediaPlayer *m_player = nullptr;      // only handed back to the UI thread, never used here
    mpv_render_context *m_context = nullptr;
    bool m_failed = false;
};

VideoSurface::VideoSurface(QQuickItem *parent)
    : QQuickFramebufferObject(parent), m_link(std::make_shared<VideoSurfaceLink>())
{
    m_link->item = this;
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
    m_player = mediaPlayer;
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

void VideoSurface::onRenderContextReady(MediaPlayer *player)
{
    if (!player || player != m_player)
        return;
    m_player->attachVideoSurface();
    m_attached = true;
    emit attachedChanged();
    update();
}

void VideoSurface::onFrameRendered()
{
    ++m_framesRendered;
    emit framesRenderedChanged();
}

QQuickFramebufferObject::Renderer *VideoSurface::createRenderer() const
{
    return new VideoSurfaceRenderer(m_link);
}
