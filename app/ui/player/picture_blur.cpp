#include "picture_blur.h"

#include "strip_blur.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QQuickWindow>
#include <QSGTexture>

#include <array>
#include <cmath>

namespace {

// At most this many paired taps on either side of the centre (a deviation of about 10 texels).
constexpr int kMaxTaps = 16;

// GLSL that compiles as 1.10 (desktop compatibility contexts, Windows' WGL included) and as ES 1.00;
// a core profile gets 1.50 through the prefixes below.
constexpr char kVertexShader[] = R"(
attribute vec2 vertex;
varying vec2 coord;
void main()
{
    coord = vertex * 0.5 + 0.5;
    gl_Position = vec4(vertex, 0.0, 1.0);
}
)";

// One pass of a separable Gaussian: the centre tap, then pairs of neighbouring texels read as one,
// between them, where linear filtering returns their weighted sum.
constexpr char kFragmentShader[] = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D source;
uniform vec2 direction;
uniform float centre;
uniform vec2 taps[16];
uniform int tapCount;
varying vec2 coord;
void main()
{
    vec4 sum = texture2D(source, coord) * centre;
    for (int i = 0; i < 16; ++i) {
        if (i >= tapCount)
            break;
        vec2 offset = direction * taps[i].x;
        sum += taps[i].y * (texture2D(source, coord + offset) + texture2D(source, coord - offset));
    }
    gl_FragColor = sum;
}
)";

constexpr char kCoreVertexPrefix[] = "#version 150\n#define attribute in\n#define varying out\n";
constexpr char kCoreFragmentPrefix[] = "#version 150\n#define varying in\n#define texture2D texture\n"
                                       "out vec4 fragColour;\n#define gl_FragColor fragColour\n";

struct Kernel {
    float centre = 1;
    std::array<float, 2 * kMaxTaps> taps{};
    int count = 0;
};

// The same Gaussian as the scene's own blur passes (app/ui/effects/shaders/blur.frag): taps out to
// three deviations, two neighbours read as one, weights normalised.
Kernel kernelFor(float deviation)
{
    Kernel kernel;
    const float sigma = std::max(deviation, 0.01f);
    const float reach = std::ceil(3 * sigma);
    const float twoSigmaSquared = 2 * sigma * sigma;
    float total = 1;
    for (int i = 1; kernel.count < kMaxTaps && float(i) <= reach; i += 2) {
        // (Not "near" and "far": Windows' headers define both.)
        const float first = float(i), second = first + 1;
        const float firstWeight = std::exp(-first * first / twoSigmaSquared);
        const float secondWeight = std::exp(-second * second / twoSigmaSquared);
        const float weight = firstWeight + secondWeight;
        kernel.taps[2 * kernel.count] = (first * firstWeight + second * secondWeight) / weight;
        kernel.taps[2 * kernel.count + 1] = weight;
        total += 2 * weight;
        ++kernel.count;
    }
    kernel.centre = 1 / total;
    for (int i = 0; i < kernel.count; ++i)
        kernel.taps[2 * i + 1] /= total;
    return kernel;
}

bool coreProfile()
{
    return QOpenGLContext::currentContext()->format().profile() == QSurfaceFormat::CoreProfile;
}

// Whether the strip is blurred by the processor: on a software renderer (Mesa's llvmpipe and
// softpipe, as on Linux without a graphics driver or Windows with Qt's software OpenGL) each render
// pass is a scene whose threads are all woken, at a cost far above the strip's few thousand texels;
// graphics hardware does the passes for almost nothing, and a read back there would stall it.
// KAVRO_PICTURE_BLUR=passes or =processor chooses (tests run both).
bool processorBlurs()
{
    const QByteArray choice = qgetenv("KAVRO_PICTURE_BLUR");
    if (choice == "passes" || choice == "processor")
        return choice == "processor";
    const auto *name = reinterpret_cast<const char *>(QOpenGLContext::currentContext()->functions()->glGetString(GL_RENDERER));
    const QByteArray renderer = QByteArray(name ? name : "").toLower();
    return renderer.contains("llvmpipe") || renderer.contains("softpipe") || renderer.contains("software");
}

} // namespace

PictureBlur::PictureBlur(QQuickWindow *window) : m_window(window) {}

PictureBlur::~PictureBlur()
{
    // Freed on the render thread with its context current; without one, the context took them.
    if (QOpenGLContext::currentContext())
        releaseObjects();
}

bool PictureBlur::prepare(QSize pixels, float deviation)
{
    if (!m_way)
        m_way = processorBlurs() ? Way::Processor : Way::Passes;
    // The strip is read and blurred at a fraction of its size and shown scaled back up: the blur
    // leaves no detail a full-size copy would keep. A quarter for the passes (a sixteenth of the
    // pixels in each); an eighth on the processor, whose work grows with the texels (the Gaussian
    // of 22 px then spans 8 px texels smoothly enough for linear filtering to rebuild it).
    const int scaleDown = m_way == Way::Processor ? 8 : 4;
    const QSize texels(std::max(1, (pixels.width() + scaleDown - 1) / scaleDown),
                       std::max(1, (pixels.height() + scaleDown - 1) / scaleDown));
    m_deviation = deviation / float(scaleDown);
    if (texels == m_size && m_texture)
        return false;
    QOpenGLExtraFunctions *gl = QOpenGLContext::currentContext()->extraFunctions();
    m_size = texels;
    // Names only: the storage is made by the first draw, which runs with the scene's state set aside.
    for (Target *target : {&m_copy, &m_across, &m_result}) {
        if (target->texture)
            gl->glDeleteTextures(1, &target->texture);
        gl->glGenTextures(1, &target->texture);
    }
    m_storageReady = false;
    m_retired = std::move(m_texture);
    m_texture.reset(QNativeInterface::QSGOpenGLTexture::fromNative(m_result.texture, m_window, m_size));
    m_texture->setFiltering(QSGTexture::Linear);
    return true;
}

