/*
 * Turns hover times into requests to the source and keeps the latest answer as the picture shown.
 * hover() asks for a quick frame and starts the timer, whose timeout asks for the exact one;
 * answers come back through onReady. The hover time doubles as the state: -1 means the pointer is
 * away and late answers are dropped.
 */
#include "seek_preview.h"

#include "seek_bar_rules.h"

#include <cmath>

SeekPreview::SeekPreview(QObject *parent) : SeekPreview(PreviewSource::Options{}, parent) {}

SeekPreview::SeekPreview(const PreviewSource::Options &options, QObject *parent)
    : QObject(parent), m_source(std::make_unique<PreviewSource>(options))
{
    m_refine.setSingleShot(true);
    m_refine.setInterval(seekbar::refineDelayMs);
    connect(&m_refine, &QTimer::timeout, this, &SeekPreview::refine);
    connect(m_source.get(), &PreviewSource::ready, this, &SeekPreview::onReady);
    // The flag lasts until setMedia receives a different item, so further hovering over this one
    // asks for nothing.
    connect(m_source.get(), &PreviewSource::unavailable, this, [this] {
        m_unavailable = true;
        clear();
    });
}

SeekPreview::~SeekPreview() = default;

void SeekPreview::setMedia(const QString &media)
{
    if (media == m_media)
        return;
    m_media = media;
    m_unavailable = false;
    clear();
    updateSource();
    emit mediaChanged();
}

void SeekPreview::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    clear();
    updateSource();
    emit enabledChanged();
}

void SeekPreview::setPixelRatio(double ratio)
{
    if (ratio == m_pixelRatio || !(ratio > 0) || ratio > 8)
        return;
    m_pixelRatio = ratio;
    emit pixelRatioChanged();
}

int SeekPreview::pixelWidth() const
{
    // A ratio of 1.5 gives 240 device pixels.
    return int(std::lround(seekbar::previewWidth * m_pixelRatio));
}

// With previews off the file is not kept open either.
void SeekPreview::updateSource()
{
    m_source->setMedia(m_enabled ? seekbar::previewFile(m_media) : QString());
}

double SeekPreview::pictureWidth() const
{
    if (m_image.isNull())
        return 0;
    // The longer side is fitted to previewWidth: 1080 x 1920 is shown as 90 x 160, and 320 x 180
    // as 160 x 90.
    const double scale = double(seekbar::previewWidth) / std::max(m_image.width(), m_image.height());
    return m_image.width() * scale;
}

double SeekPreview::pictureHeight() const
{
    if (m_image.isNull())
        return 0;
    const double scale = double(seekbar::previewWidth) / std::max(m_image.width(), m_image.height());
    return m_image.height() * scale;
}

void SeekPreview::hover(qint64 ms)
{
    if (ms < 0) {
        leave();
        return;
    }
    if (ms == m_hoverMs)
        return;
    m_hoverMs = ms;
    if (!m_enabled || m_unavailable || m_source->media().isEmpty())
        return;
    // Starting a running timer restarts it, so a moving pointer keeps putting off the exact frame.
    m_refine.start();
    m_source->request(ms * 1000, pixelWidth(), false);
}

void SeekPreview::refine()
{
    // Checked again because the item may have changed or proved unavailable while the timer ran.
    if (m_hoverMs >= 0 && !m_unavailable && !m_source->media().isEmpty())
        m_source->request(m_hoverMs * 1000, pixelWidth(), true);
}

void SeekPreview::leave()
{
    // The bar calls this on every update without a bubble, so repeated calls end here.
    if (m_hoverMs < 0 && m_image.isNull())
        return;
    m_hoverMs = -1;
    m_refine.stop();
    m_source->cancel();
    clear();
}

void SeekPreview::onReady(const PreviewFrame &frame)
{
    // Only while the pointer is there, and never an answer older than the picture shown.
    if (m_hoverMs < 0 || frame.serial <= m_shownSerial)
        return;
    // clear() leaves this number alone, so an answer older than a picture already removed is
    // refused too.
    m_shownSerial = frame.serial;
    m_image = frame.image;
    m_exact = frame.exact;
    emit changed();
}

void SeekPreview::clear()
{
    if (m_image.isNull())
        return;
    m_image = QImage();
    m_exact = false;
    emit changed();
}
