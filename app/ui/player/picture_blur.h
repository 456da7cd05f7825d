#pragma once

#include <QOpenGLShaderProgram>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QQuickWindow;
class QSGTexture;

// A strip of the video picture, shrunk and blurred by a Gaussian in two passes (on a software
// renderer, by the processor: stripblur), as a texture the scene can sample. The video surface fills it right after libmpv has drawn the picture, from the
// framebuffer it drew into, so the strip always holds the picture of the frame being drawn; nothing
// downstream of the picture is a layer, so no extra window frame is asked for.
//
// Lives on the render thread and is only used there, with the scene graph's OpenGL context current;
// it leaves the OpenGL state as it found it except for what its callers reset.
class PictureBlur
{
public:
    explicit PictureBlur(QQuickWindow *window);
    ~PictureBlur();
    PictureBlur(const PictureBlur &) = delete;
    PictureBlur &operator=(const PictureBlur &) = delete;

    // While the scene graph synchronises: the strip's size and the Gaussian's deviation, in the
    // window's pixels. True when the texture was replaced (a new size).
    bool prepare(QSize pixels, float deviation);

    // The blurred strip; null before the first prepare().
    QSGTexture *texture() const { return m_texture.get(); }

    // Copies `region` (pixels, top row first) of framebuffer `source` (`sourceSize` pixels; rows bottom
    // up when `bottomUp`: the window's own framebuffer) into the strip and blurs it. Leaves `source`
    // bound.
    void draw(unsigned source, QSize sourceSize, QRect region, bool bottomUp);

    // The context is going away: its objects are dropped with it.
    void invalidate();

private:
    struct Target {
        unsigned texture = 0;
        unsigned framebuffer = 0;
    };
    bool ensureObjects();
    void releaseObjects();
    void pass(const Target &from, const Target &to, float dx, float dy);
    void blurOnProcessor(unsigned source, QSize sourceSize, QRect region, bool bottomUp);

    QQuickWindow *m_window;
    QSize m_size;
    float m_deviation = 0;
    std::unique_ptr<QSGTexture> m_texture;
    // The previous size's texture: the scene may still hold it until the frame that replaced it ends.
    std::unique_ptr<QSGTexture> m_retired;
    // The shrunk copy, the horizontal pass, the result (the texture the scene samples).
    Target m_copy, m_across, m_result;
    bool m_storageReady = false;
    // Two passes of the renderer, or the processor (chosen by the renderer at the first prepare()).
    enum class Way { Passes, Processor };
    std::optional<Way> m_way;
    std::vector<std::uint8_t> m_readback;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    unsigned m_vertices = 0;
    unsigned m_vertexArray = 0;
};