bool PictureBlur::ensureObjects()
{
    QOpenGLExtraFunctions *gl = QOpenGLContext::currentContext()->extraFunctions();
    if (m_way == Way::Passes && !m_program) {
        const bool core = coreProfile();
        auto program = std::make_unique<QOpenGLShaderProgram>();
        const QByteArray vertex = QByteArray(core ? kCoreVertexPrefix : "") + kVertexShader;
        const QByteArray fragment = QByteArray(core ? kCoreFragmentPrefix : "") + kFragmentShader;
        program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertex);
        program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment);
        program->bindAttributeLocation("vertex", 0);
        if (!program->link()) {
            qWarning("The picture blur could not be built: %s", qPrintable(program->log()));
            return false;
        }
        m_program = std::move(program);
        static const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        gl->glGenBuffers(1, &m_vertices);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertices);
        gl->glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        if (core)
            gl->glGenVertexArrays(1, &m_vertexArray);
    }
    if (!m_storageReady) {
        for (Target *target : {&m_copy, &m_across, &m_result}) {
            // The processor fills the result from its own memory: no framebuffers.
            if (m_way == Way::Processor && target != &m_result)
                continue;
            gl->glBindTexture(GL_TEXTURE_2D, target->texture);
            gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_size.width(), m_size.height(), 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, nullptr);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            if (m_way == Way::Processor)
                continue;
            if (!target->framebuffer)
                gl->glGenFramebuffers(1, &target->framebuffer);
            gl->glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
            gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->texture, 0);
        }
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        m_storageReady = true;
    }
    return true;
}

void PictureBlur::draw(unsigned source, QSize sourceSize, QRect region, bool bottomUp)
{
    region &= QRect(QPoint(0, 0), sourceSize);
    if (!m_texture || region.isEmpty() || !ensureObjects())
        return;
    m_retired.reset();
    if (m_way == Way::Processor) {
        blurOnProcessor(source, sourceSize, region, bottomUp);
        return;
    }
    QOpenGLExtraFunctions *gl = QOpenGLContext::currentContext()->extraFunctions();
    // The region shrunk into the copy by the blit's own filtering, top row first as the scene
    // samples textures: rows of the window's framebuffer run bottom up, so those are turned over.
    const int top = bottomUp ? sourceSize.height() - region.top() : region.top();
    const int bottom = bottomUp ? sourceSize.height() - region.top() - region.height() : region.bottom() + 1;
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_copy.framebuffer);
    gl->glBlitFramebuffer(region.left(), top, region.right() + 1, bottom, 0, 0, m_size.width(), m_size.height(),
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);

    m_program->bind();
    const Kernel kernel = kernelFor(m_deviation);
    m_program->setUniformValue("source", 0);
    m_program->setUniformValue("centre", kernel.centre);
    m_program->setUniformValueArray("taps", kernel.taps.data(), kMaxTaps, 2);
    m_program->setUniformValue("tapCount", kernel.count);
    if (m_vertexArray)
        gl->glBindVertexArray(m_vertexArray);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertices);
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl->glViewport(0, 0, m_size.width(), m_size.height());
    gl->glActiveTexture(GL_TEXTURE0);
    pass(m_copy, m_across, 1.0f / m_size.width(), 0);
    pass(m_across, m_result, 0, 1.0f / m_size.height());

    gl->glDisableVertexAttribArray(0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_vertexArray)
        gl->glBindVertexArray(0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    m_program->release();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, source);
}

void PictureBlur::blurOnProcessor(unsigned source, QSize sourceSize, QRect region, bool bottomUp)
{
    QOpenGLExtraFunctions *gl = QOpenGLContext::currentContext()->extraFunctions();
    const int y = bottomUp ? sourceSize.height() - region.top() - region.height() : region.top();
    m_readback.resize(std::size_t(region.width()) * region.height() * 4);
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl->glReadPixels(region.left(), y, region.width(), region.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                     m_readback.data());
    const std::vector<std::uint8_t> blurred =
        stripblur::shrinkAndBlur(m_readback.data(), region.width(), region.height(), bottomUp, m_size, m_deviation);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, m_result.texture);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_size.width(), m_size.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        blurred.data());
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, source);
}

void PictureBlur::pass(const Target &from, const Target &to, float dx, float dy)
{
    QOpenGLExtraFunctions *gl = QOpenGLContext::currentContext()->extraFunctions();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, to.framebuffer);
    gl->glBindTexture(GL_TEXTURE_2D, from.texture);
    m_program->setUniformValue("direction", dx, dy);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void PictureBlur::invalidate()
{
    releaseObjects();
    m_texture.reset();
    m_retired.reset();
    m_size = QSize();
}

void PictureBlur::releaseObjects()
{
    QOpenGLExtraFunctions *gl = QOpenGLContext::currentContext()->extraFunctions();
    for (Target *target : {&m_copy, &m_across, &m_result}) {
        if (target->framebuffer)
            gl->glDeleteFramebuffers(1, &target->framebuffer);
        if (target->texture)
            gl->glDeleteTextures(1, &target->texture);
        *target = Target();
    }
    if (m_vertices)
        gl->glDeleteBuffers(1, &m_vertices);
    if (m_vertexArray)
        gl->glDeleteVertexArrays(1, &m_vertexArray);
    m_vertices = m_vertexArray = 0;
    m_program.reset();
    m_storageReady = false;
}
