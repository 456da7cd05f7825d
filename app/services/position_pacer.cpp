/*
 * Keeps the newest position back while pictures flow; the caller has to enforce kHoldMs, as no
 * timer runs here.
 */
#include "position_pacer.h"

#include <utility>

bool PositionPacer::offer(double position, qint64 nowMs)
{
    if (!m_lastPictureMs || nowMs - *m_lastPictureMs > kPicturesFlowingMs) {
        // An older held position must not come out after this newer one.
        m_held.reset();
        return true;
    }
    m_held = position;
    return false;
}

std::optional<double> PositionPacer::pictureDue(qint64 nowMs)
{
    m_lastPictureMs = nowMs;
    return release();
}

std::optional<double> PositionPacer::release()
{
    return std::exchange(m_held, std::nullopt);
}
